#include "platform/gui/Grid.h"

#include "platform/Database.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

constexpr int TwipsPerPixel = 15;
constexpr int MaxCols = 0x7fff; // the cell count shares a 16-bit unit with a flag

// The cell texts of one row in a single allocation of UTF-16 units:
//   unit 0        number of cells n; bit 15 set when offsets take two units
//   n offsets     where each cell's text ends
//   the texts     one separator unit between cells, so that an AddItem line
//                 is kept as it came, in one copy
// Cell i starts one unit after the end of cell i - 1. A row without any
// text holds no allocation at all.
class RowCells
{
public:
    RowCells() = default;

    // The pieces of a tab-separated line, at most maxCells of them.
    static RowCells fromLine(QStringView line, int maxCells)
    {
        if (maxCells <= 0 || line.isEmpty())
            return {};
        QVarLengthArray<qsizetype, 64> ends;
        const char16_t* text = line.utf16();
        const qsizetype size = line.size();
        qsizetype pos = 0;
        for (;;) {
            while (pos < size && text[pos] != u'\t')
                ++pos;
            ends.append(pos);
            if (pos == size || ends.size() == maxCells)
                break;
            ++pos;
        }
        const int n = int(ends.size());
        const qsizetype used = ends[n - 1];
        if (used == n - 1)
            return {}; // nothing but separators
        RowCells cells = allocate(n, used);
        std::memcpy(cells.textStart(), text, size_t(used) * sizeof(char16_t));
        for (int i = 0; i < n; ++i)
            cells.setEnd(i, ends[i]);
        return cells;
    }

    static RowCells fromCells(const QStringView* texts, int n)
    {
        if (n <= 0)
            return {};
        qsizetype used = n - 1;
        for (int i = 0; i < n; ++i)
            used += texts[i].size();
        if (used == n - 1)
            return {};
        RowCells cells = allocate(n, used);
        char16_t* out = cells.textStart();
        qsizetype at = 0;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out[at++] = u'\t';
            std::memcpy(out + at, texts[i].utf16(), size_t(texts[i].size()) * sizeof(char16_t));
            at += texts[i].size();
            cells.setEnd(i, at);
        }
        return cells;
    }

    int count() const { return m_data ? m_data[0] & 0x7fff : 0; }

    QStringView cell(int i) const
    {
        if (i < 0 || i >= count())
            return {};
        const qsizetype begin = i == 0 ? 0 : end(i - 1) + 1;
        return QStringView(textStart() + begin, end(i) - begin);
    }

    // The same row with cell i replaced, keeping at least i + 1 cells.
    RowCells withCell(int i, QStringView text) const
    {
        const int n = std::max(count(), i + 1);
        QVarLengthArray<QStringView, 64> texts(n);
        for (int c = 0; c < n; ++c)
            texts[c] = c == i ? text : cell(c);
        return fromCells(texts.data(), n);
    }

    RowCells truncated(int n) const
    {
        n = std::clamp(n, 0, count());
        QVarLengthArray<QStringView, 64> texts(n);
        for (int c = 0; c < n; ++c)
            texts[c] = cell(c);
        return fromCells(texts.data(), n);
    }

private:
    static RowCells allocate(int n, qsizetype textSize)
    {
        const bool wide = textSize > 0xffff;
        const qsizetype header = 1 + qsizetype(n) * (wide ? 2 : 1);
        RowCells cells;
        cells.m_data.reset(new char16_t[size_t(header + textSize)]);
        cells.m_data[0] = char16_t(n | (wide ? 0x8000 : 0));
        return cells;
    }
    bool wide() const { return m_data[0] & 0x8000; }
    qsizetype end(int i) const
    {
        if (!wide())
            return m_data[1 + i];
        return qsizetype(m_data[1 + 2 * i]) | (qsizetype(m_data[2 + 2 * i]) << 16);
    }
    void setEnd(int i, qsizetype value)
    {
        if (!wide()) {
            m_data[1 + i] = char16_t(value);
        } else {
            m_data[1 + 2 * i] = char16_t(value & 0xffff);
            m_data[2 + 2 * i] = char16_t(value >> 16);
        }
    }
    const char16_t* textStart() const { return m_data.get() + 1 + count() * (wide() ? 2 : 1); }
    char16_t* textStart() { return m_data.get() + 1 + count() * (wide() ? 2 : 1); }

    std::unique_ptr<char16_t[]> m_data;
};

// Colours given to single cells; few rows have any.
struct CellColors
{
    std::vector<QColor> back;
    std::vector<QColor> fore;
};

struct GridRow
{
    RowCells cells;
    int mark = 0;
    int height = -1; // twips; -1: the grid's default height
    std::unique_ptr<CellColors> colors;
};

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

Qt::Alignment withVertical(Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

// A cell text that is a plain decimal number: "12", "-3.5", "1,234.00".
bool readNumber(QStringView text, double* value)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 60)
        return false;
    char buffer[64];
    int n = 0;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        if (text[0] == u'-')
            buffer[n++] = '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buffer[n++] = char(c);
            digits = true;
        } else if (c == u',' && digits && !point && i + 1 < text.size() && text[i + 1] >= u'0'
            && text[i + 1] <= u'9') {
            continue; // thousands separator
        } else if (c == u'.' && !point) {
            buffer[n++] = '.';
            point = true;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    return std::from_chars(buffer, buffer + n, *value).ec == std::errc();
}

