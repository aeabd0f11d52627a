/*
 * Holds a grid's rows and columns and serves them to a Qt view as a table model, with grid row 0
 * shown as the horizontal header, so every view row is the grid row minus headerRows(). Structural
 * changes go through resetting(): it resets the model at once or, while Redraw is off, joins one
 * reset that setRedraw(true) ends. Two caches speed up large lists: per-column sort ranks, reused
 * for up to KeptSortColumns columns, and per-column widest rows for Grid::AutoSize, kept while a
 * list is appended from empty. dropSortRanks() clears both whenever cells or rows change. Const
 * reads go through storedRow/storedColumn, which fall back to static empty entries outside the
 * grid.
 */
#include "platform/gui/GridModel.h"

#include "platform/FieldTypes.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"
#include "platform/gui/GridRows.h"
#include "platform/gui/GridSort.h"

#include <QVarLengthArray>
#include <algorithm>
#include <functional>
#include <memory>

namespace platform {
namespace {

// A list of widest rows with no row in it yet.
template<typename List> List noRows()
{
    // Each of the WidestRows slots starts as (-1, -1): any real text, even an empty one with 0
    // units, beats -1 and takes a slot, and widestRows drops the slots still holding row -1.
    List list;
    list.fill({-1, -1});
    return list;
}

// A row's text offered to its column's list of widest rows (units, row),
// widest first: it replaces the narrowest entry only when wider. A text
// never has more width units than bytes, so a short one is not counted.
template<typename List> void offerWidest(List& list, int units, int row)
{
    // The list is kept widest first, so back() is the narrowest entry and the only one a newcomer
    // must beat; ties keep the earlier row. Example: units {9,7,…,3}; offering 5 replaces the 3
    // and the sort moves it behind the 7.
    if (units > list.back().first) {
        list.back() = {units, row};
        std::sort(list.begin(), list.end(), std::greater<>());
    }
}

// The overload for stored UTF-8 bytes, used by the passes that read rows with rowBytes.
template<typename List> void offerWidest(List& list, QByteArrayView text, int row)
{
    if (text.size() > list.back().first)
        offerWidest(list, RowCells::widthUnits(text), row);
}

Qt::Alignment withVertical(Qt::Alignment alignment)
{
    // Only a missing vertical part is filled in; the horizontal part and any vertical flag already
    // given stay. Example: AlignRight becomes AlignRight|AlignVCenter, while AlignRight|AlignTop
    // is kept as it is.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

} // namespace

// One entry per column in m_columns; a default-constructed one is also what storedColumn hands out
// for a column outside the grid, so such reads give the default width and left alignment.
struct GridColumn
{
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment fixedAlignment; // empty: as alignment
    QString data;
    QString format;
    DataType type = DataType::Empty;
    int width = -1; // twips; -1: the view's default width
    bool hidden = false;
};

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // A new model has two rows and two columns; with m_fixedRows at 1, row 0 is the title row and
    // the view shows one data row.
    m_rows.resize(2);
    m_columns.resize(2);
}

GridModel::~GridModel() = default;

// A change the view learns of as one model reset: at once, or joined to
// the reset that waits for Redraw while it is off.
template<typename Change> void GridModel::resetting(Change&& change)
{
    // beginResetModel must not be called again while a reset is open, so only the first change
    // made while Redraw is off begins one; later changes run inside it until setRedraw(true) calls
    // endResetModel.
    if (!m_redraw) {
        if (!m_resetPending) {
            beginResetModel();
            m_resetPending = true;
        }
        change();
        return;
    }
    beginResetModel();
    change();
    endResetModel();
}

void GridModel::cellChanged(int row1, int col1, int row2, int col2)
{
    if (!m_redraw)
        return;
    // Grid rows are turned into view rows. Example: with h = 1 and rows 0..3 changed, the header
    // is signalled for col1..col2 and view rows 0..2 as data; a change to row 0 alone gives last =
    // -1, so only the header is signalled.
    const int h = headerRows();
    if (row1 < h)
        Q_EMIT headerDataChanged(Qt::Horizontal, col1, col2);
    const int first = std::max(row1, h) - h;
    const int last = row2 - h;
    if (last >= first)
        Q_EMIT dataChanged(index(first, col1), index(last, col2), {});
}

// The display of one column changed (alignment, format).
void GridModel::columnChanged(int col)
{
    // Nothing is signalled while Redraw is off, since the pending reset makes the view read
    // everything again anyway.
    if (!m_redraw || col < 0 || col >= cols())
        return;
    if (headerRows() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col), {});
}

