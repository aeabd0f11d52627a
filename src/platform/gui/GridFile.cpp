/*
 * Writes a GridModel as tab-separated UTF-8 text and reads it back. The lines come in this order:
 * a tag line with the format version, a shape line, one col line per column, one row line per row,
 * then color lines and an end line repeating the row count. Text fields pass through escaped() on
 * writing and unescaped() on reading, so a tab, newline, carriage return or backslash inside a
 * field never breaks the line structure. Reading goes through LineReader, which hands out lines in
 * order and keeps the reason for the first failure. readGrid fills a fresh model, which
 * readGridFile swaps in only when every line checks out.
 */
#include "platform/gui/GridFile.h"

#include "platform/gui/GridModel.h"

#include <QFile>
#include <QSaveFile>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// The first field of the first line; a file is refused unless both it and the version match.
constexpr QStringView FileMagic = u"MQ724-GRID";
constexpr int FileVersion = 1;

// The characters a field cannot hold as they are, and the letter that
// follows the backslash in their place.
constexpr std::array<std::pair<char16_t, char16_t>, 4> Escapes {
    {{u'\\', u'\\'}, {u'\t', u't'}, {u'\n', u'n'}, {u'\r', u'r'}}};

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const auto it = std::find_if(
            Escapes.begin(), Escapes.end(), [ch](const auto& escape) { return escape.first == ch; });
        // Other characters pass unchanged. For example, a field holding a, tab, b is written as a,
        // backslash, t, b.
        if (it == Escapes.end())
            out += ch;
        else
            out += QChar(u'\\') + QChar(it->second);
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
        // A backslash at the very end, or one followed by a letter not in Escapes, makes the whole
        // field unreadable.
        if (++i >= text.size())
            return std::nullopt;
        const QChar code = text[i];
        const auto it = std::find_if(
            Escapes.begin(), Escapes.end(), [code](const auto& escape) { return escape.second == code; });
        if (it == Escapes.end())
            return std::nullopt;
        out += QChar(it->first);
    }
    return out;
}

QString colorText(const QColor& color)
{
    // Gives #AARRGGBB for a colour and an empty field for none; toColor reads both back.
    return color.isValid() ? color.name(QColor::HexArgb) : QString();
}

