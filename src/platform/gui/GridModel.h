#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <span>
#include <vector>

namespace platform {

enum class DataType : int; // platform/FieldTypes.h

// The mark a list window keeps with each row (Grid::RowData).
enum RowMark : int {
    RowLoaded = 9, // read from the database
    RowAdded = 1, // added in the window, not saved yet
    RowChanged = 2, // changed since it was read
    RowDeleted = -1, // marked for deletion, hidden until saved
};

struct GridRow; // GridRows.h
struct GridColumn; // GridModel.cpp

// The cells and layout of a Grid, and the item model its view shows. Rows
// and columns are numbered from 0 with the fixed ones included; the const
// functions read everything a grid shows, so grid files and printing work
// from the model without any widget. Reads outside the grid give "", 0 or
// the defaults; writes there are ignored. Widths and heights are in twips.
//
// Fixed row 0 is the view's horizontal header, so the QAbstractItemModel
// functions count view rows: grid row - 1 when there are fixed rows.
class GridModel final : public QAbstractTableModel
{
public:
    // The cell count of a row shares a 16-bit unit with a flag.
    static constexpr int MaxCols = 0x7fff;

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;
    Q_DISABLE_COPY_MOVE(GridModel)

    // ---- reading

    int rows() const;
    int cols() const;
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    // Rows shown as the view's horizontal header: 1 with fixed rows, else 0.
    int headerRows() const { return m_fixedRows > 0 ? 1 : 0; }

    QString cell(int row, int col) const;
    // How wide the cell's text is in character units, wide characters
    // counting double (Grid::AutoSize).
    int cellWidthUnits(int row, int col) const;
    // The text as shown: a data cell of a column with a format is formatted.
    QString displayText(int row, int col) const;
    // Cells stored in the row; the ones after it are empty.
    int cellCount(int row) const;
    // The stored UTF-8 texts of the row's first out.size() cells, read in
    // one walk over the row (cells past its end empty): for passes over
    // every cell of a long list.
    void rowBytes(int row, std::span<QByteArrayView> out) const;
    // For each column firstCol..lastCol, the rows from headerRows() on that
    // hold its widest texts by width units (cellWidthUnits), at most
    // WidestRows of them, widest first (Grid::AutoSize measures these). A
    // list appended row by row onto no data rows keeps them as it grows;
    // otherwise every row is read.
    static constexpr int WidestRows = 8;
    std::vector<std::vector<int>> widestRows(int firstCol, int lastCol) const;

    // A column never sized has the default width, a row the default height;
    // the grid keeps both as its view has them.
    int colWidth(int col) const;
    bool colSized(int col) const;
    int defaultColWidth() const { return m_defaultColWidth; }
    bool colHidden(int col) const;
    Qt::Alignment colAlignment(int col) const;
    // Of the fixed cells as set; empty while they follow colAlignment.
    Qt::Alignment fixedAlignment(int col) const;
    // How a cell aligns, vertically centred unless told otherwise.
    Qt::Alignment alignment(int col, bool fixed) const;
    // Display format of a numeric column (FormatNumber).
    QString colFormat(int col) const;
    // A free text per column: the print marks ("RPT") live here.
    QString colData(int col) const;
    DataType colDataType(int col) const;

    int rowMark(int row) const;
    int rowHeight(int row) const;
    bool rowSized(int row) const;
    int defaultRowHeight() const { return m_defaultRowHeight; }
    // A height below one pixel (1 twip, as the deletion marks use).
    bool rowHidden(int row) const;

    // Colours given to single cells; invalid for the grid's own.
    QColor backColor(int row, int col) const;
    QColor foreColor(int row, int col) const;
    bool hasCellColors(int row) const;

    // ---- the view's model

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Horizontal: the title row. Vertical: each data row's number from 1,
    // which a screen reader reads as the row's header (the view hides it).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Title clicks: handed to the sort handler, which asks the windows first.
    void sort(int column, Qt::SortOrder order) override;

    // ---- changing (the grid and the grid file)

    void setSortHandler(std::function<void(int, Qt::SortOrder)> handler);
    // Fixed cells are disabled so that they never become current; they keep
    // the normal button colours all the same.
    void setFixedColors(const QColor& back, const QColor& text);
    void setDefaultSizes(int colWidth, int rowHeight);
    void setEditable(bool on);

    // While off, every change joins one model reset that ends when Redraw
    // comes back on.
    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);
    bool resetPending() const { return m_resetPending; }

    void setRows(int n);
    void setCols(int n);
    void setFixedRows(int n);
    void setFixedCols(int n);

    void setText(int row, int col, QStringView text);
    void setRowTexts(int row, std::span<const QStringView> texts);
    // A row from a tab-separated line, pieces beyond the last column dropped;
    // inserted among the data rows at row, or appended when row is rows().
    void insertLine(int row, QStringView line);
    // A row from its cells, kept whole whatever they hold (tabs included);
    // cells beyond the last column dropped; placed as insertLine places it.
    void insertRow(int row, std::span<const QStringView> texts);
    // The same from UTF-8 texts (the loaders' path).
    void insertRowUtf8(int row, std::span<const QByteArrayView> texts);
    void removeDataRow(int row);
    // Empties every cell and drops the cell colours.
    void clearTexts();

    void setColWidth(int col, int twips); // -1: the default
    void setColHidden(int col, bool hidden);
    void setColAlignment(int col, Qt::Alignment alignment);
    void setFixedAlignment(int col, Qt::Alignment alignment);
    void setColFormat(int col, const QString& format);
    void setColData(int col, const QString& data);
    void setColDataType(int col, DataType type);

    void setRowMark(int row, int mark);
    void setRowHeight(int row, int twips); // -1: the default

    // Bounds in any order; an invalid colour returns to the grid's own.
    void setColors(int row1, int col1, int row2, int col2, const QColor& color, bool back);

    // Sorts the data rows by the column's texts (see Grid::Sort).
    void sortRows(int col, Qt::SortOrder order);
    // Takes the cells and layout of other, which keeps this model's.
    void swapContents(GridModel& other);

private:
    GridRow* rowAt(int row);
    GridColumn* columnAt(int col);
    const GridRow& storedRow(int row) const;
    const GridColumn& storedColumn(int col) const;
    bool keepsWidest(int row) const;
    void insertDataRow(int row, GridRow&& r, std::span<const int> units = {});
    template<typename Change> void resetting(Change&& change);
    template<typename Parts> void setFixed(int& fixed, Parts& parts, int n);
    void cellChanged(int row1, int col1, int row2, int col2);
    void columnChanged(int col);
    void allChanged();
    void dropSortRanks(bool keepWidest = false);
    void noteWidest(int row, std::span<const int> units);

    std::vector<GridRow> m_rows;
    std::vector<GridColumn> m_columns;
    // Per column, the order of each data row's cell, kept from its first
    // sort until a cell changes; empty when not known.
    std::vector<std::vector<int>> m_sortRanks;
    std::vector<int> m_sortedColumns; // those with ranks, the latest sorted last
    static constexpr int KeptSortColumns = 4;
    // Per column, the widest data rows so far as (width units, row), widest
    // first; kept while the data rows only grew at the end, one at a time.
    using Widest = std::array<std::pair<int, int>, WidestRows>;
    std::vector<Widest> m_widest;
    bool m_widestKept = false;
    std::function<void(int, Qt::SortOrder)> m_sortHandler;
    QColor m_fixedBack;
    QColor m_fixedText;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    int m_defaultColWidth = 0;
    int m_defaultRowHeight = 0;
    bool m_redraw = true;
    bool m_resetPending = false;
    bool m_editable = false;
};

} // namespace platform