void GridModel::allChanged()
{
    if (!m_redraw)
        return;
    if (headerRows() > 0 && cols() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols() - 1);
    if (rowCount() > 0 && cols() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1), {});
}

// ---- reading

int GridModel::rows() const
{
    return int(m_rows.size());
}

int GridModel::cols() const
{
    return int(m_columns.size());
}

GridRow* GridModel::rowAt(int row)
{
    return row >= 0 && row < rows() ? &m_rows[size_t(row)] : nullptr;
}

GridColumn* GridModel::columnAt(int col)
{
    return col >= 0 && col < cols() ? &m_columns[size_t(col)] : nullptr;
}

// Outside the grid: a row or column as a new one is, so reads need no checks.
const GridRow& GridModel::storedRow(int row) const
{
    // A function-local static that lives as long as the program, so the reference returned for an
    // out-of-range row never dangles.
    static const GridRow none;
    return row >= 0 && row < rows() ? m_rows[size_t(row)] : none;
}

const GridColumn& GridModel::storedColumn(int col) const
{
    static const GridColumn none;
    return col >= 0 && col < cols() ? m_columns[size_t(col)] : none;
}

QString GridModel::cell(int row, int col) const
{
    // Cells are stored as encoded bytes and decoded on each read, so a read costs a conversion.
    return RowCells::decoded(storedRow(row).cells.bytes(col));
}

int GridModel::cellWidthUnits(int row, int col) const
{
    return RowCells::widthUnits(storedRow(row).cells.bytes(col));
}

QString GridModel::displayText(int row, int col) const
{
    const QString& format = storedColumn(col).format;
    // Fixed cells, titles included, always show their raw text; only data cells of a column with a
    // format are formatted.
    if (!format.isEmpty() && !isFixed(row, col))
        return formatNumber(cell(row, col), format);
    return cell(row, col);
}

int GridModel::cellCount(int row) const
{
    return storedRow(row).cells.count();
}

void GridModel::rowBytes(int row, std::span<QByteArrayView> out) const
{
    // allBytes reports how many cells the row actually stores; the slots past them are set to
    // empty views so callers may index every entry of out.
    const int stored = storedRow(row).cells.allBytes(out.data(), int(out.size()));
    std::fill(out.begin() + stored, out.end(), QByteArrayView());
}

int GridModel::colWidth(int col) const
{
    // A stored width of -1 means never sized, and the model's default width is given instead; any
    // width 0 or more counts as sized.
    return colSized(col) ? storedColumn(col).width : m_defaultColWidth;
}

bool GridModel::colSized(int col) const
{
    return storedColumn(col).width >= 0;
}

bool GridModel::colHidden(int col) const
{
    return storedColumn(col).hidden;
}

Qt::Alignment GridModel::colAlignment(int col) const
{
    return storedColumn(col).alignment;
}

Qt::Alignment GridModel::fixedAlignment(int col) const
{
    return storedColumn(col).fixedAlignment;
}

Qt::Alignment GridModel::alignment(int col, bool fixed) const
{
    const GridColumn& c = storedColumn(col);
    return withVertical(fixed && c.fixedAlignment ? c.fixedAlignment : c.alignment);
}

QString GridModel::colFormat(int col) const
{
    return storedColumn(col).format;
}

QString GridModel::colData(int col) const
{
    return storedColumn(col).data;
}

