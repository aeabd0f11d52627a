#include "util/DateFormats.h"

#include "platform/Os.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool readDate(const QVariant& value, QDateTime* out)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return false;
        *out = QDateTime(value.toDate(), QTime(0, 0));
        return true;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return false;
        *out = value.toDateTime();
        return true;
    case QMetaType::QString:
        break;
    default:
        // Numbers are never dates, although the platform could convert them.
        return false;
    }

    // SQLite keeps dates as "YYYY/MM/DD hh:mm:ss"; what users type has the
    // date part only, with "/" or "-".
    static const QRegularExpression pattern(
        uR"(^ *([0-9]{4})([/-])([0-9]{1,2})\2([0-9]{1,2}))"
        uR"((?:(?: +|T)([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]{1,9}))?)?)? *$)"_s);
    const QRegularExpressionMatch m = pattern.match(value.toString());
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (m.hasCaptured(5)) {
        const int msec = m.hasCaptured(8) ? QString(m.captured(8) + u"00"_s).left(3).toInt() : 0;
        time = QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), msec);
        if (!time.isValid())
            return false;
    }
    *out = QDateTime(date, time);
    return true;
}

std::optional<QDate> dateOf(const QVariant& value)
{
    QDateTime dt;
    if (!readDate(value, &dt))
        return std::nullopt;
    return dt.date();
}

// At least `width` digits; a negative number keeps its sign in front.
QString padded(int n, int width)
{
    const QString digits = QString::number(qAbs(n)).rightJustified(width, u'0');
    return n < 0 ? u'-' + digits : digits;
}

QString rocYear(QDate d)
{
    return padded(d.year() - 1911, 2);
}

// Translates a date pattern of the original platform (YYYY, YY, MM, DD, ...;
// letters in any case, "..." and \x for literal text) into a Qt one.
QString toQtPattern(const QString& pattern)
{
    QString qt;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Qt wants an apostrophe as '' outside quoted text.
        const QStringList parts = literal.split(u'\'');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                qt += u"''"_s;
            if (!parts[i].isEmpty())
                qt += u'\'' + parts[i] + u'\'';
        }
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar upper = c.toUpper();
        if (upper == u'Y' || upper == u'M' || upper == u'D') {
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run].toUpper() == upper)
                ++run;
            i += run;
            flushLiteral();
            if (upper == u'Y')
                qt += run >= 3 ? u"yyyy"_s : u"yy"_s;
            else
                qt += QString(qMin<qsizetype>(run, 4), upper == u'M' ? u'M' : u'd');
            continue;
        }
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < pattern.size()) {
            literal += pattern[i + 1];
            i += 2;
            continue;
        }
        literal += c;
        ++i;
    }
    flushLiteral();
    return qt;
}

QString platformFormat(QDate d, const QString& pattern)
{
    static const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    return taiwan.toString(d, toQtPattern(pattern));
}

QString readsAsDateOrEmpty(const QString& candidate)
{
    return ReadAsDate(candidate) ? candidate : QString();
}

// "CC/MM/DD" (or "CCC/MM/DD" with yearDigits 3) to "YYYY/MM/DD".
QString rocToAD(const QString& t, int yearDigits)
{
    const QString year = SqlNum(Val(t.left(yearDigits)) + 1911);
    return readsAsDateOrEmpty(year + u'/' + t.mid(yearDigits + 1, 2) + u'/' + t.right(2));
}

// "CCMMDD" as typed or as dateAddSep left it: an ROC year of two or three
// digits, then month and day of two digits each, with no separator or the
// same one twice.
QString rocRunToAD(const QString& t)
{
    static const QRegularExpression form(uR"(^([0-9]{2,3})([^0-9]?)([0-9]{2})\2([0-9]{2})$)"_s);
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return {};
    const QString year = QString::number(m.captured(1).toInt() + 1911);
    return readsAsDateOrEmpty(year + u'/' + m.captured(3) + u'/' + m.captured(4));
}

} // namespace

std::optional<QDateTime> ReadAsDate(const QVariant& value)
{
    QDateTime dt;
    if (!readDate(value, &dt))
        return std::nullopt;
    return dt;
}

