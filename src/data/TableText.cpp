/*
 * Moves table contents between the database and Big5 text files with CR LF line ends. DumpTable
 * writes tab-joined lines. SaveRST2CSV writes comma-separated SQL literals under a line of names.
 * LoadTextToDB reads such a file back: fileText checks and decodes it, readRecords splits it into
 * fields, fieldValue types each value, and the rows are inserted as bound parameters under one
 * transaction guard. Each writer builds its whole output in memory and hands it to writeWhole in
 * one call, so a row refused by strictCodePage leaves the file untouched. Errors are raised
 * through platform::raise, and each public function runs its work inside Reported.
 */
#include "data/TableText.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "platform/CodePage.h"
#include "util/DateFormats.h"
#include "util/SqlText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

using namespace Qt::StringLiterals;
using platform::DataType;

namespace {

const QString CrLf = u"\r\n"_s;
// Longer records are refused rather than read: no column of the suite holds
// that much, and a file of them is not one of ours.
constexpr qsizetype MaxRecordChars = 65536;

// Being noreturn lets callers such as fieldValue end on a refuse call without a return statement.
[[noreturn]] void refuse(const QString& text)
{
    platform::raise(platform::ErrInvalidCall, text);
}

// The code-page bytes of the text; a character Big5 lacks would turn into
// '?' on disk, so it stops the write instead.
QByteArray strictCodePage(const QString& text, int line)
{
    // A round trip through the code page reveals any lost character. The line number is 0 for the
    // names line and counts from 1 for records.
    const QByteArray bytes = platform::toCodePage(text);
    if (platform::fromCodePage(bytes) != text)
        refuse(u"第 %1 筆資料含有 Big5 無法表示的字元, 檔案未寫入"_s.arg(line));
    return bytes;
}

void writeWhole(const QString& path, const QByteArray& bytes, bool append)
{
    // A replacing write goes through QSaveFile, so the old file stays as it was unless commit
    // succeeds.
    if (!append) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            platform::raise(platform::ErrPathNotFound, u"無法寫入檔案: "_s + path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        platform::raise(platform::ErrPathNotFound, u"無法寫入檔案: "_s + path);
    // An appending write cannot use QSaveFile, so the prior size is remembered and the file is cut
    // back to it when the write or flush fails.
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.resize(before); // nothing half-written stays behind
        platform::raise(platform::ErrPathNotFound, u"無法寫入檔案: "_s + path);
    }
}

// Backslash is escaped as well, so an escape in the output is never ambiguous. A real tab becomes
// \t, while a literal backslash followed by t becomes \\t.
QString dumpEscaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += u"\\\\"_s;
            break;
        case '\t':
            out += u"\\t"_s;
            break;
        case '\n':
            out += u"\\n"_s;
            break;
        case '\r':
            out += u"\\r"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Apostrophes are doubled, so it's becomes 'it''s'.
QString exactLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'\'', u"''"_s);
    return u'\'' + doubled + u'\'';
}

// Other programs of the suite read every date kind in one form, a date
// without time included; nullopt for a value that is no date.
std::optional<QString> stampText(const QVariant& value)
{
    // The choice goes by the value's runtime type, not the column type. A QDate gets " 00:00:00"
    // so that both kinds share the same 19-character form.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy/MM/dd HH:mm:ss"_s);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy/MM/dd"_s) + u" 00:00:00"_s;
    default:
        return std::nullopt;
    }
}

bool isNumberText(const QString& text)
{
    // Matches 12, -3.5, 5., .5 and 1e10; rejects 1,000, 0x1F and empty text.
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    return number.match(text).hasMatch();
}

