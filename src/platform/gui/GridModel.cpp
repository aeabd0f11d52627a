#include "platform/gui/GridModel.h"

#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"

#include <QCollator>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <unicode/ucol.h>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace platform {
namespace {

// Cell texts are kept as UTF-8, the form both engines hand them over in:
// a long list then costs about what its database file holds, and loading
// it copies bytes instead of decoding them. A lone surrogate from a UTF-16
// text keeps its own three bytes, so every text comes back unit for unit.

qsizetype encodedSize(QStringView text)
{
    qsizetype size = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3; // a surrogate pair: 3 + 3 > 4, never short
    }
    return size;
}

// Writes text at out (encodedSize(text) bytes at most); returns the end.
char* encode(QStringView text, char* out)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    for (; p < end; ++p) {
        char32_t u = *p;
        if (u < 0x80) {
            *out++ = char(u);
            continue;
        }
        if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
            continue;
        }
        if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            u = QChar::surrogateToUcs4(char16_t(u), p[1]);
            ++p;
            *out++ = char(0xf0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3f));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
            continue;
        }
        *out++ = char(0xe0 | (u >> 12));
        *out++ = char(0x80 | ((u >> 6) & 0x3f));
        *out++ = char(0x80 | (u & 0x3f));
    }
    return out;
}

// Strict UTF-8 as the decoder of a QString reads it without replacing
// anything: no overlong forms, no surrogates, nothing past U+10FFFF.
bool wellFormed(QByteArrayView text)
{
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const uchar* end = p + text.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        quint64 word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0))
            p += 8;
        if (p == end)
            break;
        const uchar b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // The common case first: three bytes, as CJK text takes.
        if ((b & 0xf0) == 0xe0 && end - p >= 3 && (p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80) {
            if (b == 0xe0 ? p[1] < 0xa0 : b == 0xed && p[1] >= 0xa0)
                return false; // overlong, or a surrogate
            p += 3;
            continue;
        }
        int more = 0;
        char32_t min = 0;
        if (b >= 0xc2 && b <= 0xdf) {
            more = 1;
            min = 0x80;
        } else if (b >= 0xe0 && b <= 0xef) {
            more = 2;
            min = 0x800;
        } else if (b >= 0xf0 && b <= 0xf4) {
            more = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        char32_t u = b & (0x3f >> more);
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            u = (u << 6) | (p[i] & 0x3f);
        }
        if (u < min || u > 0x10ffff || (u >= 0xd800 && u <= 0xdfff))
            return false;
        p += more + 1;
    }
    return true;
}

// The stored bytes back in UTF-16, into out (replaced).
void decode(QByteArrayView bytes, QString* out)
{
    out->resize(bytes.size()); // never more units than bytes
    char16_t* to = reinterpret_cast<char16_t*>(out->data());
    char16_t* const start = to;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = p + bytes.size();
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *to++ = b;
            ++p;
        } else if (b < 0xe0 && p + 1 < end) {
            *to++ = char16_t(((b & 0x1f) << 6) | (p[1] & 0x3f));
            p += 2;
        } else if (b < 0xf0 && p + 2 < end) {
            *to++ = char16_t(((b & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
            p += 3;
        } else if (p + 3 < end) {
            const char32_t u = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3f) << 12)
                | (char32_t(p[2] & 0x3f) << 6) | char32_t(p[3] & 0x3f);
            *to++ = QChar::highSurrogate(u);
            *to++ = QChar::lowSurrogate(u);
            p += 4;
        } else {
            break; // never stored so
        }
    }
    out->truncate(to - start);
}

QString decoded(QByteArrayView bytes)
{
    QString text;
    decode(bytes, &text);
    return text;
}