QString DBDateDisp(const QVariant& value, const QString& format)
{
    const std::optional<QDate> date = dateOf(value);
    if (!date)
        return {};
    const QDate d = *date;
    const QString fmt = format.isEmpty() ? gGlobal.Calendar : format;
    const QString& sep = gGlobal.DateSep;
    const QString mm = padded(d.month(), 2);
    const QString dd = padded(d.day(), 2);
    if (fmt == u"CCMMDD")
        return rocYear(d) + mm + dd;
    if (fmt == u"CC/MM/DD")
        return rocYear(d) + sep + mm + sep + dd;
    if (fmt == u"YYYY/MM/DD")
        return padded(d.year(), 4) + sep + mm + sep + dd;
    if (fmt == u"YY/MM/DD")
        return padded(d.year() % 100, 2) + sep + mm + sep + dd;
    return platformFormat(d, fmt);
}

QString DBDateSave(const QString& text)
{
    QString t = text;
    while (t.startsWith(u' '))
        t.remove(0, 1);
    while (t.endsWith(u' '))
        t.chop(1);

    const QString& calendar = gGlobal.Calendar;
    if (calendar == u"CC/MM/DD") {
        // Dates from 2011 on are shown with a three-digit ROC year, so they
        // are accepted back in that form too.
        if (text.size() == 8)
            return rocToAD(t, 2);
        if (text.size() == 9)
            return rocToAD(t, 3);
        return {};
    }
    if (calendar == u"YYYY/MM/DD")
        return text.size() == 10 ? readsAsDateOrEmpty(t) : QString();
    // Shown with the ROC year, so typed with it too: a two-digit Gregorian
    // year would put 98/03/05 in 2098 and leave ROC 100 on out of reach.
    if (calendar == u"CCMMDD")
        return rocRunToAD(t);
    return readsAsDateOrEmpty(u"20"_s + t);
}

QString dateAddSep(const QString& text)
{
    const QString& sep = gGlobal.DateSep;
    if (text.contains(sep))
        return text;
    switch (text.size()) {
    case 6:
        return text.left(2) + sep + text.mid(2, 2) + sep + text.mid(4, 2);
    case 7:
        // A three-digit ROC year: every date from 2011 (ROC 100) on.
        if (gGlobal.Calendar == u"CC/MM/DD" || gGlobal.Calendar == u"CCMMDD")
            return text.left(3) + sep + text.mid(3, 2) + sep + text.mid(5, 2);
        return {};
    case 8:
        return text.left(4) + sep + text.mid(4, 2) + sep + text.mid(6, 2);
    default:
        return {};
    }
}

QString ROCSDate(const QVariant& date)
{
    const std::optional<QDate> d = dateOf(date);
    if (!d)
        return {};
    return rocYear(*d) + padded(d->month(), 2) + padded(d->day(), 2);
}

QString ROCSDate()
{
    return ROCSDate(platform::today());
}

QString ROCDate6(const QVariant& date)
{
    return ROCSDate(date);
}

QString ROCDate6()
{
    return ROCDate6(platform::today());
}

QString ROCDate8(const QVariant& date)
{
    const std::optional<QDate> d = dateOf(date);
    if (!d)
        return {};
    return rocYear(*d) + u'/' + padded(d->month(), 2) + u'/' + padded(d->day(), 2);
}

QString ROCDate8()
{
    return ROCDate8(platform::today());
}

QString ROCDate12(const QVariant& date)
{
    if (!date.isValid() || date.isNull()
        || (date.typeId() == QMetaType::QString && date.toString().isEmpty()))
        return u"  年  月  日"_s;
    const std::optional<QDate> d = dateOf(date);
    if (!d)
        return {};
    return rocYear(*d) + u"年"_s + padded(d->month(), 2) + u"月"_s + padded(d->day(), 2) + u"日"_s;
}

QString ROCDate12()
{
    return ROCDate12(platform::today());
}

QString CWeekDay(const QVariant& date)
{
    const std::optional<QDate> d = dateOf(date);
    if (!d)
        return {};
    static constexpr char16_t names[] = u"一二三四五六日";
    return QString(QChar(names[d->dayOfWeek() - 1]));
}

QString ROCDateToAD(const QString& text)
{
    if (text.size() != 8)
        return {};
    return rocToAD(text, 2);
}