QString csvLiteral(const platform::Recordset& rs, int index)
{
    // The order matters: NULL is handled first, then binary is refused, then text columns are
    // quoted, and only then are values formatted by their runtime type.
    const DataType type = rs.fieldType(index);
    const QVariant value = rs.value(index);
    if (value.isNull())
        return u"NULL"_s;
    if (type == DataType::LongVarBinary)
        refuse(u"欄位 %1 是二進位資料, 無法寫入 CSV"_s.arg(rs.fieldName(index)));
    if (platform::isTextType(type))
        return exactLiteral(value.toString());
    if (type == DataType::Boolean) // a quoted digit loads into either engine's kind
        return value.toBool() ? u"'1'"_s : u"'0'"_s;
    if (const std::optional<QString> stamp = stampText(value))
        return SqlStrClean(*stamp);
    if (value.metaType().id() == QMetaType::QTime)
        return SqlStrClean(value.toTime().toString(u"HH:mm:ss"_s));
    // A stored text the engine does not read as its column's kind goes out
    // as a text, so that it loads back as it was.
    const QString text = rs.text(index);
    // This catches, for example, a date column whose value came back as plain text, or a numeric
    // column whose text is abc. Both are written quoted rather than bare.
    if (platform::isDateType(type) || type == DataType::DBTime || !isNumberText(text))
        return exactLiteral(value.toString());
    return text;
}

// ------------------------------------------------------------ reading back

struct Field
{
    // Initialised as an empty, non-null string so that fieldValue can tell '' from a missing value
    // through quoted alone.
    QString text = u""_s; // never null: a quoted '' is an empty text, not NULL
    bool quoted = false;
};

struct Record
{
    int line = 0;
    QList<Field> fields;
};

QString fileText(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        platform::raise(platform::ErrFileNotFound, u"找不到或無法讀取檔案: "_s + path);
    QByteArray bytes = file.readAll();
    // A leading UTF-8 byte-order mark is dropped, and any NUL byte marks the file as binary.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.contains('\0'))
        refuse(u"檔案 %1 不是文字檔"_s.arg(path));
    // Our own files are Big5; a UTF-8 file is taken when all of it fits Big5.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A file of plain ASCII also decodes as UTF-8 and passes the Big5 round trip. Only bytes that
    // are not valid UTF-8 take the Big5 decode.
    if (!utf8.hasError()) {
        if (platform::fromCodePage(platform::toCodePage(text)) != text)
            refuse(u"檔案 %1 含有 Big5 以外的字元"_s.arg(path));
    } else {
        text = platform::fromCodePage(bytes);
        if (text.contains(QChar::ReplacementCharacter))
            refuse(u"檔案 %1 含有無法辨認的位元組, 不是 Big5 文字檔"_s.arg(path));
    }
    for (const QChar c : std::as_const(text)) {
        // Every control character except tab, CR and LF is refused, and so is DEL.
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.unicode() == 0x7F)
            refuse(u"檔案 %1 不是文字檔"_s.arg(path));
    }
    return text;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs are trimmed, never line breaks, because line breaks end a field in
// readRecords.
QString trimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

