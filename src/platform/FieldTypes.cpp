/*
 * Maps engine type information (SQLite declared type texts, PostgreSQL type ids, Qt meta types) to
 * the layer's DataType codes, and builds the default text forms of values and of dates SQLite
 * keeps as text. parseStoredParts is the one reader of stored date texts, shared by
 * parseStoredDate and storedDateText. canonicalStamp tells, without that reader, which texts
 * storedDateText would give back unchanged, so a caller can skip the rebuild. variantText formats
 * dates in the same yyyy/MM/dd form, so both paths give equal texts.
 */
#include "platform/FieldTypes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace platform {

DataType typeFromDeclared(const QString& declared)
{
    const QString t = declared.toUpper();
    // BIGINT is tested before INT because it contains INT; every other declared type containing
    // INT, such as SMALLINT or INTEGER, becomes Integer.
    if (t.contains(u"BIGINT"))
        return DataType::BigInt;
    if (t.contains(u"INT"))
        return DataType::Integer;
    if (t.contains(u"MONEY") || t.contains(u"CURRENCY"))
        return DataType::Currency;
    if (t.contains(u"NUMERIC") || t.contains(u"DECIMAL"))
        return DataType::Numeric;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return DataType::Double;
    // DATETIME and TIMESTAMP come before DATE and TIME because they contain those words.
    if (t.contains(u"DATETIME") || t.contains(u"TIMESTAMP"))
        return DataType::DBTimeStamp;
    if (t.contains(u"DATE"))
        return DataType::DBDate;
    if (t.contains(u"TIME"))
        return DataType::DBTime;
    // BIT counts only as the whole text, so longer names that merely contain it fall through.
    if (t.contains(u"BOOL") || t == u"BIT")
        return DataType::Boolean;
    if (t.contains(u"BLOB") || t.contains(u"BINARY"))
        return DataType::LongVarBinary;
    if (t.contains(u"TEXT") || t.contains(u"CLOB") || t.contains(u"MEMO"))
        return DataType::LongVarWChar;
    // Anything unmatched, an empty declared type included, is read as variable text.
    return DataType::VarWChar;
}

DataType typeFromPgOid(int oid)
{
    // Ids not listed fall to VarWChar; both timestamp ids map to DBTimeStamp.
    switch (oid) {
    case 16:
        return DataType::Boolean;
    case 20:
        return DataType::BigInt;
    case 21:
        return DataType::SmallInt;
    case 23:
        return DataType::Integer;
    case 700:
        return DataType::Single;
    case 701:
        return DataType::Double;
    case 790:
        return DataType::Currency;
    case 1700:
        return DataType::Numeric;
    case 1082:
        return DataType::DBDate;
    case 1083:
        return DataType::DBTime;
    case 1114:
    case 1184:
        return DataType::DBTimeStamp;
    case 25:
        return DataType::LongVarWChar;
    case 1042:
        return DataType::WChar;
    default:
        return DataType::VarWChar;
    }
}

DataType typeFromMeta(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return DataType::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort:
        return DataType::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return DataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return DataType::BigInt;
    case QMetaType::Float:
        return DataType::Single;
    case QMetaType::Double:
        return DataType::Double;
    case QMetaType::QDate:
        return DataType::DBDate;
    case QMetaType::QTime:
        return DataType::DBTime;
    case QMetaType::QDateTime:
        return DataType::DBTimeStamp;
    case QMetaType::QByteArray:
        return DataType::LongVarBinary;
    default:
        return DataType::VarWChar;
    }
}