// Display width units of a stored text, as Grid::AutoSize counts them: a
// UTF-16 unit from U+2E80 on counts double.
int widthUnits(QByteArrayView bytes)
{
    int units = 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = p + bytes.size();
    while (p < end) {
        const uchar b = *p;
        if (b < 0xe0) {
            units += 1;
            p += b < 0x80 ? 1 : 2;
        } else if (b < 0xf0) {
            const char32_t u = p + 2 < end ? ((b & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f) : 0;
            units += u >= 0x2e80 ? 2 : 1;
            p += 3;
        } else {
            units += 4; // two surrogates
            p += 4;
        }
    }
    return units;
}

// The cell texts of one row in a single allocation:
//   2 bytes       number of cells n; bit 15 set when offsets take 4 bytes
//   n offsets     where each cell's text ends
//   the texts     UTF-8, one separator byte between cells
// Cell i starts one byte after the end of cell i - 1. A row without any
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
        QVarLengthArray<QStringView, 64> pieces;
        qsizetype from = 0;
        for (;;) {
            const qsizetype tab = line.indexOf(u'\t', from);
            const qsizetype to = tab < 0 ? line.size() : tab;
            pieces.append(line.sliced(from, to - from));
            if (tab < 0 || pieces.size() == maxCells)
                break;
            from = tab + 1;
        }
        return fromCells(pieces.data(), int(pieces.size()));
    }

    static RowCells fromCells(const QStringView* texts, int n)
    {
        if (n <= 0)
            return {};
        qsizetype bound = n - 1;
        for (int i = 0; i < n; ++i)
            bound += encodedSize(texts[i]);
        if (bound == n - 1)
            return {};
        RowCells cells = allocate(n, bound);
        char* const start = cells.textStart();
        char* out = start;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                *out++ = '\t';
            out = encode(texts[i], out);
            cells.setEnd(i, out - start);
        }
        return cells;
    }

    // Cells in UTF-8 from an engine; malformed bytes read as a QString
    // reads them.
    static RowCells fromUtf8(const QByteArrayView* texts, int n)
    {
        if (n <= 0)
            return {};
        qsizetype used = n - 1;
        for (int i = 0; i < n; ++i)
            used += texts[i].size();
        if (used == n - 1)
            return {};
        for (int i = 0; i < n; ++i) {
            if (!wellFormed(texts[i]))
                return fromRepaired(texts, n);
        }
        return fromBytes(texts, n, used);
    }

    int count() const { return m_data ? header() & 0x7fff : 0; }
    // Where the row's cells are kept, for reading them in ahead of use.
    const void* address() const { return m_data.get(); }

    QByteArrayView bytes(int i) const
    {
        if (i < 0 || i >= count())
            return {};
        const qsizetype begin = i == 0 ? 0 : end(i - 1) + 1;
        return QByteArrayView(textStart() + begin, end(i) - begin);
    }

    // The same row with cell i replaced, keeping at least i + 1 cells.
    RowCells withCell(int i, QStringView text) const
    {
        const int n = std::max(count(), i + 1);
        QByteArray encoded(encodedSize(text), Qt::Uninitialized);
        encoded.truncate(encode(text, encoded.data()) - encoded.data());
        QVarLengthArray<QByteArrayView, 64> texts(n);
        qsizetype used = n - 1;
        for (int c = 0; c < n; ++c) {
            texts[c] = c == i ? QByteArrayView(encoded) : bytes(c);
            used += texts[c].size();
        }
        return used == n - 1 ? RowCells() : fromBytes(texts.data(), n, used);
    }

    RowCells truncated(int n) const
    {
        n = std::clamp(n, 0, count());
        QVarLengthArray<QByteArrayView, 64> texts(n);
        qsizetype used = n - 1;
        for (int c = 0; c < n; ++c) {
            texts[c] = bytes(c);
            used += texts[c].size();
        }
        return n == 0 || used == n - 1 ? RowCells() : fromBytes(texts.data(), n, used);
    }