// Records of comma-separated fields; a quoted text may hold commas, line
// breaks and doubled apostrophes. Blank lines are skipped.
QList<Record> readRecords(const QString& text, const QString& path)
{
    QList<Record> records;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    int line = 1;
    // record.line keeps the line where a record began, for the size and open-quote messages. line
    // follows the current position, so messages about misplaced text name the line where it sits.
    auto fail
        = [&](int at, const QString& why) { refuse(u"檔案 %1 第 %2 行: %3"_s.arg(path).arg(at).arg(why)); };
    auto endsField
        = [&](qsizetype at) { return at >= n || text[at] == u',' || text[at] == u'\r' || text[at] == u'\n'; };
    while (pos < n) {
        Record record;
        record.line = line;
        const qsizetype start = pos;
        for (;;) {
            Field field;
            while (pos < n && isBlank(text[pos]))
                ++pos;
            if (pos < n && text[pos] == u'\'') {
                field.quoted = true;
                ++pos;
                for (;;) {
                    if (pos >= n)
                        fail(record.line, u"引號沒有結束"_s);
                    // The size is measured from the record's start, so a long quoted text is
                    // stopped while it is still being read.
                    if (pos - start > MaxRecordChars)
                        fail(record.line, u"資料超過 %1 個字元"_s.arg(MaxRecordChars));
                    const QChar c = text[pos];
                    if (c == u'\'') {
                        // A doubled apostrophe inside quotes is one apostrophe of the text:
                        // 'it''s' reads as it's.
                        if (pos + 1 < n && text[pos + 1] == u'\'') {
                            field.text += c;
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    // A line break kept inside quotes still advances the line count, so later
                    // messages name the right line.
                    if (c == u'\n')
                        ++line;
                    field.text += c;
                    ++pos;
                }
                while (pos < n && isBlank(text[pos]))
                    ++pos;
                // After the closing quote only blanks may come before the comma or line end; 'ab'c
                // is refused.
                if (!endsField(pos))
                    fail(line, u"引號後面有多餘的文字"_s);
            } else {
                const qsizetype from = pos;
                while (!endsField(pos)) {
                    // An unquoted field may not hold an apostrophe: ab'c is refused rather than
                    // guessed.
                    if (text[pos] == u'\'')
                        fail(line, u"引號的位置不對"_s);
                    ++pos;
                }
                field.text = trimBlanks(QStringView(text).mid(from, pos - from));
            }
            if (pos - start > MaxRecordChars)
                fail(record.line, u"資料超過 %1 個字元"_s.arg(MaxRecordChars));
            record.fields.append(field);
            if (pos < n && text[pos] == u',') {
                ++pos;
                continue;
            }
            // CR LF, LF alone or CR alone each end the record.
            if (pos < n && text[pos] == u'\r')
                ++pos;
            if (pos < n && text[pos] == u'\n')
                ++pos;
            ++line;
            break;
        }
        // A line of nothing but blanks gives one unquoted empty field and is dropped. Both '' and
        // a lone comma are kept as records.
        const bool blank
            = record.fields.size() == 1 && !record.fields[0].quoted && record.fields[0].text.isEmpty();
        if (!blank)
            records.append(record);
    }
    return records;
}

// A value as it is bound: texts as they are, dates in the stored form,
// numbers as their text behind a CAST to NUMERIC, so that the engine turns
// them into the column's kind as it would a number written in the statement.
struct Bound
{
    QVariant value;
    bool number = false;
};

Bound fieldValue(const Field& field, int line, const QString& path)
{
    // A quoted value is always text, so 'NULL' loads as the four letters.
    if (field.quoted)
        return {field.text};
    const QString& t = field.text;
    if (t.isEmpty() || t.compare(u"NULL", Qt::CaseInsensitive) == 0)
        return {QVariant(QMetaType::fromType<QString>())};
    if (t.size() >= 2 && t.startsWith(u'#') && t.endsWith(u'#')) {
        // The text between the # marks is parsed by ReadAsDate and rebound in the stored
        // yyyy/MM/dd HH:mm:ss form.
        const std::optional<QDateTime> date = ReadAsDate(t.mid(1, t.size() - 2));
        if (!date)
            refuse(u"檔案 %1 第 %2 行: 日期 %3 不正確"_s.arg(path).arg(line).arg(t));
        return {date->toString(u"yyyy/MM/dd HH:mm:ss"_s)};
    }
    if (isNumberText(t))
        return {t, true};
    // The value shown in the message is cut to 40 characters.
    refuse(u"檔案 %1 第 %2 行: 無法辨認的值 %3"_s.arg(path).arg(line).arg(t.left(40)));
}

} // namespace

bool IsPlainName(const QString& name)
{
    // Table and column names are pasted into statement text, so only names like this are accepted;
    // Order Items or a;b are refused.
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}

bool DumpTable(
    platform::Connection& connection, const QString& table, const QString& path, double* elapsedSeconds)
{
    return Reported(u"DumpTable"_s, false, [&] {
        QElapsedTimer timer;
        timer.start();
        if (!IsPlainName(table))
            refuse(u"資料表名稱不合法: "_s + table);
        platform::Recordset rs = connection.openRecordset(u"SELECT * FROM "_s + table);
        QByteArray bytes;
        int row = 0;
        for (; !rs.eof(); rs.moveNext()) {
            QString line;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                if (i > 0)
                    line += u'\t';
                // Only date-typed columns try stampText. A date column whose value is not a QDate
                // or QDateTime falls back to its escaped text.
                const std::optional<QString> stamp
                    = platform::isDateType(rs.fieldType(i)) ? stampText(rs.value(i)) : std::nullopt;
                line += stamp ? *stamp : dumpEscaped(rs.text(i));
            }
            // The row is numbered from 1 for strictCodePage's message. The line is converted
            // before anything is written.
            bytes += strictCodePage(line + CrLf, ++row);
        }
        writeWhole(path, bytes, false);
        if (elapsedSeconds)
            *elapsedSeconds = double(timer.elapsed()) / 1000.0;
        return true;
    });
}