// Numeric display formats of the "#,##0.00" kind: grouping when the format
// holds a comma, as many decimals as zeros after its point.
QString formatNumber(QStringView text, const QString& format)
{
    double value = 0;
    if (format.isEmpty() || !readNumber(text, &value))
        return text.toString();
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    QString out = QString::number(value, 'f', std::clamp(decimals, 0, 15));
    if (format.contains(u',')) {
        const qsizetype digitsStart = out.startsWith(u'-') ? 1 : 0;
        qsizetype intEnd = out.indexOf(u'.');
        if (intEnd < 0)
            intEnd = out.size();
        for (qsizetype at = intEnd - 3; at > digitsStart; at -= 3)
            out.insert(at, u',');
    }
    return out;
}

} // namespace

// ------------------------------------------------------------------ model

class GridModel final : public QAbstractTableModel
{
public:
    explicit GridModel(QObject* parent)
        : QAbstractTableModel(parent)
    {
        m_rows.resize(2);
        m_columns.resize(2);
    }

    std::function<void(int, Qt::SortOrder)> sortHandler;
    QColor fixedBack;
    QColor fixedText;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : rows() - headerRows();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row() + headerRows();
        const int col = index.column();
        const bool fixed = isFixed(row, col);
        switch (role) {
        case Qt::DisplayRole:
            if (!fixed && !m_columns[size_t(col)].format.isEmpty())
                return formatNumber(cell(row, col), m_columns[size_t(col)].format);
            return cell(row, col).toString();
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return cell(row, col).toString();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(col, fixed));
        case Qt::BackgroundRole: {
            const QColor color = backColor(row, col);
            if (color.isValid())
                return color;
            return fixed ? QVariant(fixedBack) : QVariant();
        }
        case Qt::ForegroundRole: {
            const QColor color = foreColor(row, col);
            if (color.isValid())
                return color;
            // Fixed cells are disabled so that they never become current;
            // their text keeps the normal colour all the same.
            return fixed ? QVariant(fixedText) : QVariant();
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= cols() || m_fixedRows == 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return cell(0, section).toString();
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

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || isFixed(index.row() + headerRows(), index.column()))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_editable)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        setText(index.row() + headerRows(), index.column(), value.toString());
        return true;
    }

    void sort(int column, Qt::SortOrder order) override
    {
        if (sortHandler && column >= 0)
            sortHandler(column, order);
    }

    // ---- shape

    int rows() const { return int(m_rows.size()); }
    int cols() const { return int(m_columns.size()); }
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    int headerRows() const { return m_fixedRows > 0 ? 1 : 0; }
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    bool resetPending() const { return m_resetPending; }
    bool redraw() const { return m_redraw; }

    void setRedraw(bool on)
    {
        m_redraw = on;
        if (on && m_resetPending) {
            m_resetPending = false;
            endResetModel();
        }
    }

    void setRows(int n)
    {
        n = std::max(0, n);
        const int old = rows();
        if (n == old)
            return;
        if (!m_redraw || n < m_fixedRows || old < m_fixedRows) {
            resetting([&] {
                m_rows.resize(size_t(n));
                m_fixedRows = std::min(m_fixedRows, n);
            });
        } else if (n > old) {
            beginInsertRows({}, old - headerRows(), n - 1 - headerRows());
            m_rows.resize(size_t(n));
            endInsertRows();
        } else {
            beginRemoveRows({}, n - headerRows(), old - 1 - headerRows());
            m_rows.resize(size_t(n));
            endRemoveRows();
        }
    }

    void setCols(int n)
    {
        n = std::clamp(n, 0, MaxCols);
        if (n == cols())
            return;
        resetting([&] {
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

    void setFixedRows(int n)
    {
        n = std::max(0, n);
        if (n == m_fixedRows)
            return;
        resetting([&] {
            if (rows() < n)
                m_rows.resize(size_t(n));
            m_fixedRows = n;
        });
    }

    void setFixedCols(int n)
    {
        n = std::clamp(n, 0, MaxCols);
        if (n == m_fixedCols)
            return;
        resetting([&] {
            if (cols() < n)
                m_columns.resize(size_t(n));
            m_fixedCols = n;
        });
    }

    void setEditable(bool on)
    {
        if (on == m_editable)
            return;
        m_editable = on;
        if (m_redraw && rowCount() > 0 && cols() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1), {});
    }

    // ---- cells

    bool validCell(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols(); }

    QStringView cell(int row, int col) const
    {
        return validCell(row, col) ? m_rows[size_t(row)].cells.cell(col) : QStringView();
    }

    void setText(int row, int col, QStringView text)
    {
        if (!validCell(row, col))
            return;
        RowCells& cells = m_rows[size_t(row)].cells;
        if (cells.cell(col) == text)
            return;
        cells = cells.withCell(col, text);
        cellChanged(row, col, row, col);
    }

    void insertRow(int row, RowCells cells)
    {
        row = std::clamp(row, m_fixedRows, rows());
        GridRow r;
        r.cells = std::move(cells);
        if (!m_redraw) {
            resetting([&] { m_rows.insert(m_rows.begin() + row, std::move(r)); });
            return;
        }
        const int v = row - headerRows();
        beginInsertRows({}, v, v);
        m_rows.insert(m_rows.begin() + row, std::move(r));
        endInsertRows();
    }

    // Appends without any signal while Redraw is off: the loaders' path.
    void appendRow(RowCells cells)
    {
        if (m_redraw) {
            insertRow(rows(), std::move(cells));
            return;
        }
        resetting([&] {
            m_rows.emplace_back();
            m_rows.back().cells = std::move(cells);
        });
    }

    void removeRow(int row)
    {
        if (row < m_fixedRows || row >= rows())
            return;
        if (!m_redraw) {
            resetting([&] { m_rows.erase(m_rows.begin() + row); });
            return;
        }
        const int v = row - headerRows();
        beginRemoveRows({}, v, v);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }

    void clearTexts()
    {
        for (GridRow& row : m_rows) {
            row.cells = RowCells();
            row.colors.reset();
        }
        allChanged();
    }

    GridRow* rowAt(int row) { return row >= 0 && row < rows() ? &m_rows[size_t(row)] : nullptr; }
    const GridRow* rowAt(int row) const { return row >= 0 && row < rows() ? &m_rows[size_t(row)] : nullptr; }
    GridColumn* columnAt(int col) { return col >= 0 && col < cols() ? &m_columns[size_t(col)] : nullptr; }
    const GridColumn* columnAt(int col) const
    {
        return col >= 0 && col < cols() ? &m_columns[size_t(col)] : nullptr;
    }

    QColor backColor(int row, int col) const
    {
        const GridRow* r = rowAt(row);
        if (!r || !r->colors || size_t(col) >= r->colors->back.size())
            return {};
        return r->colors->back[size_t(col)];
    }
    QColor foreColor(int row, int col) const
    {
        const GridRow* r = rowAt(row);
        if (!r || !r->colors || size_t(col) >= r->colors->fore.size())
            return {};
        return r->colors->fore[size_t(col)];
    }

    void setColors(int row1, int col1, int row2, int col2, const QColor& color, bool back)
    {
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
                if (!color.isValid())
                    continue;
                row.colors = std::make_unique<CellColors>();
            }
            std::vector<QColor>& list = back ? row.colors->back : row.colors->fore;
            if (list.size() <= size_t(col2))
                list.resize(size_t(col2) + 1);
            for (int c = col1; c <= col2; ++c)
                list[size_t(c)] = color;
        }
        cellChanged(row1, col1, row2, col2);
    }

    Qt::Alignment alignment(int col, bool fixed) const
    {
        const GridColumn* c = columnAt(col);
        if (!c)
            return Qt::AlignLeft | Qt::AlignVCenter;
        if (fixed && c->fixedAlignment)
            return withVertical(c->fixedAlignment);
        return withVertical(c->alignment);
    }

    // The display of one column changed (alignment, format).
    void columnChanged(int col)
    {
        if (!m_redraw || col < 0 || col >= cols())
            return;
        if (headerRows() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col), {});
    }

    // ---- whole-grid changes

    void sortRows(int col, Qt::SortOrder order)
    {
        const int first = m_fixedRows;
        const int n = rows() - first;
        if (n < 2 || col < 0 || col >= cols())
            return;
        // Empty cells, then numbers, then texts: a total order even when a
        // column mixes numbers and words.
        std::vector<int> kind(static_cast<size_t>(n));
        std::vector<double> number(static_cast<size_t>(n));
        std::vector<std::optional<QCollatorSortKey>> key(static_cast<size_t>(n));
        QCollator collator(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (int i = 0; i < n; ++i) {
            const QStringView text = cell(first + i, col);
            if (text.isEmpty())
                kind[size_t(i)] = 0;
            else if (readNumber(text, &number[size_t(i)]))
                kind[size_t(i)] = 1;
            else {
                kind[size_t(i)] = 2;
                key[size_t(i)].emplace(collator.sortKey(text.toString()));
            }
        }
        auto less = [&](int a, int b) {
            if (kind[size_t(a)] != kind[size_t(b)])
                return kind[size_t(a)] < kind[size_t(b)];
            if (kind[size_t(a)] == 1)
                return number[size_t(a)] < number[size_t(b)];
            if (kind[size_t(a)] == 2)
                return key[size_t(a)]->compare(*key[size_t(b)]) < 0;
            return false;
        };
        std::vector<int> permutation(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            permutation[size_t(i)] = i;
        if (order == Qt::AscendingOrder)
            std::stable_sort(permutation.begin(), permutation.end(), less);
        else
            std::stable_sort(
                permutation.begin(), permutation.end(), [&](int a, int b) { return less(b, a); });
        resetting([&] {
            std::vector<GridRow> sorted;
            sorted.reserve(size_t(n));
            for (int i : permutation)
                sorted.push_back(std::move(m_rows[size_t(first + i)]));
            std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
        });
    }

    void replaceAll(std::vector<GridRow> rows, std::vector<GridColumn> columns, int fixedRows, int fixedCols)
    {
        resetting([&] {
            m_rows = std::move(rows);
            m_columns = std::move(columns);
            m_fixedRows = fixedRows;
            m_fixedCols = fixedCols;
        });
    }

private:
    // A change the view learns of as one model reset: at once, or joined to
    // the reset that waits for Redraw while it is off.
    template<typename Change> void resetting(Change&& change)
    {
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

    void cellChanged(int row1, int col1, int row2, int col2)
    {
        if (!m_redraw)
            return;
        const int h = headerRows();
        if (row1 < h)
            Q_EMIT headerDataChanged(Qt::Horizontal, col1, col2);
        const int first = std::max(row1, h) - h;
        const int last = row2 - h;
        if (last >= first)
            Q_EMIT dataChanged(index(first, col1), index(last, col2), {});
    }

    void allChanged()
    {
        if (!m_redraw)
            return;
        if (headerRows() > 0 && cols() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols() - 1);
        if (rowCount() > 0 && cols() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1), {});
    }

    std::vector<GridRow> m_rows;
    std::vector<GridColumn> m_columns;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    bool m_redraw = true;
    bool m_resetPending = false;
    bool m_editable = false;
};

// ------------------------------------------------------------------- grid

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
{
    m_model->fixedBack = palette().color(QPalette::Button);
    m_model->fixedText = palette().color(QPalette::Active, QPalette::ButtonText);
    setModel(m_model);
    m_model->sortHandler = [this](int col, Qt::SortOrder order) { sortRequested(col, order); };

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(true);
    updateDefaultRowHeight();

    // Title clicks sort through the model's sort(), which asks beforeSort
    // first; no column is sorted when sorting is switched on.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QTableView::setSortingEnabled(true);

    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::afterReset);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_syncing && current.isValid())
            setCurrentCell(gridRow(current.row()), current.column(), false);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // A width the user dragged; our own resizes match the kept twips.
        GridColumn* c = m_model->columnAt(col);
        if (c && size > 0 && size != c->width / TwipsPerPixel)
            c->width = size * TwipsPerPixel;
    });
    connect(this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex& index) { Q_EMIT cellClicked(gridRow(index.row()), index.column()); });

    m_row = Rows() > FixedRows() ? FixedRows() : -1;
    syncViewCurrent();
}

