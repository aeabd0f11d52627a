#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <optional>

// The values of a Jet/ACE file as they are stored, decoded exactly: dates as
// day counts, amounts as scaled integers, texts as UCS-2 (JET4/ACE) or 8-bit
// code-page bytes (JET3). Nothing here reads a file.
namespace mqimport::jet {

// A Date/Time value: days since 1899-12-30, the time of day as the fraction.
// Before that day the whole days count back while the fraction still counts
// forward (-1.25 is 1899-12-29 06:00). Years before 1900 and before 1582 stay
// exact (the proleptic Gregorian calendar, as Access keeps it). Rounded to the
// millisecond; an invalid value (NaN, beyond year 9999) gives nothing.
std::optional<QDateTime> dateFromDays(double days);

// Access 2019's Date/Time Extended: 42 ASCII bytes, 19 digits of days since
// 0001-01-01, ':', 12 digits of seconds into the day and 7 of their fraction
// (together the time in units of 100 ns), then ":7" and a NUL. Kept to the
// millisecond in the QDateTime; the full text is in *exact
// ("YYYY-MM-DD hh:mm:ss.fffffff") when asked for.
std::optional<QDateTime> extendedDateTime(const QByteArray& raw, QString* exact = nullptr);

// The text of a JET4/ACE Text or Memo value: UTF-16 little-endian, or the
// compressed form (FF FE, then runs of one-byte characters and two-byte ones,
// each 00 switching between them). Surrogate pairs come through as they are;
// a lone surrogate or an odd byte is a loss (*lossy set, U+FFFD in its place).
QString unicodeText(const QByteArray& raw, bool* lossy);

// Currency: a 64-bit integer of ten-thousandths, as exact decimal text.
QString currencyText(qint64 tenThousandths);

// Decimal: a sign byte (0x80 negative) and a 96/128-bit unsigned integer in
// four little-endian 32-bit words, most significant word first; scale digits
// after the point. Exact decimal text; nothing for a short value.
std::optional<QString> decimalText(const QByteArray& raw, int scale);

// Replication ID (GUID): 16 bytes, the first three groups little-endian, as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QString guidText(const QByteArray& raw);

// JET3 8-bit text in a code page the file does not name.
class CodePageText
{
public:
    // "CP950" (the suite's own, also "Big5") or any name the platform's
    // converters know ("CP936", "CP1252", "Shift_JIS"...).
    explicit CodePageText(const QString& name);
    bool isValid() const { return m_big5 || m_decoder.isValid(); }
    QString name() const { return m_name; }
    // Bytes that form no character are a loss (*lossy set, U+FFFD instead).
    QString decode(const QByteArray& bytes, bool* lossy);

private:
    QString m_name;
    bool m_big5 = false;
    QStringDecoder m_decoder;
};

} // namespace mqimport::jet
