#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <vector>

namespace platform {

// Cells of a Grid: rows of texts plus a small integer mark per row. Row and
// column numbers count the fixed (header) rows and columns, as the windows
// address them; the view shows fixed row 0 as its horizontal header.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int rows() const { return int(m_rows.size()); }
    void setRows(int rows);
    int cols() const { return m_cols; }
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void insertRow(int row, const QStringList& cells);
    void removeRowAt(int row);
    int rowData(int row) const;
    void setRowData(int row, int value);
    void setAlignment(int col, Qt::Alignment alignment);

private:
    struct Row {
        QStringList cells;
        int mark = 0;
    };
    std::vector<Row> m_rows;
    std::vector<Qt::Alignment> m_alignment;
    int m_cols = 2;
    int m_fixedRows = 1;
};

class Grid final : public QTableView {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);

    int Rows() const { return m_model->rows(); }
    void setRows(int rows);
    int Cols() const { return m_model->cols(); }
    void setCols(int cols) { m_model->setCols(cols); }
    int FixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int rows) { m_model->setFixedRows(rows); }
    // Current cell; Row() is negative when there is no current data row.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    QString TextMatrix(int row, int col) const { return m_model->text(row, col); }
    void setTextMatrix(int row, int col, const QString& text) { m_model->setText(row, col, text); }
    // Adds a row from a tab-separated text; index -1 appends.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int row) { m_model->removeRowAt(row); }
    int RowData(int row) const { return m_model->rowData(row); }
    void setRowData(int row, int value) { m_model->setRowData(row, value); }
    void setRedraw(bool on);
    // Header texts of row 0, columns separated by "|".
    void setFormatString(const QString& format);
    int ColWidth(int col) const; // twips
    void setColWidth(int col, int twips);
    void setColAlignment(int col, Qt::Alignment alignment) { m_model->setAlignment(col, alignment); }
    bool ColHidden(int col) const { return isColumnHidden(col); }
    void setColHidden(int col, bool hidden) { setColumnHidden(col, hidden); }

    GridModel* gridModel() const { return m_model; }

private:
    GridModel* m_model;
};

} // namespace platform
