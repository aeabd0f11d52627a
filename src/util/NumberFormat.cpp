/*
 * Formats numbers by pattern through platform::formatNumber and checks typed numbers against a
 * format. IdCkNum first checks the characters, then formats, then compares digit counts with the
 * format's positions.
 */
#include "util/NumberFormat.h"

#include "platform/NumberText.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString FormatNumber(const QString& number, const QString& pattern)
{
    return platform::formatNumber(number, pattern);
}

QString FormatNumber(double number, const QString& pattern)
{
    // Infinities and NaN skip the pattern and come back as QString::number writes them.
    if (!std::isfinite(number))
        return QString::number(number);
    return FormatNumber(QString::number(number, 'f', QLocale::FloatingPointShortest), pattern);
}

int IdCkNum(const QString& text, const QString& format, QString* formatted)
{
    QString scratch;
    QString& out = formatted ? *formatted : scratch;
    out.clear();
    QString v = trimmedBlanks(text);
    const QString fmt = trimmedBlanks(format);

    int digits = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        // A sign is allowed only as the first character; any other character except digits and
        // points makes the text fail.
        if (c == u'+' || c == u'-') {
            if (i != 0)
                return 1;
        } else if (isDigit(c)) {
            ++digits;
        } else if (c != u'.') {
            return 1;
        }
    }
    // A text without digits, such as "" or "+", is checked and formatted as 0.
    if (digits == 0)
        v = u"0"_s;
    if (fmt.isEmpty())
        return 1;

    out = FormatNumber(v, fmt);

    const qsizetype vDot = v.indexOf(u'.');
    const qsizetype intLen = vDot < 0 ? v.size() : vDot;
    const qsizetype fracLen = vDot < 0 ? 0 : v.size() - vDot - 1;
    const qsizetype fmtDot = fmt.indexOf(u'.');
    // For "#,##0.00" the point is at 5 and there is one comma, so 4 integer and 2 fraction
    // positions.
    const qsizetype intPositions = (fmtDot < 0 ? fmt.size() : fmtDot) - fmt.count(u',');
    const qsizetype fracPositions = fmtDot < 0 ? 0 : fmt.size() - fmtDot - 1;

    // The sign counts as an integer position, so under that format "-1234" has 5 and fails, while
    // "1234.5" fits.
    if ((intLen == 0 && fracLen == 0) || (intPositions == 0 && fracPositions == 0) || intLen > intPositions
        || fracLen > fracPositions)
        return 1;
    return 0;
}