Grid::~Grid() = default;

int Grid::headerRows() const
{
    return m_model->headerRows();
}

// ---- shape

int Grid::Rows() const
{
    return m_model->rows();
}

void Grid::setRows(int rows)
{
    {
        QScopedValueRollback guard(m_syncing, true);
        m_model->setRows(rows);
    }
    clampCurrent();
}

int Grid::Cols() const
{
    return m_model->cols();
}

void Grid::setCols(int cols)
{
    m_model->setCols(cols);
    clampCurrent();
}

int Grid::FixedRows() const
{
    return m_model->fixedRows();
}

void Grid::setFixedRows(int rows)
{
    m_model->setFixedRows(rows);
    clampCurrent();
}

int Grid::FixedCols() const
{
    return m_model->fixedCols();
}

void Grid::setFixedCols(int cols)
{
    m_model->setFixedCols(cols);
    clampCurrent();
}

// ---- current cell and selection

void Grid::setRow(int row)
{
    if (row < -1 || row >= Rows())
        return;
    setCurrentCell(row, m_col, true);
}

void Grid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    setCurrentCell(m_row, col, true);
}

// toView: the change comes from code, so the view shows it before the
// windows hear of it.
void Grid::setCurrentCell(int row, int col, bool toView)
{
    const bool changed = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    if (toView)
        syncViewCurrent();
    if (changed)
        Q_EMIT rowColChanged();
}