DataType GridModel::colDataType(int col) const
{
    return storedColumn(col).type;
}

int GridModel::rowMark(int row) const
{
    return storedRow(row).mark;
}

int GridModel::rowHeight(int row) const
{
    return rowSized(row) ? storedRow(row).height : m_defaultRowHeight;
}

bool GridModel::rowSized(int row) const
{
    return storedRow(row).height >= 0;
}

bool GridModel::rowHidden(int row) const
{
    // A row counts as hidden only when it was sized below one pixel; an unsized row is never
    // hidden, whatever the default height.
    return rowSized(row) && storedRow(row).height < TwipsPerPixel;
}

QColor GridModel::backColor(int row, int col) const
{
    const CellColors* colors = storedRow(row).colors.get();
    // The colour list may be shorter than the row's columns; an index past its end gives an
    // invalid colour, meaning the grid's own.
    return colors && col >= 0 && size_t(col) < colors->back.size() ? colors->back[size_t(col)] : QColor();
}

QColor GridModel::foreColor(int row, int col) const
{
    const CellColors* colors = storedRow(row).colors.get();
    return colors && col >= 0 && size_t(col) < colors->fore.size() ? colors->fore[size_t(col)] : QColor();
}

bool GridModel::hasCellColors(int row) const
{
    return storedRow(row).colors != nullptr;
}

// ---- the view's model

