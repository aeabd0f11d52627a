/*
 * Splits a decimal number text into its sign, integer digits and fraction digits, then either
 * rewrites it to a '#0,.' pattern or turns it into a double. formatNumber rounds on the digit
 * strings by carrying through the text, never through floating point, so the text's own decimal
 * digits decide the result. readNumber rebuilds a plain byte string without commas for
 * std::from_chars. Both go through readNumberText, so they accept exactly the same texts.
 */
#include "platform/NumberText.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A number text taken apart; the digits before the point may hold grouping
// commas.
struct NumberText
{
    bool negative = false;
    QStringView integer;
    QStringView fraction;
};

std::optional<NumberText> readNumberText(QStringView text)
{
    text = text.trimmed();
    NumberText number;
    qsizetype i = 0;
    // Only '-' matters later; a '+' is read and dropped.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    const qsizetype intStart = i;
    bool digits = false;
    // A comma counts only between two digits: "1,234" is read whole, while "1,,2" and ",5" stop
    // here and are refused below.
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            digits = true;
        else if (!(text[i] == u',' && digits && i + 1 < text.size() && isDigit(text[i + 1])))
            break;
    }
    number.integer = text.mid(intStart, i - intStart);
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fracStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        number.fraction = text.mid(fracStart, i - fracStart);
    }
    // Trailing characters, or no digit on either side of the point, refuse the text; "5." passes
    // with an empty fraction.
    if (i != text.size() || (!digits && number.fraction.isEmpty()))
        return std::nullopt;
    return number;
}

QString withoutCommas(QStringView digits)
{
    QString out;
    out.reserve(digits.size());
    for (const QChar c : digits) {
        if (c != u',')
            out += c;
    }
    return out;
}

bool isPlaceholder(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// Adds one unit in the last place of a run of decimal digits; true when
// the carry runs out of the front ("99" becomes "00").
bool incrementDigits(QString& digits)
{
    // Digits only ever step up from '0'..'8', so adding one to the code unit stays a digit. An
    // empty run returns true at once, which is how rounding to no fraction digits carries into the
    // integer part.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

QString grouped(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Commas fall every three digits counted from the right: "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

} // namespace

namespace platform {

QString formatNumber(const QString& number, const QString& pattern)
{
    const std::optional<NumberText> parts = readNumberText(number);
    if (!parts)
        return number;

    qsizetype first = 0;
    while (first < pattern.size() && !isPlaceholder(pattern[first]))
        ++first;
    qsizetype last = pattern.size();
    while (last > first && !isPlaceholder(pattern[last - 1]))
        --last;
    if (first == last)
        return number;
    const QString body = pattern.mid(first, last - first);
    const qsizetype dot = body.indexOf(u'.');
    const QString intPattern = dot < 0 ? body : body.left(dot);
    const QString fracPattern = dot < 0 ? QString() : body.mid(dot + 1);

    // minFrac ends at the last '0' among the fraction placeholders: "0.0#" gives maxFrac 2 and
    // minFrac 1.
    const qsizetype minInt = intPattern.count(u'0');
    qsizetype maxFrac = 0;
    qsizetype minFrac = 0;
    for (QChar c : fracPattern) {
        if (c == u'#' || c == u'0')
            ++maxFrac;
        if (c == u'0')
            minFrac = maxFrac;
    }

    QString intDigits = withoutCommas(parts->integer);
    QString fracDigits = parts->fraction.toString();
    // Only the first dropped digit decides. With "9.996" and "0.00", "99" carries to "00", then
    // "9" to "0", and the '1' prepended makes "10.00". ".5" with "0" gives an empty fraction,
    // whose carry reaches the empty integer and prepends '1'.
    if (fracDigits.size() > maxFrac) {
        const bool roundUp = fracDigits[maxFrac] >= u'5';
        fracDigits.truncate(maxFrac);
        if (roundUp && incrementDigits(fracDigits) && incrementDigits(intDigits))
            intDigits.prepend(u'1');
    }
    // Leading zeros go, so "0.5" comes out as ".5" under "#.##" but "0.5" under "0.##".
    while (!intDigits.isEmpty() && intDigits.front() == u'0')
        intDigits.remove(0, 1);
    if (intDigits.size() < minInt)
        intDigits = intDigits.rightJustified(minInt, u'0');
    fracDigits = fracDigits.leftJustified(maxFrac, u'0');
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    // No "-0.00": a value that rounds to zero loses its sign.
    auto nonZero = [](QChar c) { return c != u'0'; };
    const bool negative = parts->negative
        && (std::any_of(intDigits.begin(), intDigits.end(), nonZero)
            || std::any_of(fracDigits.begin(), fracDigits.end(), nonZero));
    // The sign goes in front of the pattern's leading literal text.
    QString out = negative ? u"-"_s : QString();
    out += pattern.left(first);
    out += body.contains(u',') ? grouped(intDigits) : intDigits;
    if (dot >= 0)
        out += u'.' + fracDigits;
    out += pattern.mid(last);
    return out;
}

bool readNumber(QStringView text, double* value)
{
    const std::optional<NumberText> parts = readNumberText(text);
    if (!parts)
        return false;
    QVarLengthArray<char, 64> buffer;
    if (parts->negative)
        buffer.append('-');
    for (const QChar c : parts->integer) {
        if (c != u',')
            buffer.append(char(c.unicode()));
    }
    // A point is always written; "-1,234" becomes "-1234.". The sign is a flag because from_chars
    // refuses a leading '+'.
    buffer.append('.');
    for (const QChar c : parts->fraction)
        buffer.append(char(c.unicode()));
    return std::from_chars(buffer.data(), buffer.data() + buffer.size(), *value).ec == std::errc();
}

double numericValue(QStringView text)
{
    double value = 0;
    // Any refused text gives 0, so it cannot be told apart from "0".
    return readNumber(text, &value) ? value : 0;
}

} // namespace platform