// After rows or columns went away: the current row keeps its number while
// it exists, else the last data row (none when no data row is left).
void Grid::clampCurrent()
{
    int row = m_row;
    int col = m_col;
    if (row >= Rows())
        row = Rows() > FixedRows() ? Rows() - 1 : -1;
    if (col >= Cols())
        col = std::max(0, Cols() - 1);
    setCurrentCell(row, col, true);
}

// Shows the current cell in the view, its row selected alone.
void Grid::syncViewCurrent()
{
    if (m_model->resetPending())
        return; // afterReset() does it
    QItemSelectionModel* selection = selectionModel();
    QScopedValueRollback guard(m_syncing, true);
    if (m_row >= headerRows() && m_row < Rows() && m_col >= 0 && m_col < Cols()) {
        const QModelIndex index = m_model->index(viewRow(m_row), m_col);
        if (selection->currentIndex() == index && selection->isSelected(index))
            return;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        else if (selectionBehavior() == QAbstractItemView::SelectColumns)
            flags |= QItemSelectionModel::Columns;
        selection->setCurrentIndex(index, flags);
    } else {
        selection->clearSelection();
        selection->clearCurrentIndex();
    }
}

int Grid::RowSel() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || m_row < headerRows())
        return m_row;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.contains(current))
            return gridRow(range.top() == current.row() ? range.bottom() : range.top());
    }
    return m_row;
}

void Grid::setRowSel(int row)
{
    if (m_row < headerRows() || row < headerRows() || row >= Rows() || Cols() == 0)
        return;
    const int top = viewRow(std::min(m_row, row));
    const int bottom = viewRow(std::max(m_row, row));
    const int left = selectionBehavior() == QAbstractItemView::SelectRows ? 0 : std::min(m_col, ColSel());
    const int right
        = selectionBehavior() == QAbstractItemView::SelectRows ? Cols() - 1 : std::max(m_col, ColSel());
    QScopedValueRollback guard(m_syncing, true);
    selectionModel()->select(QItemSelection(m_model->index(top, left), m_model->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

int Grid::ColSel() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_col;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.contains(current))
            return range.left() == current.column() ? range.right() : range.left();
    }
    return m_col;
}

void Grid::setColSel(int col)
{
    if (m_row < headerRows() || col < 0 || col >= Cols())
        return;
    const int row = viewRow(m_row);
    QScopedValueRollback guard(m_syncing, true);
    selectionModel()->select(
        QItemSelection(m_model->index(row, std::min(m_col, col)), m_model->index(row, std::max(m_col, col))),
        QItemSelectionModel::ClearAndSelect);
}

QList<int> Grid::SelectedRows() const
{
    std::vector<bool> seen(static_cast<size_t>(m_model->rowCount()), false);
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int v = range.top(); v <= range.bottom(); ++v)
            seen[size_t(v)] = true;
    }
    QList<int> rows;
    for (size_t v = 0; v < seen.size(); ++v) {
        if (seen[v] && gridRow(int(v)) >= FixedRows())
            rows.append(gridRow(int(v)));
    }
    return rows;
}

