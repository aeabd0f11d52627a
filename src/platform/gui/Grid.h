#pragma once

#include "platform/gui/GridModel.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <span>

namespace platform {

class GridHeader;

// The grid control of every list window: a table of text cells whose first
// FixedRows rows and FixedCols columns are headers. Rows and columns are
// numbered from 0 with the fixed ones included, as the windows address them;
// every row number taken or given by the functions below is such a grid row
// (setRowHeight and setRowHidden hide QTableView's forms of the same name).
// Fixed row 0 shows as the horizontal header, so the inherited QTableView
// functions count view rows: grid row - 1 when there are fixed rows. Further
// fixed rows and the fixed columns show as grey cells that cannot be
// selected. Widths and heights are in twips.
//
// The cells and layout live in a GridModel: cell texts are kept compactly
// (one allocation per row), so a list of a hundred thousand suppliers stays
// small; the view asks only for the cells it shows. With Redraw off, changes
// collect into a single model reset that happens when Redraw is switched on
// again.
class Grid final : public QTableView
{
    Q_OBJECT

public:
    using QTableView::edit;

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Shape. Fewer rows drop rows from the end; setRows(FixedRows()) removes
    // every data row. Fewer columns drop the cells beyond.
    int Rows() const { return m_model->rows(); }
    void setRows(int rows);
    int Cols() const { return m_model->cols(); }
    void setCols(int cols) { reshape(&GridModel::setCols, cols); }
    int FixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int rows) { reshape(&GridModel::setFixedRows, rows); }
    int FixedCols() const { return m_model->fixedCols(); }
    void setFixedCols(int cols) { reshape(&GridModel::setFixedCols, cols); }