private:
    static RowCells fromBytes(const QByteArrayView* texts, int n, qsizetype used)
    {
        RowCells cells = allocate(n, used);
        char* const start = cells.textStart();
        char* out = start;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                *out++ = '\t';
            // An empty view may carry a null pointer, which memcpy must not get.
            if (!texts[i].isEmpty())
                std::memcpy(out, texts[i].data(), size_t(texts[i].size()));
            out += texts[i].size();
            cells.setEnd(i, out - start);
        }
        return cells;
    }

    static RowCells fromRepaired(const QByteArrayView* texts, int n)
    {
        QVarLengthArray<QString, 64> strings(n);
        QVarLengthArray<QStringView, 64> views(n);
        for (int i = 0; i < n; ++i) {
            strings[i] = QString::fromUtf8(texts[i]);
            views[i] = strings[i];
        }
        return fromCells(views.data(), n);
    }

    static RowCells allocate(int n, qsizetype textSize)
    {
        const bool wide = textSize > 0xffff;
        const size_t headerSize = 2 + size_t(n) * (wide ? 4 : 2);
        RowCells cells;
        cells.m_data.reset(new char[headerSize + size_t(textSize)]);
        const quint16 first = quint16(n | (wide ? 0x8000 : 0));
        std::memcpy(cells.m_data.get(), &first, 2);
        return cells;
    }
    quint16 header() const
    {
        quint16 value;
        std::memcpy(&value, m_data.get(), 2);
        return value;
    }
    bool wide() const { return header() & 0x8000; }
    qsizetype end(int i) const
    {
        if (!wide()) {
            quint16 value;
            std::memcpy(&value, m_data.get() + 2 + 2 * i, 2);
            return value;
        }
        quint32 value;
        std::memcpy(&value, m_data.get() + 2 + 4 * i, 4);
        return value;
    }
    void setEnd(int i, qsizetype value)
    {
        if (!wide()) {
            const quint16 v = quint16(value);
            std::memcpy(m_data.get() + 2 + 2 * i, &v, 2);
        } else {
            const quint32 v = quint32(value);
            std::memcpy(m_data.get() + 2 + 4 * i, &v, 4);
        }
    }
    const char* textStart() const { return m_data.get() + 2 + count() * (wide() ? 4 : 2); }
    char* textStart() { return m_data.get() + 2 + count() * (wide() ? 4 : 2); }

    std::unique_ptr<char[]> m_data;
};

// Colours given to single cells; few rows have any.
struct CellColors
{
    std::vector<QColor> back;
    std::vector<QColor> fore;
};

Qt::Alignment withVertical(Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

} // namespace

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

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_rows.resize(2);
    m_columns.resize(2);
}

GridModel::~GridModel() = default;

// A change the view learns of as one model reset: at once, or joined to
// the reset that waits for Redraw while it is off.
template<typename Change> void GridModel::resetting(Change&& change)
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

void GridModel::cellChanged(int row1, int col1, int row2, int col2)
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

// The display of one column changed (alignment, format).
void GridModel::columnChanged(int col)
{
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
    return decoded(storedRow(row).cells.bytes(col));
}

int GridModel::cellWidthUnits(int row, int col) const
{
    return widthUnits(storedRow(row).cells.bytes(col));
}

QString GridModel::displayText(int row, int col) const
{
    const QString& format = storedColumn(col).format;
    if (!format.isEmpty() && !isFixed(row, col))
        return formatNumber(cell(row, col), format);
    return cell(row, col);
}

int GridModel::cellCount(int row) const
{
    return storedRow(row).cells.count();
}

int GridModel::colWidth(int col) const
{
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
    return rowSized(row) && storedRow(row).height < TwipsPerPixel;
}

QColor GridModel::backColor(int row, int col) const
{
    const CellColors* colors = storedRow(row).colors.get();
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
    if (orientation != Qt::Horizontal || section < 0 || section >= cols() || m_fixedRows == 0)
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
    setText(index.row() + headerRows(), index.column(), value.toString());
    return true;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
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
    if (m_redraw && rowCount() > 0 && cols() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cols() - 1), {});
}