std::optional<int> toInt(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The fields first .. first + N - 1 as numbers, when every one is a number.
template<size_t N> std::optional<std::array<int, N>> toInts(const QList<QStringView>& f, qsizetype first)
{
    std::array<int, N> values {};
    for (size_t i = 0; i < N; ++i) {
        // QList::value gives an empty view past the end, which toInt refuses, so a line with too
        // few fields fails here instead of reading out of range.
        const auto value = toInt(f.value(first + qsizetype(i)));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

std::optional<QColor> toColor(QStringView text)
{
    // An empty field stands for no colour and is accepted; text that names no colour is refused.
    if (text.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(text);
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

// The lines of a grid file as fields, one line after the other; the first
// failure gives the reason, naming the line.
class LineReader
{
public:
    // Splits at '\n' only, which is how writeGridFile ends each line.
    LineReader(QStringView text, const QString& path)
        : m_lines(text.split(u'\n'))
        , m_path(path)
    { }

    // This count includes the empty piece after the final line end.
    qsizetype lineCount() const { return m_lines.size(); }

    // None when the text ends before.
    std::optional<QList<QStringView>> next()
    {
        // The empty piece after the last line end is no line of its own.
        if (m_at >= m_lines.size() || (m_at == m_lines.size() - 1 && m_lines[m_at].isEmpty())) {
            // m_at is the number of lines handed out so far.
            fail(u"Grid file cut short after line "_s + QString::number(m_at));
            return std::nullopt;
        }
        // After the increment, m_at is the 1-based number of this line, which damaged() reports.
        return m_lines[m_at++].split(u'\t');
    }

    // The next line through parse(fields); false when the text ends before
    // or parse refuses the line.
    template<typename Parse> bool read(Parse&& parse)
    {
        const auto fields = next();
        // A refused line records its number through damaged(), which also gives false.
        return fields && (parse(*fields) || damaged());
    }

    // The line read last is not what it should be.
    bool damaged() { return fail(u"Grid file damaged at line "_s + QString::number(m_at)); }

    bool fail(const QString& reason)
    {
        // Always gives false, so callers can return it directly.
        m_reason = reason + u": "_s + m_path;
        return false;
    }

    const QString& reason() const { return m_reason; }

private:
    QList<QStringView> m_lines;
    QString m_path;
    QString m_reason;
    qsizetype m_at = 0;
};

// A line "col" into column col of the model.
bool readColumn(const QList<QStringView>& f, int col, GridModel& model)
{
    // A col line has nine fields: tag, column number, width, hidden, alignment, title alignment,
    // data type, then the escaped data and format. The number must be the expected one, so columns
    // must come in order with none missing.
    if (f.size() != 9 || f[0] != u"col" || toInt(f[1]) != col)
        return false;
    const auto numbers = toInts<5>(f, 2);
    const auto data = unescaped(f[7]);
    const auto format = unescaped(f[8]);
    if (!numbers || !data || !format)
        return false;
    const auto [width, hidden, alignment, fixedAlignment, type] = *numbers;
    model.setColWidth(col, width);
    model.setColHidden(col, hidden != 0);
    model.setColAlignment(col, Qt::Alignment(alignment));
    if (fixedAlignment != 0) // none: the title follows the column
        model.setFixedAlignment(col, Qt::Alignment(fixedAlignment));
    model.setColDataType(col, DataType(type));
    model.setColData(col, *data);
    model.setColFormat(col, *format);
    return true;
}

// A line "row" into row of the model.
bool readRow(const QList<QStringView>& f, int row, GridModel& model)
{
    // A row line holds the tag, row number, mark and height, then at most cols() cells; fewer
    // cells than columns are accepted.
    if (f.size() < 4 || f.size() - 4 > model.cols() || f[0] != u"row" || toInt(f[1]) != row)
        return false;
    const auto numbers = toInts<2>(f, 2);
    if (!numbers)
        return false;
    QVarLengthArray<QString, 64> cells;
    for (qsizetype i = 4; i < f.size(); ++i) {
        auto cell = unescaped(f[i]);
        if (!cell)
            return false;
        cells.append(*cell);
    }
    QVarLengthArray<QStringView, 64> views;
    for (const QString& cell : cells)
        views.append(cell);
    // The row's texts go in as one span of views into cells.
    model.setRowTexts(row, std::span<const QStringView>(views.data(), size_t(views.size())));
    const auto [mark, height] = *numbers;
    model.setRowMark(row, mark);
    // The height is passed on as written, -1 included.
    model.setRowHeight(row, height);
    return true;
}

// A line "color" into the model.
bool readColor(const QList<QStringView>& f, GridModel& model)
{
    // A color line has five fields: tag, row, column, background and foreground.
    if (f.size() != 5 || f[0] != u"color")
        return false;
    const auto cell = toInts<2>(f, 1);
    // The cell must lie inside the shape already set, so a color line never grows the model.
    if (!cell || (*cell)[0] < 0 || (*cell)[0] >= model.rows() || (*cell)[1] < 0 || (*cell)[1] >= model.cols())
        return false;
    const auto [row, col] = *cell;
    const auto back = toColor(f[3]);
    const auto fore = toColor(f[4]);
    if (!back || !fore)
        return false;
    // Each colour is set over a one-cell range; the last argument tells the two calls apart, in
    // the order the writer lists the colours.
    model.setColors(row, col, row, col, *back, true);
    model.setColors(row, col, row, col, *fore, false);
    return true;
}

// A line "shape": the counts, checked against each other.
std::optional<std::array<int, 4>> readShape(const QList<QStringView>& f)
{
    if (f.size() != 5 || f[0] != u"shape")
        return std::nullopt;
    const auto shape = toInts<4>(f, 1);
    if (!shape)
        return std::nullopt;
    const auto [rows, cols, fixedRows, fixedCols] = *shape;
    // Fixed rows and columns cannot exceed the counts, and columns are capped at MaxCols.
    if (rows < 0 || cols < 0 || cols > GridModel::MaxCols || fixedRows < 0 || fixedRows > rows
        || fixedCols < 0 || fixedCols > cols)
        return std::nullopt;
    return shape;
}

bool readGrid(LineReader& lines, GridModel& model)
{
    auto head = lines.next();
    // The first line must be exactly the tag and the version this code writes.
    if (!head || head->size() != 2 || (*head)[0] != FileMagic || toInt((*head)[1]) != FileVersion)
        return lines.fail(u"Not a grid file"_s);
    std::optional<std::array<int, 4>> shape;
    if (!lines.read([&](const QList<QStringView>& f) { return (shape = readShape(f)).has_value(); }))
        return false;
    // Named one by one: clang before 16 cannot capture structured bindings.
    const int rows = (*shape)[0];
    const int cols = (*shape)[1];
    const int fixedRows = (*shape)[2];
    const int fixedCols = (*shape)[3];
    // The rows are made only for a count the file can hold.
    if (rows > lines.lineCount())
        return lines.fail(u"Grid file cut short: "_s + QString::number(rows) + u" rows announced"_s);
    // The shape is set before any column, row or color line, since readRow checks cols() and
    // readColor checks both counts.
    model.setRows(rows);
    model.setCols(cols);
    model.setFixedRows(fixedRows);
    model.setFixedCols(fixedCols);

    // Columns come before rows, in the order writeGridFile emits them.
    for (int col = 0; col < cols; ++col) {
        if (!lines.read([&](const QList<QStringView>& f) { return readColumn(f, col, model); }))
            return false;
    }
    for (int row = 0; row < rows; ++row) {
        if (!lines.read([&](const QList<QStringView>& f) { return readRow(f, row, model); }))
            return false;
    }
    // Coloured cells up to the end line.
    for (bool end = false; !end;) {
        const bool read = lines.read([&](const QList<QStringView>& f) {
            // split always gives at least one field, so f[0] exists. The end line must repeat the
            // row count, and lines after it are not read.
            end = f[0] == u"end";
            return end ? f.size() == 2 && toInt(f[1]) == rows : readColor(f, model);
        });
        if (!read)
            return false;
    }
    return true;
}

} // namespace

bool writeGridFile(const GridModel& model, const QString& path)
{
    // QSaveFile replaces path only on commit; an early return leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString out;
    auto flush = [&](bool force) {
        // The buffer is written out once it reaches 65536 characters, or when forced at the end; a
        // short write fails.
        if (out.size() < (1 << 16) && !force)
            return true;
        const QByteArray bytes = out.toUtf8();
        out.clear();
        return file.write(bytes) == bytes.size();
    };
    const int rows = model.rows();
    const int cols = model.cols();
    out += FileMagic + u'\t' + QString::number(FileVersion) + u'\n';
    out += u"shape\t"_s + QString::number(rows) + u'\t' + QString::number(cols) + u'\t'
        + QString::number(model.fixedRows()) + u'\t' + QString::number(model.fixedCols()) + u'\n';
    for (int col = 0; col < cols; ++col) {
        out += u"col\t"_s + QString::number(col) + u'\t' + QString::number(model.colWidth(col)) + u'\t'
            + QString::number(model.colHidden(col) ? 1 : 0) + u'\t'
            + QString::number(int(model.colAlignment(col))) + u'\t'
            + QString::number(int(model.fixedAlignment(col))) + u'\t'
            + QString::number(int(model.colDataType(col))) + u'\t' + escaped(model.colData(col)) + u'\t'
            + escaped(model.colFormat(col)) + u'\n';
    }
    // Colour lines are gathered apart and follow every row line, because readGrid reads colours
    // only after all rows are in place.
    QString colors;
    for (int row = 0; row < rows; ++row) {
        out += u"row\t"_s + QString::number(row) + u'\t' + QString::number(model.rowMark(row)) + u'\t'
            + QString::number(model.rowSized(row) ? model.rowHeight(row) : -1);
        // Only the cells the row holds are written, which may be fewer than cols().
        for (int col = 0; col < model.cellCount(row); ++col)
            out += u'\t' + escaped(model.cell(row, col));
        out += u'\n';
        // hasCellColors lets rows without colours skip the per-column scan.
        for (int col = 0; col < cols && model.hasCellColors(row); ++col) {
            const QColor back = model.backColor(row, col);
            const QColor fore = model.foreColor(row, col);
            // A cell with neither colour gets no line.
            if (back.isValid() || fore.isValid())
                colors += u"color\t"_s + QString::number(row) + u'\t' + QString::number(col) + u'\t'
                    + colorText(back) + u'\t' + colorText(fore) + u'\n';
        }
        // Flushing after each row keeps the buffer near 65536 characters however large the grid
        // is.
        if (!flush(false))
            return false;
    }
    out += colors;
    out += u"end\t"_s + QString::number(rows) + u'\n';
    // Commit runs only after the final flush has succeeded.
    return flush(true) && file.commit();
}

bool readGridFile(const QString& path, GridModel& model, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = u"Grid file cannot be opened ("_s + file.errorString() + u"): "_s + path;
        return false;
    }
    // The whole file is read and decoded at once, before any parsing.
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    LineReader lines(text, path);
    // The caller's model changes only through the swap after readGrid succeeds.
    GridModel read;
    if (!readGrid(lines, read)) {
        if (reason)
            *reason = lines.reason();
        return false;
    }
    model.swapContents(read);
    return true;
}

} // namespace platform