int GridModel::rowCount(const QModelIndex& parent) const
{
    // Example: 5 rows with 2 fixed gives headerRows() = 1 and 4 view rows, view row 0 being grid
    // row 1, a fixed row shown as ordinary cells.
    return parent.isValid() ? 0 : rows() - headerRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Back from view row to grid row, adding the title row the view shows as its header.
    const int row = index.row() + headerRows();
    const int col = index.column();
    const bool fixed = isFixed(row, col);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, col);
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return cell(row, col);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(col, fixed));
    case Qt::BackgroundRole: {
        const QColor color = backColor(row, col);
        // A colour set on the cell wins; otherwise fixed cells take the fixed colours, and an
        // empty variant leaves the data cell to the view's style.
        if (color.isValid())
            return color;
        return fixed ? QVariant(m_fixedBack) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor color = foreColor(row, col);
        if (color.isValid())
            return color;
        return fixed ? QVariant(m_fixedText) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // A row is read by its number among the data rows, as the windows
        // count them ("第3/120筆資料"); fixed rows shown as cells have none.
        const int row = section + headerRows();
        // Example: 2 fixed rows and 10 rows: section 0 is grid row 1, fixed, so it has no number;
        // section 1 is grid row 2 and reads "1".
        if (role != Qt::DisplayRole || section < 0 || row < m_fixedRows || row >= rows())
            return {};
        return QString::number(row - m_fixedRows + 1);
    }
    // With no fixed rows there is no title row, so every horizontal header is empty; otherwise the
    // titles come from grid row 0 with the fixed alignment.
    if (section < 0 || section >= cols() || m_fixedRows == 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(0, section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(section, true));
    case Qt::ForegroundRole: {
        const QColor color = foreColor(0, section);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor color = backColor(0, section);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    // Fixed cells get no flags at all: disabled and not selectable, so they never become current.
    if (!index.isValid() || isFixed(index.row() + headerRows(), index.column()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Returns true even when setText ignores the value, for example when the text is unchanged.
    setText(index.row() + headerRows(), index.column(), value.toString());
    return true;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // Without a handler, or for a negative column, a title click sorts nothing.
    if (m_sortHandler && column >= 0)
        m_sortHandler(column, order);
}

// ---- changing

void GridModel::setSortHandler(std::function<void(int, Qt::SortOrder)> handler)
{
    m_sortHandler = std::move(handler);
}

void GridModel::setFixedColors(const QColor& back, const QColor& text)
{
    m_fixedBack = back;
    m_fixedText = text;
}

void GridModel::setDefaultSizes(int colWidth, int rowHeight)
{
    m_defaultColWidth = colWidth;
    m_defaultRowHeight = rowHeight;
}

void GridModel::setEditable(bool on)
{
    if (on == m_editable)
        return;
    m_editable = on;
    // Editability comes from flags(), so every view cell is signalled as changed for the view to
    // ask again.
    if (m_redraw && rowCount() > 0 && cols() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1), {});
}

void GridModel::setRedraw(bool on)
{
    m_redraw = on;
    // Turning Redraw on ends only a reset that is already pending; turning it off begins none
    // until the next change.
    if (on && m_resetPending) {
        m_resetPending = false;
        endResetModel();
    }
}

void GridModel::setRows(int n)
{
    n = std::max(0, n);
    const int old = rows();
    if (n == old)
        return;
    // The sort ranks and widest lists are sized to the old rows, so they go before the count
    // changes.
    dropSortRanks();
    // Reset when Redraw is off or when the count goes below, or comes up from below, the fixed
    // rows, since then m_fixedRows and the title row change too; otherwise the view is told
    // exactly which data rows came or went.
    if (!m_redraw || n < m_fixedRows || old < m_fixedRows) {
        resetting([&] {
            m_rows.resize(size_t(n));
            m_fixedRows = std::min(m_fixedRows, n);
        });
    } else if (n > old) {
        // Example: 5 rows growing to 8 with 1 fixed row inserts view rows 4..6; 8 shrinking to 5
        // removes the same view rows.
        beginInsertRows({}, old - headerRows(), n - 1 - headerRows());
        m_rows.resize(size_t(n));
        endInsertRows();
    } else {
        beginRemoveRows({}, n - headerRows(), old - 1 - headerRows());
        m_rows.resize(size_t(n));
        endRemoveRows();
    }
}

void GridModel::setCols(int n)
{
    // Column counts are limited to MaxCols because a row's stored cell count shares its unit with
    // a flag.
    n = std::clamp(n, 0, MaxCols);
    if (n == cols())
        return;
    dropSortRanks();
    resetting([&] {
        // Cells and colours past the new last column are cut off, so a column added back later
        // starts empty.
        if (n < cols()) {
            for (GridRow& row : m_rows) {
                if (row.cells.count() > n)
                    row.cells = row.cells.truncated(n);
                if (row.colors) {
                    row.colors->back.resize(std::min(row.colors->back.size(), size_t(n)));
                    row.colors->fore.resize(std::min(row.colors->fore.size(), size_t(n)));
                }
            }
        }
        m_columns.resize(size_t(n));
        m_fixedCols = std::min(m_fixedCols, n);
    });
}

// Fixed rows or columns: the grid grows to hold them.
template<typename Parts> void GridModel::setFixed(int& fixed, Parts& parts, int n)
{
    // The rows or columns grow to hold the fixed ones but never shrink. Example: with 2 rows,
    // setFixedRows(5) leaves 5 rows, all fixed and none for data.
    if (n == fixed)
        return;
    resetting([&] {
        if (parts.size() < size_t(n))
            parts.resize(size_t(n));
        fixed = n;
    });
}

void GridModel::setFixedRows(int n)
{
    // Ranks are counted from the first data row, so a change of fixed rows makes them meaningless;
    // fixed columns do not move data rows and keep them.
    if (n != m_fixedRows)
        dropSortRanks();
    setFixed(m_fixedRows, m_rows, std::max(0, n));
}

void GridModel::setFixedCols(int n)
{
    setFixed(m_fixedCols, m_columns, std::clamp(n, 0, MaxCols));
}

void GridModel::setText(int row, int col, QStringView text)
{
    GridRow* r = rowAt(row);
    // An unchanged text is skipped by comparing encoded sizes first and decoding only on a match,
    // so the kept ranks survive a rewrite of the same value.
    if (!r || col < 0 || col >= cols()
        || (r->cells.bytes(col).size() == RowCells::encodedSize(text) && cell(row, col) == text))
        return;
    r->cells = r->cells.withCell(col, text);
    dropSortRanks();
    cellChanged(row, col, row, col);
}

void GridModel::setRowTexts(int row, std::span<const QStringView> texts)
{
    GridRow* r = rowAt(row);
    if (!r)
        return;
    // The whole row is replaced: cells past the texts given become empty, and texts past the last
    // column are dropped.
    r->cells = RowCells::fromCells(texts.data(), int(std::min(texts.size(), size_t(cols()))));
    dropSortRanks();
    if (cols() > 0)
        cellChanged(row, 0, row, cols() - 1);
}

void GridModel::insertLine(int row, QStringView line)
{
    // The new row is built away from m_rows and moved in, so the row vector is touched only once.
    GridRow r;
    r.cells = RowCells::fromLine(line, cols());
    insertDataRow(row, std::move(r));
}

void GridModel::insertRow(int row, std::span<const QStringView> texts)
{
    GridRow r;
    r.cells = RowCells::fromCells(texts.data(), int(std::min(texts.size(), size_t(cols()))));
    insertDataRow(row, std::move(r));
}

void GridModel::insertRowUtf8(int row, std::span<const QByteArrayView> texts)
{
    GridRow r;
    // Only rows that keep the widest texts count width units here; an empty units list makes
    // noteWidest read the bytes back instead.
    const int n = int(std::min(texts.size(), size_t(cols())));
    // A list appended keeps its widest texts: their width units are counted
    // as the bytes are checked.
    QVarLengthArray<int, 64> units(keepsWidest(row) ? n : 0);
    r.cells = RowCells::fromUtf8(texts.data(), n, units.isEmpty() ? nullptr : units.data());
    insertDataRow(row, std::move(r), std::span<const int>(units.data(), size_t(units.size())));
}

// A list appended onto no data rows keeps its widest texts as it grows
// (while the title row alone is fixed: AutoSize reads from the title on).
bool GridModel::keepsWidest(int row) const
{
    // The row is clamped as insertDataRow clamps it. Example: 1 fixed row and only that row:
    // appending starts the lists; later appends continue while m_widestKept holds. An insert
    // elsewhere or more fixed rows return false.
    row = std::clamp(row, m_fixedRows, rows());
    return row == rows() && m_fixedRows == headerRows() && (m_widestKept || row == m_fixedRows);
}

void GridModel::insertDataRow(int row, GridRow&& r, std::span<const int> units)
{
    // Asked before the row is clamped: keepsWidest clamps on its own, and dropSortRanks(widest)
    // must know whether to spare m_widest.
    const bool widest = keepsWidest(row);
    row = std::clamp(row, m_fixedRows, rows());
    dropSortRanks(widest);
    // The first data row starts an empty list for every column, so the lists cover exactly the
    // rows appended from here on.
    if (widest && row == m_fixedRows) {
        m_widest.assign(size_t(cols()), noRows<Widest>());
        m_widestKept = true;
    }
    // Appending while Redraw is off (the loaders' path) joins the pending
    // reset instead of signalling each row.
    if (!m_redraw) {
        // The position is already clamped between the fixed rows and the end, so a fixed row is
        // never displaced.
        resetting([&] { m_rows.insert(m_rows.begin() + row, std::move(r)); });
    } else {
        const int v = row - headerRows();
        beginInsertRows({}, v, v);
        m_rows.insert(m_rows.begin() + row, std::move(r));
        endInsertRows();
    }
    // After the insert, since noteWidest reads the row at its new index.
    if (widest)
        noteWidest(row, units);
}

// The texts of a row appended join their columns' lists of widest rows;
// units: the width units of its first cells when known (the rest empty).
void GridModel::noteWidest(int row, std::span<const int> units)
{
    // m_widest has one entry per column while it is kept, since setCols drops it when the count
    // changes.
    const int n = int(m_widest.size());
    if (units.empty() && n > 0) {
        QVarLengthArray<QByteArrayView, 64> cells(n);
        rowBytes(row, std::span<QByteArrayView>(cells.data(), size_t(n)));
        for (int col = 0; col < n; ++col)
            offerWidest(m_widest[size_t(col)], cells[col], row);
        return;
    }
    for (int col = 0; col < n; ++col)
        offerWidest(m_widest[size_t(col)], size_t(col) < units.size() ? units[size_t(col)] : 0, row);
}

std::vector<std::vector<int>> GridModel::widestRows(int firstCol, int lastCol) const
{
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, cols() - 1);
    const int n = lastCol - firstCol + 1;
    if (n <= 0)
        return {};
    std::vector<Widest> found;
    if (m_widestKept) {
        // The kept lists already cover every appended row, so no row is read.
        found.assign(m_widest.begin() + firstCol, m_widest.begin() + lastCol + 1);
    } else {
        // One pass over the rows serves all columns.
        found.assign(size_t(n), noRows<Widest>());
        // rowBytes reads the first out.size() cells, so the buffer reaches lastCol and the leading
        // columns are read but not used.
        std::vector<QByteArrayView> cells(size_t(lastCol + 1));
        for (int row = headerRows(); row < rows(); ++row) {
            rowBytes(row, cells);
            for (int i = 0; i < n; ++i)
                offerWidest(found[size_t(i)], cells[size_t(firstCol + i)], row);
        }
    }
    std::vector<std::vector<int>> widest(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        for (const auto& [units, row] : found[size_t(i)]) {
            // Unused slots still hold row -1 from noRows and are left out, so a column may give
            // fewer than WidestRows rows, widest first.
            if (row >= 0)
                widest[size_t(i)].push_back(row);
        }
    }
    return widest;
}

void GridModel::removeDataRow(int row)
{
    // Only data rows can be removed; fixed rows and rows outside the grid are ignored.
    if (row < m_fixedRows || row >= rows())
        return;
    dropSortRanks();
    if (!m_redraw) {
        resetting([&] { m_rows.erase(m_rows.begin() + row); });
        return;
    }
    const int v = row - headerRows();
    beginRemoveRows({}, v, v);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void GridModel::clearTexts()
{
    dropSortRanks();
    for (GridRow& row : m_rows) {
        // Row count, heights and marks stay; only texts and colours go, so a refresh of every cell
        // serves instead of a reset.
        row.cells = RowCells();
        row.colors.reset();
    }
    allChanged();
}

void GridModel::setColWidth(int col, int twips)
{
    // Any negative width becomes -1, the default.
    if (GridColumn* c = columnAt(col))
        c->width = std::max(twips, -1);
}

void GridModel::setColHidden(int col, bool hidden)
{
    if (GridColumn* c = columnAt(col))
        c->hidden = hidden;
}

void GridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    if (GridColumn* c = columnAt(col)) {
        c->alignment = withVertical(alignment);
        columnChanged(col);
    }
}

void GridModel::setFixedAlignment(int col, Qt::Alignment alignment)
{
    if (GridColumn* c = columnAt(col)) {
        c->fixedAlignment = withVertical(alignment);
        columnChanged(col);
    }
}

void GridModel::setColFormat(int col, const QString& format)
{
    if (GridColumn* c = columnAt(col)) {
        c->format = format;
        columnChanged(col);
    }
}

void GridModel::setColData(int col, const QString& data)
{
    if (GridColumn* c = columnAt(col))
        c->data = data;
}

void GridModel::setColDataType(int col, DataType type)
{
    if (GridColumn* c = columnAt(col))
        c->type = type;
}

void GridModel::setRowMark(int row, int mark)
{
    if (GridRow* r = rowAt(row))
        r->mark = mark;
}

void GridModel::setRowHeight(int row, int twips)
{
    if (GridRow* r = rowAt(row))
        r->height = std::max(twips, -1);
}

void GridModel::setColors(int row1, int col1, int row2, int col2, const QColor& color, bool back)
{
    // Bounds are swapped and clamped into the grid first. Example: rows (7, 2) on a 5-row grid
    // become 2..4.
    if (rows() == 0 || cols() == 0)
        return;
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, rows() - 1);
    col2 = std::min(col2, cols() - 1);
    if (row1 > row2 || col1 > col2)
        return;
    for (int r = row1; r <= row2; ++r) {
        GridRow& row = m_rows[size_t(r)];
        if (!row.colors) {
            // A row with no colours is left without them when the colour is invalid, so resetting
            // never allocates storage just to hold defaults.
            if (!color.isValid())
                continue;
            row.colors = std::make_unique<CellColors>();
        }
        std::vector<QColor>& list = back ? row.colors->back : row.colors->fore;
        // The list grows to reach col2; entries added before col1 are default QColors, invalid,
        // meaning the grid's own colours.
        if (list.size() <= size_t(col2))
            list.resize(size_t(col2) + 1);
        for (int c = col1; c <= col2; ++c)
            list[size_t(c)] = color;
    }
    // Colours play no part in sorting, so the kept ranks stay.
    cellChanged(row1, col1, row2, col2);
}