void GridModel::setRedraw(bool on)
{
    m_redraw = on;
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
    dropSortRanks();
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

void GridModel::setCols(int n)
{
    n = std::clamp(n, 0, MaxCols);
    if (n == cols())
        return;
    dropSortRanks();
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

// Fixed rows or columns: the grid grows to hold them.
template<typename Parts> void GridModel::setFixed(int& fixed, Parts& parts, int n)
{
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
    if (!r || col < 0 || col >= cols()
        || (r->cells.bytes(col).size() == encodedSize(text) && cell(row, col) == text))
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
    r->cells = RowCells::fromCells(texts.data(), int(std::min(texts.size(), size_t(cols()))));
    dropSortRanks();
    if (cols() > 0)
        cellChanged(row, 0, row, cols() - 1);
}

void GridModel::insertLine(int row, QStringView line)
{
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
    r.cells = RowCells::fromUtf8(texts.data(), int(std::min(texts.size(), size_t(cols()))));
    insertDataRow(row, std::move(r));
}

void GridModel::insertDataRow(int row, GridRow&& r)
{
    row = std::clamp(row, m_fixedRows, rows());
    dropSortRanks();
    // Appending while Redraw is off (the loaders' path) joins the pending
    // reset instead of signalling each row.
    if (!m_redraw) {
        resetting([&] { m_rows.insert(m_rows.begin() + row, std::move(r)); });
        return;
    }
    const int v = row - headerRows();
    beginInsertRows({}, v, v);
    m_rows.insert(m_rows.begin() + row, std::move(r));
    endInsertRows();
}

void GridModel::removeDataRow(int row)
{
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
        row.cells = RowCells();
        row.colors.reset();
    }
    allChanged();
}

void GridModel::setColWidth(int col, int twips)
{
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

// Empty cells, then numbers, then texts: a total order even when a column
// mixes numbers and words. Equal cells share a rank, so sorting by ranks
// gives what sorting by the cells gives. Each distinct text gets one
// collation key, and the keys go once the ranks are known.
namespace {

// The sort's large temporaries come straight from the system and go back
// to it: through malloc they would stay with the process after the sort.
template<typename T> struct PageAllocator
{
    using value_type = T;
    PageAllocator() = default;
    template<typename U> PageAllocator(const PageAllocator<U>&) { }
    T* allocate(size_t n)
    {
#ifdef Q_OS_UNIX
        void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(p);
#else
        return std::allocator<T>().allocate(n);
#endif
    }
    void deallocate(T* p, size_t n)
    {
#ifdef Q_OS_UNIX
        munmap(p, n * sizeof(T));
#else
        std::allocator<T>().deallocate(p, n);
#endif
    }
    template<typename U> bool operator==(const PageAllocator<U>&) const
    {
        return true;
    }
};
template<typename T> using PageVector = std::vector<T, PageAllocator<T>>;

// Runs part(from, to, helper) over [0, n): a long range is split, its second
// half done on a thread of its own (helper true). A half the helper could
// not do (part gives false) is done on the calling thread afterwards.
template<typename Part> void overTwoCores(size_t n, Part&& part)
{
    if (n < 20000 || std::thread::hardware_concurrency() < 2) {
        part(size_t(0), n, false);
        return;
    }
    const size_t half = n / 2;
    bool helped = false;
    std::thread helper([&] { helped = part(half, n, true); });
    part(size_t(0), half, false);
    helper.join();
    if (!helped)
        part(half, n, false);
}

// Asks for memory about to be read; a hint only.
inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// The list's collation: Traditional Chinese (Taiwan), letter case
// ignored, set up as QCollator sets up ICU for that locale. Its sort keys
// are bytes that compare as the texts do, written into one arena.
class SortKeys
{
public:
    SortKeys()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("zh_TW", &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        if (U_FAILURE(status)) {
            ucol_close(m_collator);
            m_collator = nullptr;
        }
    }
    ~SortKeys()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    Q_DISABLE_COPY_MOVE(SortKeys)

    bool usable() const { return m_collator != nullptr; }

    // Appends the key of text to arena; returns its size.
    qsizetype append(QStringView text, std::vector<uint8_t>& arena) const
    {
        const qsizetype at = qsizetype(arena.size());
        qsizetype room = std::max<qsizetype>(32, 4 * text.size() + 16);
        for (;;) {
            arena.resize(size_t(at + room));
            const int32_t size = ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(text.utf16()),
                int32_t(text.size()), arena.data() + at, int32_t(room));
            if (size <= room) {
                arena.resize(size_t(at + size));
                return size;
            }
            room = size;
        }
    }

private:
    UCollator* m_collator = nullptr;
};

// Ranks of distinct texts in collation order, numbered on from next.
template<typename Text> PageVector<int> textRanks(size_t n, Text&& textAt, int& next)
{
    PageVector<int> rank(n);
    if (n == 0)
        return rank;
    const SortKeys keys;
    if (!keys.usable()) {
        // Without the engine's keys: the same order through QCollator.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        auto less = [&](int a, int b) {
            return collator.compare(decoded(textAt(size_t(a))), decoded(textAt(size_t(b)))) < 0;
        };
        std::sort(order.begin(), order.end(), less);
        for (size_t i = 0; i < n; ++i) {
            if (i == 0 || less(order[i - 1], order[i]))
                ++next;
            rank[size_t(order[i])] = next;
        }
        return rank;
    }

    // Entries keep the first 24 bytes of each key: most texts differ
    // there. Texts that share them get their whole keys, run by run, so
    // the keys never all exist at once.
    constexpr int Words = 3;
    constexpr int Prefix = 8 * Words;
    struct Entry
    {
        std::array<quint64, Words> prefix;
        int size; // of the whole key
        int text;
    };
    PageVector<Entry> entries(n);
    auto fill = [&](const SortKeys& with, size_t from, size_t to) {
        std::vector<uint8_t> key;
        QString text;
        for (size_t i = from; i < to; ++i) {
            decode(textAt(i), &text);
            key.clear();
            const qsizetype size = with.append(text, key);
            std::array<quint64, Words> prefix {};
            for (int b = 0; b < Prefix; ++b)
                prefix[size_t(b / 8)] = (prefix[size_t(b / 8)] << 8) | (b < size ? key[size_t(b)] : 0);
            entries[i] = {prefix, int(size), int(i)};
        }
    };
    // The keys are most of a first sort's time: a long column shares them
    // out over a second core, with a collator of its own.
    overTwoCores(n, [&](size_t from, size_t to, bool helper) {
        if (!helper) {
            fill(keys, from, to);
            return true;
        }
        const SortKeys own;
        if (own.usable())
            fill(own, from, to);
        return own.usable();
    });
    QString buffer;
    auto prefixLess = [](const Entry& a, const Entry& b) { return a.prefix < b.prefix; };
    std::sort(entries.begin(), entries.end(), prefixLess);

    std::vector<uint8_t> arena;
    std::vector<std::pair<qsizetype, qsizetype>> spans; // of each run member's key in arena
    std::vector<int> order;
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        while (end < n && !prefixLess(entries[begin], entries[end]))
            ++end;
        // A key ends with a zero byte, so a key of Prefix bytes or fewer is
        // whole in its entry: equal prefixes of such keys are equal keys.
        bool whole = true;
        for (size_t i = begin; i < end; ++i)
            whole = whole && entries[i].size <= Prefix;
        if (end - begin == 1 || whole) {
            ++next;
            for (size_t i = begin; i < end; ++i)
                rank[size_t(entries[i].text)] = next;
            begin = end;
            continue;
        }
        arena.clear();
        spans.clear();
        order.clear();
        for (size_t i = begin; i < end; ++i) {
            decode(textAt(size_t(entries[i].text)), &buffer);
            const qsizetype at = qsizetype(arena.size());
            spans.emplace_back(at, keys.append(buffer, arena));
            order.push_back(int(i - begin));
        }
        auto compare = [&](int a, int b) {
            const auto [aAt, aSize] = spans[size_t(a)];
            const auto [bAt, bSize] = spans[size_t(b)];
            const int c = std::memcmp(arena.data() + aAt, arena.data() + bAt, size_t(std::min(aSize, bSize)));
            return c != 0 ? c : aSize == bSize ? 0 : aSize < bSize ? -1 : 1;
        };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
        for (size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || compare(order[k - 1], order[k]) < 0)
                ++next;
            rank[size_t(entries[begin + size_t(order[k])].text)] = next;
        }
        begin = end;
    }
    return rank;
}

} // namespace

