#include "platform/gui/Grid.h"

#include <QHeaderView>

namespace platform {
namespace {
constexpr int TwipsPerPixel = 15;
}

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    setRows(2);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(0, rows() - m_fixedRows);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + m_fixedRows;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(row, index.column());
    if (role == Qt::TextAlignmentRole && size_t(index.column()) < m_alignment.size())
        return QVariant::fromValue(m_alignment[size_t(index.column())] | Qt::AlignVCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fixedRows > 0 ? text(0, section) : QString::number(section);
    return section + 1;
}

void GridModel::setRows(int rows)
{
    rows = std::max(0, rows);
    beginResetModel();
    m_rows.resize(size_t(rows));
    endResetModel();
}

void GridModel::setCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_cols)
        return;
    beginResetModel();
    m_cols = cols;
    for (Row& r : m_rows) {
        if (r.cells.size() > cols)
            r.cells.resize(cols);
    }
    endResetModel();
}

void GridModel::setFixedRows(int rows)
{
    beginResetModel();
    m_fixedRows = std::max(0, rows);
    if (m_rows.size() < size_t(m_fixedRows))
        m_rows.resize(size_t(m_fixedRows));
    endResetModel();
}

QString GridModel::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return {};
    const QStringList& cells = m_rows[size_t(row)].cells;
    return col < cells.size() ? cells[col] : QString();
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        return;
    QStringList& cells = m_rows[size_t(row)].cells;
    if (cells.size() <= col)
        cells.resize(col + 1);
    cells[col] = text;
    if (row < m_fixedRows)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    else
        Q_EMIT dataChanged(index(row - m_fixedRows, col), index(row - m_fixedRows, col));
}

void GridModel::insertRow(int row, const QStringList& cells)
{
    row = std::clamp(row, m_fixedRows, rows());
    Row r;
    r.cells = cells.mid(0, m_cols);
    beginInsertRows({}, row - m_fixedRows, row - m_fixedRows);
    m_rows.insert(m_rows.begin() + row, std::move(r));
    endInsertRows();
}

void GridModel::removeRowAt(int row)
{
    if (row < 0 || row >= rows())
        return;
    if (row < m_fixedRows) {
        beginResetModel();
        m_rows.erase(m_rows.begin() + row);
        endResetModel();
        return;
    }
    beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int GridModel::rowData(int row) const
{
    return row >= 0 && row < rows() ? m_rows[size_t(row)].mark : 0;
}

void GridModel::setRowData(int row, int value)
{
    if (row >= 0 && row < rows())
        m_rows[size_t(row)].mark = value;
}

void GridModel::setAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0)
        return;
    if (m_alignment.size() <= size_t(col))
        m_alignment.resize(size_t(col) + 1, Qt::AlignLeft);
    m_alignment[size_t(col)] = alignment;
}

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
}

void Grid::setRows(int rows)
{
    m_model->setRows(rows);
}

int Grid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FixedRows() : -1;
}

void Grid::setRow(int row)
{
    const int col = std::max(0, Col());
    setCurrentIndex(m_model->index(row - FixedRows(), col));
}

int Grid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void Grid::setCol(int col)
{
    setCurrentIndex(m_model->index(std::max(0, Row() - FixedRows()), col));
}

void Grid::AddItem(const QString& text, int index)
{
    m_model->insertRow(index < 0 ? Rows() : index, text.split(QLatin1Char('\t')));
}

void Grid::setRedraw(bool on)
{
    setUpdatesEnabled(on);
}

void Grid::setFormatString(const QString& format)
{
    const QStringList captions = format.split(QLatin1Char('|'));
    if (m_model->cols() < captions.size())
        m_model->setCols(int(captions.size()));
    if (Rows() < 1)
        setRows(1);
    for (int c = 0; c < captions.size(); ++c)
        m_model->setText(0, c, captions[c]);
}

int Grid::ColWidth(int col) const
{
    return columnWidth(col) * TwipsPerPixel;
}

void Grid::setColWidth(int col, int twips)
{
    setColumnWidth(col, twips / TwipsPerPixel);
}

} // namespace platform