// Cells or rows changed: what was kept of them goes (the widest texts stay
// for a row appended to a list that keeps them).
void GridModel::dropSortRanks(bool keepWidest)
{
    m_sortRanks.clear();
    m_sortedColumns.clear();
    if (!keepWidest) {
        m_widest.clear();
        m_widestKept = false;
    }
}

void GridModel::sortRows(int col, Qt::SortOrder order)
{
    const int first = m_fixedRows;
    // Only rows after the fixed ones take part; fewer than 2 data rows leave nothing to sort.
    const int n = rows() - first;
    if (n < 2 || col < 0 || col >= cols())
        return;
    const std::span<GridRow> dataRows(m_rows.data() + first, size_t(n));
    if (m_sortRanks.size() < size_t(cols()))
        m_sortRanks.resize(size_t(cols()));
    // Ranks of the right length are reused as they are: any cell change would have cleared them.
    if (m_sortRanks[size_t(col)].size() != size_t(n)) {
        // A few columns are kept; the one sorted longest ago makes room.
        int kept = 0;
        for (const std::vector<int>& ranks : m_sortRanks)
            kept += ranks.empty() ? 0 : 1;
        // Only when new ranks are needed and KeptSortColumns columns already hold ranks is the
        // least recently sorted one dropped. Example: with columns 0, 1, 3 and 4 ranked, sorting
        // column 2 drops those of column 0.
        if (kept >= KeptSortColumns && !m_sortedColumns.empty()) {
            m_sortRanks[size_t(m_sortedColumns.front())] = {};
            m_sortedColumns.erase(m_sortedColumns.begin());
        }
        m_sortRanks[size_t(col)] = columnRanks(dataRows, col);
    }
    // The sorted column moves to the end of the list, being the most recently sorted now.
    m_sortedColumns.erase(
        std::remove(m_sortedColumns.begin(), m_sortedColumns.end(), col), m_sortedColumns.end());
    m_sortedColumns.push_back(col);
    PageVector<int> permutation = sortedOrder(m_sortRanks[size_t(col)], order);
    m_widest.clear(); // its rows move
    m_widestKept = false;
    // The kept ranks move with their rows.
    reorder(m_sortRanks, permutation);
    resetting([&] { permuteRows(dataRows, permutation); });
}

void GridModel::swapContents(GridModel& other)
{
    // Each model's ranks describe its own old rows, so both are dropped before the rows change
    // hands.
    dropSortRanks();
    other.dropSortRanks();
    resetting([&] {
        // Only rows, columns and fixed counts are exchanged; default sizes, colours, Redraw,
        // editability and the sort handler stay with each model.
        std::swap(m_rows, other.m_rows);
        std::swap(m_columns, other.m_columns);
        std::swap(m_fixedRows, other.m_fixedRows);
        std::swap(m_fixedCols, other.m_fixedCols);
    });
}

} // namespace platform