std::vector<int> GridModel::columnRanks(int col) const
{
    const int first = m_fixedRows;
    const int n = rows() - first;
    auto stored = [&](int i) { return storedRow(first + i).cells.bytes(col); };
    // Ranks from 1 up; while they are built a text cell holds -1 - the
    // number of its distinct text.
    std::vector<int> rank(size_t(n), 0);
    PageVector<std::pair<double, int>> numbers;
    PageVector<int> texts; // a row holding each distinct text
    {
        // Each cell read once: empty, a number, or a text with its hash.
        // The reads wait on memory more than they compute, so rows are
        // fetched a few ahead, and a long column is read on two cores.
        enum Kind : uint8_t { Empty, Number, Text };
        PageVector<Kind> kinds(static_cast<size_t>(n));
        PageVector<size_t> hashes(static_cast<size_t>(n));
        PageVector<std::pair<double, int>> secondHalf;
        overTwoCores(size_t(n), [&](size_t begin, size_t end, bool helper) {
            PageVector<std::pair<double, int>>& found = helper ? secondHalf : numbers;
            constexpr int Ahead = 8;
            const int to = int(end);
            QString text;
            for (int i = int(begin); i < to; ++i) {
                if (i + Ahead < to)
                    prefetch(storedRow(first + i + Ahead).cells.address());
                const QByteArrayView bytes = stored(i);
                double value = 0;
                if (bytes.isEmpty()) {
                    kinds[size_t(i)] = Empty;
                    continue;
                }
                decode(bytes, &text);
                if (readNumber(text, &value)) {
                    kinds[size_t(i)] = Number;
                    found.emplace_back(value, i);
                    continue;
                }
                kinds[size_t(i)] = Text;
                hashes[size_t(i)] = qHash(bytes);
            }
            return true;
        });
        numbers.insert(numbers.end(), secondHalf.begin(), secondHalf.end());

        // Open addressing: a slot holds a distinct text's number and part of
        // its hash, so that rows' bytes are compared only when hashes agree.
        struct Slot
        {
            int text = -1;
            quint32 tag = 0;
        };
        size_t capacity = 16;
        while (capacity < size_t(n) * 2)
            capacity *= 2;
        const size_t mask = capacity - 1;
        PageVector<Slot> table(capacity);
        constexpr int Ahead = 16;
        for (int i = 0; i < n; ++i) {
            if (i + Ahead < n && kinds[size_t(i + Ahead)] == Text)
                prefetch(&table[hashes[size_t(i + Ahead)] & mask]);
            if (kinds[size_t(i)] != Text)
                continue;
            const size_t hash = hashes[size_t(i)];
            const auto tag = quint32(quint64(hash) >> 32) ^ quint32(hash);
            size_t slot = hash & mask;
            QByteArrayView bytes;
            while (table[slot].text >= 0) {
                if (table[slot].tag == tag) {
                    if (bytes.isNull())
                        bytes = stored(i);
                    if (stored(texts[size_t(table[slot].text)]) == bytes)
                        break;
                }
                slot = (slot + 1) & mask;
            }
            if (table[slot].text < 0) {
                table[slot] = {int(texts.size()), tag};
                texts.push_back(i);
            }
            rank[size_t(i)] = -1 - table[slot].text;
        }
    }

    std::sort(numbers.begin(), numbers.end());
    int next = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i == 0 || numbers[i - 1].first < numbers[i].first)
            ++next;
        rank[size_t(numbers[i].second)] = next;
    }
    numbers = {};

    const PageVector<int> textRank = textRanks(
        texts.size(), [&](size_t k) { return stored(texts[k]); }, next);
    for (int& r : rank) {
        if (r < 0)
            r = textRank[size_t(-1 - r)];
    }
    return rank;
}