bool Grid::IsSelected(int row) const
{
    if (row < FixedRows() || row >= Rows())
        return false;
    const int v = viewRow(row);
    const QItemSelection selection = selectionModel()->selection();
    return std::any_of(selection.begin(), selection.end(),
        [v](const QItemSelectionRange& range) { return v >= range.top() && v <= range.bottom(); });
}

// ---- cells

QString Grid::TextMatrix(int row, int col) const
{
    return m_model->cell(row, col).toString();
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    m_model->setText(row, col, text);
}

void Grid::AddItem(const QString& text, int index)
{
    RowCells cells = RowCells::fromLine(text, Cols());
    if (index < 0 || index >= Rows()) {
        m_model->appendRow(std::move(cells));
        return;
    }
    {
        QScopedValueRollback guard(m_syncing, true);
        m_model->insertRow(index, std::move(cells));
    }
    syncViewCurrent();
}

void Grid::RemoveItem(int row)
{
    if (row < FixedRows() || row >= Rows())
        return;
    {
        QScopedValueRollback guard(m_syncing, true);
        m_model->removeRow(row);
    }
    clampCurrent();
}

int Grid::RowData(int row) const
{
    const GridRow* r = m_model->rowAt(row);
    return r ? r->mark : 0;
}

void Grid::setRowData(int row, int value)
{
    if (GridRow* r = m_model->rowAt(row))
        r->mark = value;
}

void Grid::Clear()
{
    m_model->clearTexts();
}

void Grid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on) {
        setUpdatesEnabled(false);
        m_model->setRedraw(false);
        return;
    }
    m_model->setRedraw(true);
    setUpdatesEnabled(true);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void Grid::setFormatString(const QString& format)
{
    const QStringList captions = format.split(u'|');
    if (Cols() < captions.size())
        setCols(int(captions.size()));
    if (Rows() < 1)
        setRows(1);
    for (int c = 0; c < captions.size() && c < Cols(); ++c) {
        QString caption = captions[c];
        if (!caption.isEmpty()) {
            const QChar mark = caption.front();
            if (mark == u'<' || mark == u'^' || mark == u'>') {
                const Qt::Alignment alignment = mark == u'<' ? Qt::AlignLeft
                    : mark == u'^'                           ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
                setColAlignment(c, alignment);
                caption.remove(0, 1);
            }
        }
        m_model->setText(0, c, caption);
    }
}

// ---- columns

int Grid::ColWidth(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    if (!c)
        return 0;
    if (c->hidden || m_model->resetPending())
        return c->width >= 0 ? c->width : horizontalHeader()->defaultSectionSize() * TwipsPerPixel;
    const int pixels = columnWidth(col);
    // The twips as set, unless the user has dragged the column since.
    return c->width >= 0 && c->width / TwipsPerPixel == pixels ? c->width : pixels * TwipsPerPixel;
}

void Grid::setColWidth(int col, int twips)
{
    GridColumn* c = m_model->columnAt(col);
    if (!c || twips < 0)
        return;
    c->width = twips;
    setColumnWidth(col, twips / TwipsPerPixel);
}

Qt::Alignment Grid::ColAlignment(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    return c ? c->alignment : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (GridColumn* c = m_model->columnAt(col)) {
        c->alignment = withVertical(alignment);
        m_model->columnChanged(col);
    }
}

Qt::Alignment Grid::FixedAlignment(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    if (!c)
        return Qt::AlignLeft | Qt::AlignVCenter;
    return c->fixedAlignment ? c->fixedAlignment : c->alignment;
}

void Grid::setFixedAlignment(int col, Qt::Alignment alignment)
{
    if (GridColumn* c = m_model->columnAt(col)) {
        c->fixedAlignment = withVertical(alignment);
        m_model->columnChanged(col);
    }
}

bool Grid::ColHidden(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    return c && c->hidden;
}

void Grid::setColHidden(int col, bool hidden)
{
    if (GridColumn* c = m_model->columnAt(col)) {
        c->hidden = hidden;
        setColumnHidden(col, hidden);
    }
}

QString Grid::ColFormat(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    return c ? c->format : QString();
}

void Grid::setColFormat(int col, const QString& format)
{
    if (GridColumn* c = m_model->columnAt(col)) {
        c->format = format;
        m_model->columnChanged(col);
    }
}

QString Grid::ColData(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    return c ? c->data : QString();
}

void Grid::setColData(int col, const QString& data)
{
    if (GridColumn* c = m_model->columnAt(col))
        c->data = data;
}

DataType Grid::ColDataType(int col) const
{
    const GridColumn* c = m_model->columnAt(col);
    return c ? c->type : DataType::Empty;
}

void Grid::setColDataType(int col, DataType type)
{
    if (GridColumn* c = m_model->columnAt(col))
        c->type = type;
}

// ---- rows

int Grid::RowHeight(int row) const
{
    if (row == 0 && headerRows() > 0)
        return horizontalHeader()->height() * TwipsPerPixel;
    const GridRow* r = m_model->rowAt(row);
    if (!r)
        return 0;
    return r->height >= 0 ? r->height : verticalHeader()->defaultSectionSize() * TwipsPerPixel;
}

