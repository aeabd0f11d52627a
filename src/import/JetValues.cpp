/*
 * Turns the stored forms of Jet/ACE values into exact Qt values and text. Date/Time counts days
 * from a fixed day zero, the extended form is parsed from its ASCII digits, and Currency and
 * Decimal both end in scaledDigits, a long division of a 128-bit number by ten that keeps every
 * digit. Texts come from UTF-16, plain or compressed, or through a CodePageText whose decoder is
 * reset after each value.
 */
#include "import/JetValues.h"

#include "platform/CodePage.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mqimport::jet {

namespace {

constexpr qint64 MsecsPerDay = 86'400'000;

const QDate& dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

// Reads four bytes at at as a little-endian number; the caller keeps at + 4 within raw
// (decimalText checks for 17 bytes before reading offsets 1 to 16).
quint32 word32(const QByteArray& raw, int at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(raw.constData()) + at;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// Digits of an unsigned 128-bit number (four 32-bit words, most significant
// first) with the point set scale digits from the right.
QString scaledDigits(std::array<quint32, 4> words, int scale, bool negative)
{
    QString digits;
    bool zero = false;
    // Runs at least once, so a zero value still yields the single digit "0".
    while (!zero) {
        // One long division by ten.
        quint64 remainder = 0;
        zero = true;
        // Goes from the most significant word down, each taking the remainder from the word above;
        // the remainder stays below ten, so the 64-bit part cannot overflow.
        for (quint32& word : words) {
            const quint64 part = remainder << 32 | word;
            word = quint32(part / 10);
            remainder = part % 10;
            zero = zero && word == 0;
        }
        digits.prepend(QChar(char16_t(u'0' + remainder)));
    }
    if (scale > 0) {
        // Keeps a digit before the point: 5 with scale 4 becomes "00005", then "0.0005"; 12345
        // gives "1.2345".
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

bool allDigits(QByteArrayView part)
{
    if (part.isEmpty())
        return false;
    for (char c : part)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::optional<QDateTime> dateFromDays(double days)
{
    // Bounds the count before trunc and the casts to qint64; the calendar range is checked once
    // the date is built.
    if (!std::isfinite(days) || std::fabs(days) > 3'000'000.0)
        return std::nullopt;
    const double whole = std::trunc(days);
    // The fraction counts forward even for negative days: -1.25 gives whole -1 and fraction 0.25,
    // so 1899-12-29 06:00.
    const double fraction = std::fabs(days - whole);
    qint64 msecs = std::llround(fraction * double(MsecsPerDay));
    QDate date = dayZero().addDays(qint64(whole));
    // Rounding can reach a full day (a fraction of 0.9999999999 gives 86400000 ms); that becomes
    // 00:00 of the next date.
    if (msecs >= MsecsPerDay) {
        date = date.addDays(1);
        msecs -= MsecsPerDay;
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

std::optional<QDateTime> extendedDateTime(const QByteArray& raw, QString* exact)
{
    // 19 digits, ':', 19 digits, then the precision mark.
    if (raw.size() < 39 || raw.at(19) != ':')
        return std::nullopt;
    // Only the first 39 bytes are read; the precision mark after them is not checked.
    const QByteArrayView dayPart(raw.constData(), 19);
    const QByteArrayView tickPart(raw.constData() + 20, 19);
    if (!allDigits(dayPart) || !allDigits(tickPart))
        return std::nullopt;
    const qint64 day = dayPart.toLongLong();
    const qint64 ticks = tickPart.toLongLong();
    constexpr qint64 TicksPerDay = 864'000'000'000;
    if (ticks >= TicksPerDay)
        return std::nullopt;
    const QDate date = QDate(1, 1, 1).addDays(day);
    if (!date.isValid() || date.year() > 9999)
        return std::nullopt;
    // Truncated to the millisecond while *exact keeps all seven digits: ticks 450000001234 give
    // 12:30:00.000 here and "12:30:00.0001234" as text.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ticks / 10'000));
    if (exact)
        *exact = date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss"_s) + u'.'
            + QString::number(ticks % 10'000'000).rightJustified(7, u'0');
    return QDateTime(date, time, Qt::UTC);
}

QString unicodeText(const QByteArray& raw, bool* lossy)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype size = raw.size();
    QString units;
    units.reserve(size);
    bool bad = false;
    // Starts in one-byte mode; a zero byte at the read position, in either mode, switches modes
    // and is dropped. FF FE 41 00 2D 4E 00 42 gives "A", U+4E2D, "B".
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bool compressed = true;
        qsizetype at = 2;
        while (at < size) {
            if (bytes[at] == 0) {
                compressed = !compressed;
                ++at;
            } else if (compressed) {
                units.append(QChar(char16_t(bytes[at])));
                ++at;
            } else if (at + 1 < size) {
                units.append(QChar(char16_t(bytes[at] | bytes[at + 1] << 8)));
                at += 2;
            } else {
                bad = true;
                ++at;
            }
        }
    } else {
        for (qsizetype at = 0; at + 1 < size; at += 2)
            units.append(QChar(char16_t(bytes[at] | bytes[at + 1] << 8)));
        bad = size % 2 != 0;
    }
    // A surrogate belongs to a pair, or it is no character at all.
    for (qsizetype i = 0; i < units.size(); ++i) {
        const QChar c = units.at(i);
        if (c.isHighSurrogate() && i + 1 < units.size() && units.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            units[i] = QChar::ReplacementCharacter;
            bad = true;
        }
    }
    if (lossy)
        *lossy = bad;
    return units;
}

QString currencyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Unsigned negation: the smallest value has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
    // The magnitude fills the two least significant words, the last two of the array; -12345 gives
    // "-1.2345".
    return scaledDigits({0, 0, quint32(magnitude >> 32), quint32(magnitude)}, 4, negative);
}

std::optional<QString> decimalText(const QByteArray& raw, int scale)
{
    if (raw.size() < 17 || scale < 0 || scale > 28)
        return std::nullopt;
    const bool negative = (static_cast<unsigned char>(raw.at(0)) & 0x80) != 0;
    std::array<quint32, 4> words {};
    for (int word = 0; word < 4; ++word)
        words[word] = word32(raw, 1 + 4 * word);
    const bool zero = words == std::array<quint32, 4> {};
    return scaledDigits(words, scale, negative && !zero);
}

QString guidText(const QByteArray& raw)
{
    if (raw.size() < 16)
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(raw.constData());
    // The first three groups are stored least significant byte first.
    static constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    QString text = u"{"_s;
    for (int i = 0; i < 16; ++i) {
        // Dashes before output bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups of hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += u'-';
        text += QString::number(b[order[i]], 16).rightJustified(2, u'0').toUpper();
    }
    return text + u'}';
}

CodePageText::CodePageText(const QString& name)
    : m_name(name.trimmed().toUpper())
{
    // Compared after trimming and upper-casing, so "big5" takes the Big5 path too; any other name
    // builds a QStringDecoder, which stays invalid for an unknown name, as isValid then reports.
    m_big5 = m_name == u"CP950" || m_name == u"BIG5" || m_name == u"950";
    if (!m_big5)
        m_decoder = QStringDecoder(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
}

QString CodePageText::decode(const QByteArray& bytes, bool* lossy)
{
    QString text;
    if (m_big5) {
        text = platform::fromCodePage(bytes);
        if (lossy)
            *lossy = text.contains(QChar::ReplacementCharacter);
        return text;
    }
    text = m_decoder.decode(bytes);
    const bool failed = m_decoder.hasError();
    // The error stays on the decoder until reset, so without this one undecodable value would mark
    // every later value lossy.
    m_decoder.resetState();
    if (lossy)
        *lossy = failed || text.contains(QChar::ReplacementCharacter);
    return text;
}

} // namespace mqimport::jet