void GridModel::dropSortRanks()
{
    m_sortRanks.clear();
    m_sortedColumns.clear();
}

void GridModel::sortRows(int col, Qt::SortOrder order)
{
    const int first = m_fixedRows;
    const int n = rows() - first;
    if (n < 2 || col < 0 || col >= cols())
        return;
    if (m_sortRanks.size() < size_t(cols()))
        m_sortRanks.resize(size_t(cols()));
    if (m_sortRanks[size_t(col)].size() != size_t(n)) {
        // A few columns are kept; the one sorted longest ago makes room.
        int kept = 0;
        for (const std::vector<int>& ranks : m_sortRanks)
            kept += ranks.empty() ? 0 : 1;
        if (kept >= KeptSortColumns && !m_sortedColumns.empty()) {
            m_sortRanks[size_t(m_sortedColumns.front())] = {};
            m_sortedColumns.erase(m_sortedColumns.begin());
        }
        m_sortRanks[size_t(col)] = columnRanks(col);
    }
    m_sortedColumns.erase(
        std::remove(m_sortedColumns.begin(), m_sortedColumns.end(), col), m_sortedColumns.end());
    m_sortedColumns.push_back(col);
    const std::vector<int>& rank = m_sortRanks[size_t(col)];
    // Rank and row number in one word: equal cells keep their order.
    PageVector<int> permutation(static_cast<size_t>(n));
    {
        PageVector<quint64> keyed(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int r = order == Qt::AscendingOrder ? rank[size_t(i)] : INT_MAX - rank[size_t(i)];
            keyed[size_t(i)] = (quint64(quint32(r)) << 32) | quint32(i);
        }
        std::sort(keyed.begin(), keyed.end());
        for (int i = 0; i < n; ++i)
            permutation[size_t(i)] = int(keyed[size_t(i)] & 0xffffffffU);
    }
    // The kept ranks move with their rows.
    PageVector<int> moved(static_cast<size_t>(n));
    for (std::vector<int>& ranks : m_sortRanks) {
        if (ranks.size() != size_t(n))
            continue;
        for (int i = 0; i < n; ++i)
            moved[size_t(i)] = ranks[size_t(permutation[size_t(i)])];
        std::copy(moved.begin(), moved.end(), ranks.begin());
    }
    // Rows move along the permutation's cycles, without a second row list;
    // a placed position is marked in the permutation itself.
    resetting([&] {
        for (int start = 0; start < n; ++start) {
            if (permutation[size_t(start)] < 0)
                continue;
            GridRow held = std::move(m_rows[size_t(first + start)]);
            int at = start;
            for (;;) {
                const int from = permutation[size_t(at)];
                permutation[size_t(at)] = -1;
                if (from == start) {
                    m_rows[size_t(first + at)] = std::move(held);
                    break;
                }
                m_rows[size_t(first + at)] = std::move(m_rows[size_t(first + from)]);
                at = from;
            }
        }
    });
}

void GridModel::swapContents(GridModel& other)
{
    dropSortRanks();
    other.dropSortRanks();
    resetting([&] {
        std::swap(m_rows, other.m_rows);
        std::swap(m_columns, other.m_columns);
        std::swap(m_fixedRows, other.m_fixedRows);
        std::swap(m_fixedCols, other.m_fixedCols);
    });
}

} // namespace platform