void Grid::setRowHeight(int row, int twips)
{
    if (twips < 0)
        return;
    if (row == 0 && headerRows() > 0) {
        horizontalHeader()->setFixedHeight(twips / TwipsPerPixel);
        return;
    }
    GridRow* r = m_model->rowAt(row);
    if (!r)
        return;
    r->height = twips;
    applyRowHeight(row);
}

bool Grid::RowHidden(int row) const
{
    const GridRow* r = m_model->rowAt(row);
    return r && r->height >= 0 && r->height < TwipsPerPixel;
}

void Grid::setRowHidden(int row, bool hidden)
{
    GridRow* r = m_model->rowAt(row);
    if (!r || (row == 0 && headerRows() > 0))
        return;
    if (hidden)
        r->height = 0;
    else if (RowHidden(row))
        r->height = -1;
    applyRowHeight(row);
}

void Grid::applyRowHeight(int row)
{
    if (m_model->resetPending() || row < headerRows() || row >= Rows())
        return;
    const GridRow* r = m_model->rowAt(row);
    const int v = viewRow(row);
    const bool hidden = r->height >= 0 && r->height < TwipsPerPixel;
    if (QTableView::isRowHidden(v) != hidden)
        QTableView::setRowHidden(v, hidden);
    const int pixels
        = r->height >= TwipsPerPixel ? r->height / TwipsPerPixel : verticalHeader()->defaultSectionSize();
    if (!hidden && rowHeight(v) != pixels)
        QTableView::setRowHeight(v, pixels);
    if (r->height >= 0)
        m_viewHasRowSizes = true;
}

// After a model reset the view keeps its row sizes by position, so they
// are laid out again from the rows' own heights.
void Grid::applyRowHeights()
{
    const int first = headerRows();
    const int rows = Rows();
    if (m_viewHasRowSizes) {
        m_viewHasRowSizes = false;
        for (int row = first; row < rows; ++row)
            applyRowHeight(row);
        return;
    }
    for (int row = first; row < rows; ++row) {
        if (m_model->rowAt(row)->height >= 0)
            applyRowHeight(row);
    }
}

void Grid::afterReset()
{
    m_topAllowance = 0;
    horizontalHeader()->setVisible(FixedRows() > 0);
    for (int col = 0; col < Cols(); ++col) {
        const GridColumn* c = m_model->columnAt(col);
        if (isColumnHidden(col) != c->hidden)
            setColumnHidden(col, c->hidden);
        if (c->width >= 0 && !c->hidden && columnWidth(col) != c->width / TwipsPerPixel)
            setColumnWidth(col, c->width / TwipsPerPixel);
    }
    applyRowHeights();
    syncViewCurrent();
}

// ---- colours and font

QColor Grid::CellBackColor(int row, int col) const
{
    return m_model->backColor(row, col);
}

void Grid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    m_model->setColors(row1, col1, row2, col2, color, true);
}

QColor Grid::CellForeColor(int row, int col) const
{
    return m_model->foreColor(row, col);
}

void Grid::setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    m_model->setColors(row1, col1, row2, col2, color, false);
}

qreal Grid::FontSize() const
{
    return font().pointSizeF();
}

void Grid::setFontSize(qreal points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Grid::updateDefaultRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateDefaultRowHeight();
        applyRowHeights();
    } else if (event->type() == QEvent::PaletteChange) {
        m_model->fixedBack = palette().color(QPalette::Button);
        m_model->fixedText = palette().color(QPalette::Active, QPalette::ButtonText);
        viewport()->update();
    }
}

// ---- scrolling and searching

int Grid::TopRow() const
{
    const int v = rowAt(0);
    if (v < 0)
        return FixedRows();
    return std::max(gridRow(v), FixedRows());
}

void Grid::setTopRow(int row)
{
    if (row < headerRows() || row >= Rows() || Cols() == 0 || m_model->resetPending())
        return;
    executeDelayedItemsLayout();
    if (verticalScrollMode() != QAbstractItemView::ScrollPerItem) {
        scrollTo(m_model->index(viewRow(row), 0), QAbstractItemView::PositionAtTop);
        return;
    }
    // The scroll position counts the rows shown above the row.
    int position = viewRow(row);
    if (m_viewHasRowSizes) {
        position = 0;
        for (int v = 0; v < viewRow(row); ++v)
            position += QTableView::isRowHidden(v) ? 0 : 1;
    }
    // A row of the last page may go to the top as well, as the pickers'
    // paging expects; blank space shows below the last row then.
    m_topAllowance = position;
    updateGeometries();
    verticalScrollBar()->setValue(position);
}

void Grid::updateGeometries()
{
    QTableView::updateGeometries();
    // One more than the allowance: the view shows the last page whenever
    // the scroll bar stands at its maximum.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem && m_topAllowance > 0
        && m_topAllowance >= verticalScrollBar()->maximum())
        verticalScrollBar()->setMaximum(m_topAllowance + 1);
}

void Grid::ShowCell(int row, int col)
{
    if (row < headerRows() || row >= Rows() || col < 0 || col >= Cols() || m_model->resetPending())
        return;
    executeDelayedItemsLayout();
    scrollTo(m_model->index(viewRow(row), col), QAbstractItemView::EnsureVisible);
}

int Grid::FindRow(const QString& text, int firstRow, int col, bool wholeText, Qt::CaseSensitivity cs) const
{
    if (col < 0 || col >= Cols())
        return -1;
    for (int row = std::max(firstRow, 0); row < Rows(); ++row) {
        const QStringView cell = m_model->cell(row, col);
        if (wholeText ? cell.compare(text, cs) == 0 : cell.startsWith(text, cs))
            return row;
    }
    return -1;
}