    // The current cell. Row() is -1 when no row is current; setRow(0) makes
    // the title row current (nothing is shown selected then). Setting the
    // current cell selects its row alone; rowColChanged() follows whenever
    // the row or column number changes, by code or by the user.
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    // The other end of the selected range that starts at the current cell.
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);
    // Data rows with a selected cell, in ascending order.
    QList<int> SelectedRows() const;
    bool IsSelected(int row) const;
    // The current cell moves on as Tab does in an editor: the next shown
    // column, after the last one the first of the next row. Tab itself
    // leaves the grid for the next control, as in any other window part.
    void moveToNextCell();

    // Cells. Out-of-range cells read as "" and ignore writes.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Adds a row from a tab-separated text: the pieces fill the cells from
    // column 0 on, pieces beyond the last column are dropped. index -1
    // appends; otherwise the row is inserted there (never among the fixed
    // rows) and the rows from there on move down.
    void AddItem(const QString& text, int index = -1);
    // AddItem from the cells themselves: a cell keeps whatever it holds,
    // tabs and line breaks included (the loaders' way in).
    void AddRow(std::span<const QStringView> cells, int index = -1);
    void AddRow(const QStringList& cells, int index = -1);
    // The same from UTF-8 texts, as the engines give them.
    void AddRowUtf8(std::span<const QByteArrayView> cells, int index = -1);
    // Removes a data row; fixed rows stay.
    void RemoveItem(int row);
    // The row mark (RowMark).
    int RowData(int row) const;
    void setRowData(int row, int value);
    // Empties every cell and drops the cell colours; shape and marks stay.
    void Clear();

    // Off while many rows change: no repaint and no per-row model signals.
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);
    // Header texts of row 0 in one go, columns separated by "|". A leading
    // "<", "^" or ">" aligns the column left, centred or right.
    void setFormatString(const QString& format);

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    // Alignment of the column's fixed cells (title included); until set they
    // follow ColAlignment.
    Qt::Alignment FixedAlignment(int col) const;
    void setFixedAlignment(int col, Qt::Alignment alignment);
    bool ColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // Display format of a numeric column ("#,##0", "0.00", "#,##0.00"):
    // only what is shown changes, TextMatrix keeps the stored text.
    QString ColFormat(int col) const;
    void setColFormat(int col, const QString& format);
    // A free text per column: the print marks ("RPT") live here.
    QString ColData(int col) const;
    void setColData(int col, const QString& text);
    // The field type a loader found for the column (DataType::Empty before).
    DataType ColDataType(int col) const;
    void setColDataType(int col, DataType type);

    // A height below one pixel (1 twip, as the deletion marks use) hides
    // the row. Row 0 of a grid with fixed rows is the title row.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    bool RowHidden(int row) const;
    void setRowHidden(int row, bool hidden);

    // Colours of the cells row1..row2 x col1..col2 (bounds in any order).
    // An invalid colour returns the cells to the grid's own colours.
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color);
    qreal FontSize() const;
    void setFontSize(qreal points);

    // First data row shown at the top of the scrolling area; any data row
    // can be put there, one of the last page too.
    int TopRow() const;
    void setTopRow(int row);
    // Sizes the columns to the widest of their texts, titles included;
    // with the user's layout on, a column the user has sized keeps its width.
    void AutoSize(int firstCol, int lastCol);
    // The first row from firstRow on whose cell in col equals text (or, with
    // wholeText false, starts with it); -1 when none does.
    int FindRow(const QString& text, int firstRow, int col, bool wholeText,
        Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Scrolls so that the cell is visible.
    void ShowCell(int row, int col);

    // Sorts the data rows by the column's texts, the row marks going along:
    // empty cells first, then numbers by value, then other texts in
    // Traditional Chinese order, letter case ignored; equal cells keep their
    // order. A title click does the same after beforeSort(), unless
    // QTableView::setSortingEnabled(false) was called; a second click on the
    // same title reverses the order.
    void Sort(int col, Qt::SortOrder order = Qt::AscendingOrder);
    // From this many data rows on, a sort shows the wait cursor.
    static constexpr int BusySortRows = 5000;

    // In-place editing of the data cells, started by keyboard or mouse.
    bool Editable() const { return m_editable; }
    void setEditable(bool on);
    // An editor is open on a cell.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // The user's column layout: widths dragged on the titles and, once this
    // is on, titles dragged to another place. A column the user has sized
    // keeps that width (AutoSize passes it by); userLayoutChanged() follows
    // each such change once the mouse is let go. For grids without fixed
    // columns.
    bool UserLayout() const { return m_userLayout; }
    void setUserLayout(bool on);
    // The columns by number, in the order shown.
    QList<int> ColOrder() const;
    // Shows the columns in that order; a list that does not hold each
    // column once is ignored.
    void setColOrder(const QList<int>& order);
    bool ColUserSized(int col) const;
    // A width the user gave the column (a kept layout put back).
    void setColUserWidth(int col, int twips);
    // Forgets the user's widths and shows the columns in their own order;
    // the window sizes them again.
    void clearUserLayout();

    // Everything the grid shows, for reading without the widget (printing).
    const GridModel& gridModel() const;

    // Contents and layout in a grid file (GridFile.h). loadGrid leaves the
    // grid unchanged and returns false when the file is missing, damaged or
    // cut short, with the reason in *reason.
    bool saveGrid(const QString& path) const;
    bool loadGrid(const QString& path, QString* reason = nullptr);

Q_SIGNALS:
    void rowColChanged();
    void cellClicked(int row, int col);
    // Enter or Return outside an editor; unconnected, the key goes on to the
    // parent (a dialog's default button).
    void enterPressed();
    // Every key before the grid handles it; set *handled to swallow it.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, bool* handled);
    // A title click asks to sort by col; *cancel = true stops it.
    void beforeSort(int col, bool* cancel);
    void afterSort(int col);
    // In-place editing: before an editor opens (*cancel refuses it); when
    // the typed text is about to be accepted (*cancel keeps the editor open,
    // *text may be changed); after the text went into the cell.
    void beforeEdit(int row, int col, bool* cancel);
    void validateEdit(int row, int col, QString* text, bool* cancel);
    void afterEdit(int row, int col);
    // The user dragged a column's width or place (UserLayout).
    void userLayoutChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    int headerRows() const;
    void reshape(void (GridModel::*change)(int), int n);
    int viewRow(int row) const { return row - headerRows(); }
    int gridRow(int viewRow) const { return viewRow + headerRows(); }
    void setCurrentCell(int row, int col, bool toView);
    void syncViewCurrent();
    template<typename Insert> void insertDataRow(int index, Insert&& insert);
    void clampCurrent();
    void afterReset();
    void applyRowHeights();
    void applyRowHeight(int row);
    void updateDefaultRowHeight();
    void sortRequested(int col, Qt::SortOrder order);
    void clearSortOrder();
    bool toggleCurrentRow();
    void headerResized(int col, int pixels);
    void headerMoved();
    void headerMouseDone();
    void keepColOrder();

    GridModel* m_model;
    GridHeader* m_header;
    int m_row = -1;
    int m_col = 0;
    bool m_redraw = true;
    bool m_editable = false;
    bool m_syncing = false; // the view's current index is being set from m_row/m_col
    bool m_keepEditor = false; // the last commit was refused
    // A commit is running its handlers. A box they open takes the focus from
    // the editor, whose delegate then commits and closes once more: that
    // second round must neither run the handlers again nor destroy the editor
    // under the first.
    bool m_committing = false;
    bool m_viewHasRowSizes = false; // some row of the view may be hidden or resized
    int m_topAllowance = 0; // scroll position setTopRow allowed beyond the last page
    int m_sortCol = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_userLayout = false;
    QList<bool> m_userSized; // by column, while the user's layout is on
    QList<int> m_colOrder; // the order the user made; empty: the columns' own
    bool m_layoutDirty = false; // changed by the user since the mouse went down
};

} // namespace platform