QString trimDecimal(QString text)
{
    // Only plain decimals are trimmed: "100" has no point and keeps its zeros, and "1.0e10" would
    // lose a real zero of its exponent. "30.0000" loses four zeros and then the point, giving
    // "30".
    if (text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // "-0.000" trims to "-0", which is shown as "0".
    if (text == u"-0")
        text = u"0"_s;
    return text;
}

// Reads "yyyy/M/d[ h:mm[:ss]]" (or with '-' and 'T'), the forms dates are

namespace {

// stored in, into year, month, day, hour, minute, second. Digits are read by
// hand because long lists read many of them.
bool parseStoredParts(QStringView t, int parts[6])
{
    t = t.trimmed();
    qsizetype i = 0;
    // Reads at most maxDigits digits and leaves i after them; false when no digit was read.
    auto number = [&](int maxDigits, int* out) {
        int value = 0;
        int digits = 0;
        while (i < t.size() && digits < maxDigits && t[i].isDigit()) {
            value = value * 10 + t[i].digitValue();
            ++i;
            ++digits;
        }
        *out = value;
        return digits > 0;
    };
    auto separator = [&](std::initializer_list<char16_t> allowed) {
        if (i < t.size() && std::find(allowed.begin(), allowed.end(), t[i].unicode()) != allowed.end()) {
            ++i;
            return true;
        }
        return false;
    };
    std::fill(parts, parts + 6, 0);
    // i != 4 demands exactly four year digits, so a three-digit year is refused.
    if (!number(4, &parts[0]) || i != 4 || !separator({u'/', u'-'}) || !number(2, &parts[1])
        || !separator({u'/', u'-'}) || !number(2, &parts[2]))
        return false;
    // The time part is optional; once it starts, hour and minute are required and seconds may
    // follow.
    if (i < t.size()) {
        if (!separator({u' ', u'T'}) || !number(2, &parts[3]) || !separator({u':'}) || !number(2, &parts[4]))
            return false;
        if (separator({u':'}) && !number(2, &parts[5]))
            return false;
        if (separator({u'.'})) {
            int fraction = 0;
            // Up to nine fraction digits are skipped and dropped; a tenth leaves i short of the
            // end, so the check below refuses it.
            number(9, &fraction);
        }
        if (i != t.size())
            return false;
    }
    // Ranges are checked only here: month 13, day 30 of February or hour 24 make the text no
    // stored date.
    return QDate::isValid(parts[0], parts[1], parts[2]) && QTime::isValid(parts[3], parts[4], parts[5]);
}

} // namespace

QDateTime parseStoredDate(const QString& text)
{
    int p[6];
    if (!parseStoredParts(text, p))
        return {};
    // Without a time part all three time parts are 0, giving midnight.
    return QDateTime(QDate(p[0], p[1], p[2]), QTime(p[3], p[4], p[5]));
}

bool canonicalStamp(QByteArrayView t)
{
    // Read for every stamp of a long list: the digits and the calendar by
    // hand, without a QDate.
    if (t.size() != 19)
        return false;
    const char* s = t.data();
    if (s[4] != '/' || s[7] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return false;
    // The unsigned subtraction wraps characters below '0' to large values, so one compare rejects
    // every non-digit; -1 then fails the range checks below.
    auto number = [s](int at, int width) {
        int value = 0;
        for (int i = at; i < at + width; ++i) {
            const unsigned digit = unsigned(uchar(s[i])) - '0';
            if (digit > 9)
                return -1;
            value = value * 10 + int(digit);
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    // No year 0, as QDate has none.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59)
        return false;
    static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // A leap year gives February 29 days: year 2000 is one, 1900 is not.
    if (day > MonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    // Midnight is refused because storedDateText drops the time of midnight, which changes the
    // text.
    return (hour | minute | second) != 0;
}

QString storedDateText(const QString& stored, DataType type)
{
    int p[6];
    if (!parseStoredParts(stored, p))
        return stored;
    // Parts are read with at most two digits, so v fits two characters.
    auto two = [](QString& out, int v) {
        out += QChar(u'0' + v / 10);
        out += QChar(u'0' + v % 10);
    };
    QString out;
    out.reserve(19);
    // The year was read as four digits, so "0012" arrives as 12 and the padding restores its four
    // digits.
    out += QString::number(p[0]).rightJustified(4, u'0');
    out += u'/';
    two(out, p[1]);
    out += u'/';
    two(out, p[2]);
    // Month, day and time parts come out zero-padded; a DBDate or a midnight moment stops after
    // the date.
    if (type == DataType::DBDate || (p[3] == 0 && p[4] == 0 && p[5] == 0))
        return out;
    out += u' ';
    two(out, p[3]);
    out += u':';
    two(out, p[4]);
    out += u':';
    two(out, p[5]);
    return out;
}

bool isTextType(DataType type)
{
    switch (type) {
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
        return true;
    default:
        return false;
    }
}

bool isDateType(DataType type)
{
    // DBTime is not a date type.
    return type == DataType::Date || type == DataType::DBDate || type == DataType::DBTimeStamp;
}

QString variantText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A midnight moment shows as its date only, as storedDateText does.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"yyyy/MM/dd"_s);
        return dt.toString(u"yyyy/MM/dd HH:mm:ss"_s);
    }
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy/MM/dd"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Ten decimals minus the integer digits beyond the first, up to nine: for 1234.5,
        // log10(1235.5) gives 3, so 7 decimals, "1234.5000000", trimmed to "1234.5". At 1e15 or
        // more, or for infinity and NaN, 15 significant digits in general form are used.
        if (std::isfinite(d) && std::fabs(d) < 1e15)
            return trimDecimal(QString::number(d, 'f', 10 - std::min(9, int(std::log10(std::fabs(d) + 1)))));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    default:
        // Other types take QVariant's own text conversion.
        return value.toString();
    }
}

} // namespace platform