void Grid::AutoSize(int firstCol, int lastCol)
{
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, Cols() - 1);
    if (firstCol > lastCol)
        return;
    const QFontMetrics metrics(font());
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    // Measuring every text of a long list would take seconds; the widest
    // candidates by character count (wide characters counting double) are
    // measured instead. One pass over the rows serves all columns.
    constexpr int Candidates = 8;
    using Candidate = std::pair<int, int>; // (units, row)
    const int cols = lastCol - firstCol + 1;
    std::vector<std::array<Candidate, Candidates>> best(static_cast<size_t>(cols));
    for (auto& list : best)
        list.fill({-1, -1});
    for (int row = headerRows(); row < Rows(); ++row) {
        for (int i = 0; i < cols; ++i) {
            const QStringView text = m_model->cell(row, firstCol + i);
            int units = 0;
            for (const QChar ch : text)
                units += ch.unicode() >= 0x2e80 ? 2 : 1;
            auto& list = best[size_t(i)];
            if (units > list.back().first) {
                list.back() = {units, row};
                std::sort(list.begin(), list.end(), std::greater<>());
            }
        }
    }
    for (int i = 0; i < cols; ++i) {
        const int col = firstCol + i;
        int pixels = 0;
        for (const auto& [units, row] : best[size_t(i)]) {
            if (row >= 0)
                pixels = std::max(pixels, metrics.horizontalAdvance(m_model->cell(row, col).toString()));
        }
        pixels += margin;
        if (headerRows() > 0)
            pixels = std::max(pixels, horizontalHeader()->sectionSizeHint(col));
        setColWidth(col, pixels * TwipsPerPixel);
    }
}

// ---- sorting

void Grid::sortRequested(int col, Qt::SortOrder order)
{
    if (col >= Cols())
        return;
    bool cancel = false;
    Q_EMIT beforeSort(col, &cancel);
    if (cancel) {
        // The title already shows the new order; put the old one back.
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->setSortIndicator(m_sortCol, m_sortOrder);
        horizontalHeader()->viewport()->update();
        return;
    }
    Sort(col, order);
    Q_EMIT afterSort(col);
}

void Grid::Sort(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= Cols())
        return;
    m_model->sortRows(col, order);
    m_sortCol = col;
    m_sortOrder = order;
    const QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->setSortIndicator(col, order);
}

// ---- editing and keys