bool SaveRST2CSV(platform::Recordset& rs, const QString& path, bool append)
{
    return Reported(u"SaveRST2CSV"_s, false, [&] {
        if (!rs.isOpen())
            platform::raise(3704, u"Operation is not allowed when the object is closed."_s);
        // A leading RNO field is skipped for both the names and the values, so each line keeps the
        // same count of fields.
        const int first
            = rs.fieldCount() > 0 && rs.fieldName(0).compare(u"RNO", Qt::CaseInsensitive) == 0 ? 1 : 0;
        QByteArray bytes;
        // QFileInfo reports size 0 for a missing file as well, so appending to a new file still
        // gets the names line.
        if (!append || QFileInfo(path).size() == 0) {
            QStringList names;
            for (int i = first; i < rs.fieldCount(); ++i)
                names.append(rs.fieldName(i));
            bytes += strictCodePage(names.join(u',') + CrLf, 0);
        }
        int row = 0;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = first; i < rs.fieldCount(); ++i)
                values.append(csvLiteral(rs, i));
            bytes += strictCodePage(values.join(u',') + CrLf, ++row);
        }
        writeWhole(path, bytes, append);
        return true;
    });
}

bool LoadTextToDB(const QString& table, const QString& path, platform::Connection* connection, long* inserted)
{
    // Set before Reported runs, so a failed load leaves the count at 0.
    if (inserted)
        *inserted = 0;
    return Reported(u"LoadTextToDB"_s, false, [&] {
        platform::Connection& cnn = connection ? *connection : gCnn();
        if (!IsPlainName(table))
            refuse(u"資料表名稱不合法: "_s + table);
        // The whole file is parsed, and every row checked below, before the transaction opens, so
        // a bad line inserts nothing.
        const QList<Record> records = readRecords(fileText(path), path);
        if (records.isEmpty())
            refuse(u"檔案 %1 沒有欄位名稱列"_s.arg(path));

        QStringList existing;
        {
            // WHERE 1 = 0 returns no rows; only the field names are read.
            platform::Recordset rs = cnn.openRecordset(u"SELECT * FROM "_s + table + u" WHERE 1 = 0"_s);
            for (int i = 0; i < rs.fieldCount(); ++i)
                existing.append(rs.fieldName(i));
        }
        QStringList columns;
        for (const Field& field : records.first().fields) {
            // Header fields must be unquoted plain names that exist in the table, compared without
            // regard to case, and each may appear once.
            if (field.quoted || !IsPlainName(field.text))
                refuse(u"檔案 %1 第 1 行: 欄位名稱不合法: %2"_s.arg(path, field.text.left(40)));
            if (!existing.contains(field.text, Qt::CaseInsensitive))
                refuse(u"檔案 %1: 資料表 %2 沒有欄位 %3"_s.arg(path, table, field.text));
            if (columns.contains(field.text, Qt::CaseInsensitive))
                refuse(u"檔案 %1: 欄位 %2 重複"_s.arg(path, field.text));
            columns.append(field.text);
        }

        QList<QList<Bound>> rows;
        for (qsizetype r = 1; r < records.size(); ++r) {
            const Record& record = records[r];
            // Every record must have exactly as many values as the names line.
            if (record.fields.size() != columns.size())
                refuse(u"檔案 %1 第 %2 行: 有 %3 個值, 應為 %4 個"_s.arg(path)
                           .arg(record.line)
                           .arg(record.fields.size())
                           .arg(columns.size()));
            QList<Bound> values;
            for (const Field& field : record.fields)
                values.append(fieldValue(field, record.line, path));
            rows.append(values);
        }

        const QString head
            = u"INSERT INTO "_s + table + u" ( "_s + columns.join(u',') + u" ) "_s + u" Values ( "_s;
        // commit is reached only after every insert has run; an exception from execute skips it.
        platform::TransactionGuard guard(cnn);
        for (const QList<Bound>& row : std::as_const(rows)) {
            QStringList marks;
            QVariantList values;
            for (const Bound& b : row) {
                marks.append(b.number ? u"CAST(? AS NUMERIC)"_s : u"?"_s);
                values.append(b.value);
            }
            cnn.execute(head + marks.join(u',') + u" ) "_s, values);
        }
        guard.commit();
        // The count is written only after the commit has run.
        if (inserted)
            *inserted = long(rows.size());
        return true;
    });
}
