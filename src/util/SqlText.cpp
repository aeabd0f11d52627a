#include "util/SqlText.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

bool isBlank(QChar c)
{
    return c == u' ';
}

// Trailing blanks are always dropped and leading ones only when front is set, so "  a  " gives
// "a", or "  a" without front.
QString trimmedBlanks(const QString& text, bool front)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (front) {
        while (begin < end && isBlank(text[begin]))
            ++begin;
    }
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString quoted(const QVariant& value, bool trimFront)
{
    QString text = textOf(value);
    text.replace(u'\'', u"''"_s);
    // A NUL would end the statement text where the engine reads it; SQLite
    // keeps one in a text when it is written as char(0). (PostgreSQL refuses
    // NUL in any text, however it is written.)
    text = trimmedBlanks(text, trimFront);
    // Each NUL closes the literal, concatenates char(0) and reopens it, so a, NUL, b becomes 'a'
    // || char(0) || 'b'.
    text.replace(QChar(0), u"' || char(0) || '"_s);
    return u'\'' + text + u'\'';
}

// Plain decimal text of a double: shortest form that reads back the same,
// never with an exponent.
QString plainNumber(double d)
{
    // Zero is tested first, so -0.0 also prints "0"; NaN and the infinities have no SQL literal
    // and print "0" too.
    if (d == 0 || !std::isfinite(d))
        return u"0"_s;
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

double radixValue(QStringView digits, int base)
{
    quint64 value = 0;
    for (QChar c : digits) {
        // Letters count from A=10 upward; any other character gives a digit outside 0..base-1 and
        // ends the reading, so "&H1G" reads 1.
        const int digit = c.isDigit() ? c.digitValue() : (c.toUpper().unicode() - u'A' + 10);
        if (c.unicode() > 0x7F || digit < 0 || digit >= base)
            break;
        value = value * quint64(base) + quint64(digit);
        if (value > 0xFFFFFFFFu)
            return 0; // overflow: the original raises an error here
    }
    // Up to four hex digits the value is a 16-bit integer, beyond that a
    // 32-bit one, both signed: &HFFFF is -1.
    if (value <= 0xFFFF)
        return double(qint16(quint16(value)));
    return double(qint32(quint32(value)));
}

} // namespace

QString SqlStr(const QVariant& value)
{
    return quoted(value, true);
}

QString SqlStrR(const QVariant& value)
{
    return quoted(value, false);
}

QString SqlStrClean(const QVariant& value)
{
    return quoted(value, true);
}

QString SqlLikeStr(const QString& text, bool backslashEscapes)
{
    QString pattern = text;
    if (backslashEscapes)
        pattern.replace(u'\\', u"\\\\"_s);
    // Blanks inside the text survive SqlStr's trimming because the pattern starts and ends with
    // '%': " a " gives '% a %'.
    return SqlStr(QString(u'%' + pattern + u'%'));
}

double Val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isSkipped(c))
            s.append(c);
    }

    // A lone "&" falls through to the decimal reading, which finds no digits and gives 0; "&"
    // followed by any letter but H or O gives 0.
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar radix = s[1].toUpper();
        if (radix == u'H')
            return radixValue(QStringView(s).mid(2), 16);
        if (radix == u'O')
            return radixValue(QStringView(s).mid(2), 8);
        return 0;
    }

    auto isDigit = [&](qsizetype i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; };
    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number.append(s[i++]);
    int mantissaDigits = 0;
    while (isDigit(i)) {
        number.append(s[i++]);
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == u'.') {
        number.append(s[i++]);
        while (isDigit(i)) {
            number.append(s[i++]);
            ++mantissaDigits;
        }
    }
    // A sign or a point with no digits around it ("-", ".") is no number.
    if (mantissaDigits == 0)
        return 0;
    if (i < s.size() && QStringView(u"eEdD").contains(s[i])) {
        qsizetype j = i + 1;
        QString exponent = u"e"_s;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent.append(s[j++]);
        if (isDigit(j)) {
            while (isDigit(j))
                exponent.append(s[j++]);
            number.append(exponent);
        }
    }
    bool ok = false;
    const double d = number.toDouble(&ok);
    // An exponent too large for a double gives infinity, which reads as 0: "1e999" is 0.
    return ok && std::isfinite(d) ? d : 0;
}

QString SqlNum(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return u"0"_s;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    default:
        // Texts and other types go through Val: "12.50abc" gives 12.5 and is written "12.5".
        return plainNumber(Val(value.toString()));
    }
}

namespace {

QFileInfo infoOf(const QString& path)
{
    QString p = path;
    // Backslash separators, as in "..\DAT\ZMPARAM.INI", become '/' so that QFileInfo takes them as
    // separators.
    p.replace(u'\\', u'/');
    return QFileInfo(p);
}

} // namespace

bool FileExists(const QString& path)
{
    // An empty path counts as absent before QFileInfo is asked.
    if (path.isEmpty())
        return false;
    const QFileInfo info = infoOf(path);
    return info.exists() && !info.isDir();
}

bool IsDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    return infoOf(path).isDir();
}