void Grid::setEditable(bool on)
{
    m_editable = on;
    m_model->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_editable && index.isValid() && state() != QAbstractItemView::EditingState
        && (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger))
        && (m_model->flags(index) & Qt::ItemIsEditable)) {
        bool cancel = false;
        Q_EMIT beforeEdit(gridRow(index.row()), index.column(), &cancel);
        if (cancel)
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void Grid::commitData(QWidget* editor)
{
    const QModelIndex index = currentIndex();
    const QMetaProperty property = editor->metaObject()->userProperty();
    if (!index.isValid() || !property.isValid()) {
        QTableView::commitData(editor);
        return;
    }
    const int row = gridRow(index.row());
    const int col = index.column();
    const QString typed = property.read(editor).toString();
    QString text = typed;
    bool cancel = false;
    Q_EMIT validateEdit(row, col, &text, &cancel);
    if (cancel) {
        m_keepEditor = true;
        return;
    }
    if (text != typed)
        property.write(editor, text);
    QTableView::commitData(editor);
    Q_EMIT afterEdit(row, col);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_keepEditor) {
        // The text was refused: the cell stays in editing.
        m_keepEditor = false;
        editor->setFocus();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Q_EMIT keyPressed(event->key(), event->modifiers(), &handled);
    if (handled) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != QAbstractItemView::EditingState
        && isSignalConnected(QMetaMethod::fromSignal(&Grid::enterPressed))) {
        Q_EMIT enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- grid files

namespace {

constexpr QStringView FileMagic = u"MQ724-GRID";
constexpr int FileVersion = 1;

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::optional<QString> unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString colorText(const QColor& color)
{
    return color.isValid() ? color.name(QColor::HexArgb) : QString();
}

std::optional<int> toInt(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

bool Grid::saveGrid(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString out;
    auto flush = [&](bool force) {
        if (out.size() < (1 << 16) && !force)
            return true;
        const QByteArray bytes = out.toUtf8();
        out.clear();
        return file.write(bytes) == bytes.size();
    };
    out += FileMagic + u'\t' + QString::number(FileVersion) + u'\n';
    out += u"shape\t"_s + QString::number(Rows()) + u'\t' + QString::number(Cols()) + u'\t'
        + QString::number(FixedRows()) + u'\t' + QString::number(FixedCols()) + u'\n';
    for (int col = 0; col < Cols(); ++col) {
        const GridColumn* c = m_model->columnAt(col);
        out += u"col\t"_s + QString::number(col) + u'\t' + QString::number(ColWidth(col)) + u'\t'
            + QString::number(c->hidden ? 1 : 0) + u'\t' + QString::number(int(c->alignment)) + u'\t'
            + QString::number(int(c->fixedAlignment)) + u'\t' + QString::number(int(c->type)) + u'\t'
            + escaped(c->data) + u'\t' + escaped(c->format) + u'\n';
    }
    QString colors;
    for (int row = 0; row < Rows(); ++row) {
        const GridRow* r = m_model->rowAt(row);
        out += u"row\t"_s + QString::number(row) + u'\t' + QString::number(r->mark) + u'\t'
            + QString::number(r->height);
        for (int col = 0; col < r->cells.count(); ++col)
            out += u'\t' + escaped(r->cells.cell(col));
        out += u'\n';
        if (r->colors) {
            const size_t n = std::max(r->colors->back.size(), r->colors->fore.size());
            for (size_t col = 0; col < n; ++col) {
                const QColor back = col < r->colors->back.size() ? r->colors->back[col] : QColor();
                const QColor fore = col < r->colors->fore.size() ? r->colors->fore[col] : QColor();
                if (back.isValid() || fore.isValid())
                    colors += u"color\t"_s + QString::number(row) + u'\t' + QString::number(col) + u'\t'
                        + colorText(back) + u'\t' + colorText(fore) + u'\n';
            }
        }
        if (!flush(false))
            return false;
    }
    out += colors;
    out += u"end\t"_s + QString::number(Rows()) + u'\n';
    return flush(true) && file.commit();
}

bool Grid::loadGrid(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    // Everything is read and checked before the grid changes.
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    qsizetype at = 0;
    auto next = [&]() -> std::optional<QList<QStringView>> {
        if (at >= lines.size())
            return std::nullopt;
        return lines[at++].split(u'\t');
    };
    auto head = next();
    if (!head || head->size() != 2 || (*head)[0] != FileMagic || toInt((*head)[1]) != FileVersion)
        return false;
    auto shape = next();
    if (!shape || shape->size() != 5 || (*shape)[0] != u"shape")
        return false;
    const auto rows = toInt((*shape)[1]);
    const auto cols = toInt((*shape)[2]);
    const auto fixedRows = toInt((*shape)[3]);
    const auto fixedCols = toInt((*shape)[4]);
    if (!rows || !cols || !fixedRows || !fixedCols || *rows < 0 || *cols < 0 || *cols > MaxCols
        || *fixedRows < 0 || *fixedRows > *rows || *fixedCols < 0 || *fixedCols > *cols
        || *rows > lines.size())
        return false;

    std::vector<GridColumn> columns(static_cast<size_t>(*cols));
    for (int col = 0; col < *cols; ++col) {
        auto f = next();
        if (!f || f->size() != 9 || (*f)[0] != u"col" || toInt((*f)[1]) != col)
            return false;
        const auto width = toInt((*f)[2]);
        const auto hidden = toInt((*f)[3]);
        const auto alignment = toInt((*f)[4]);
        const auto fixedAlignment = toInt((*f)[5]);
        const auto type = toInt((*f)[6]);
        const auto data = unescaped((*f)[7]);
        const auto format = unescaped((*f)[8]);
        if (!width || !hidden || !alignment || !fixedAlignment || !type || !data || !format)
            return false;
        GridColumn& c = columns[size_t(col)];
        c.width = *width;
        c.hidden = *hidden != 0;
        c.alignment = Qt::Alignment(*alignment);
        c.fixedAlignment = Qt::Alignment(*fixedAlignment);
        c.type = DataType(*type);
        c.data = *data;
        c.format = *format;
    }

    std::vector<GridRow> gridRows(static_cast<size_t>(*rows));
    QVarLengthArray<QString, 64> cells;
    QVarLengthArray<QStringView, 64> views;
    for (int row = 0; row < *rows; ++row) {
        auto f = next();
        if (!f || f->size() < 4 || f->size() - 4 > *cols || (*f)[0] != u"row" || toInt((*f)[1]) != row)
            return false;
        const auto mark = toInt((*f)[2]);
        const auto height = toInt((*f)[3]);
        if (!mark || !height)
            return false;
        cells.clear();
        views.clear();
        for (qsizetype i = 4; i < f->size(); ++i) {
            auto cell = unescaped((*f)[i]);
            if (!cell)
                return false;
            cells.append(*cell);
        }
        for (const QString& cell : cells)
            views.append(cell);
        GridRow& r = gridRows[size_t(row)];
        r.cells = RowCells::fromCells(views.data(), int(views.size()));
        r.mark = *mark;
        r.height = *height;
    }

    for (;;) {
        auto f = next();
        if (!f)
            return false;
        if ((*f)[0] == u"end") {
            if (f->size() != 2 || toInt((*f)[1]) != *rows)
                return false;
            break;
        }
        if (f->size() != 5 || (*f)[0] != u"color")
            return false;
        const auto row = toInt((*f)[1]);
        const auto col = toInt((*f)[2]);
        if (!row || !col || *row < 0 || *row >= *rows || *col < 0 || *col >= *cols)
            return false;
        const QColor back = (*f)[3].isEmpty() ? QColor() : QColor::fromString((*f)[3]);
        const QColor fore = (*f)[4].isEmpty() ? QColor() : QColor::fromString((*f)[4]);
        if ((!(*f)[3].isEmpty() && !back.isValid()) || (!(*f)[4].isEmpty() && !fore.isValid()))
            return false;
        GridRow& r = gridRows[size_t(*row)];
        if (!r.colors)
            r.colors = std::make_unique<CellColors>();
        r.colors->back.resize(std::max(r.colors->back.size(), size_t(*col) + 1));
        r.colors->fore.resize(std::max(r.colors->fore.size(), size_t(*col) + 1));
        r.colors->back[size_t(*col)] = back;
        r.colors->fore[size_t(*col)] = fore;
    }

    {
        QScopedValueRollback guard(m_syncing, true);
        m_model->replaceAll(std::move(gridRows), std::move(columns), *fixedRows, *fixedCols);
    }
    clampCurrent();
    return true;
}

} // namespace platform
