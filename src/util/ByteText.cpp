/*
 * Turns byte texts in the system code page into display texts, pads texts to code-page byte
 * widths, looks up Big5 stroke counts and copies byte arrays. A byte field is first cut by
 * bytePiece, then decoded by platform::fromCodePage, and only then are full-width blanks widened
 * and blanks or NULs trimmed or replaced, as each caller needs. Padding measures bytes through
 * platform::cutToCodePageBytes and codePageLength. Stroke counts come from a range table that is
 * checked for order at compile time and then searched by binary search.
 */
#include "util/ByteText.h"

#include "platform/CodePage.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Apostrophe = u'\'';
constexpr QChar FullWidthBlank = QChar(0x3000);

bool isQuote(QChar c)
{
    return c == Quote || c == Apostrophe;
}

// Only blanks, as the original trim did: tabs and NULs are data.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.sliced(from, to - from);
}

// Any byte from 0x81 to 0xFE is taken as the first of a double-byte character; lower bytes stand
// alone.
bool isLeadByte(char byte)
{
    const auto b = static_cast<uchar>(byte);
    return b >= 0x81 && b <= 0xFE;
}

// Bytes from..from+length-1 (0-based); each half of a double-byte character
// cut by either end becomes a blank, so the piece keeps its width.
QByteArray bytePiece(const QByteArray& bytes, int start, int length)
{
    // start counts from 1; a start past the end or a length below 1 gives an empty piece, and an
    // end past the text is cut back to it.
    if (start < 1 || length < 1 || start > bytes.size())
        return {};
    const qsizetype from = start - 1;
    const qsizetype to = std::min<qsizetype>(bytes.size(), from + qsizetype(length));
    QByteArray piece;
    piece.reserve(to - from);
    // The walk begins at byte 0, not at from, because only pairing bytes from the start tells
    // whether a byte in the lead range opens a character or ends one.
    qsizetype at = 0;
    while (at < to) {
        // A lead byte that is the last byte of the text has no partner and counts as a single
        // byte.
        const qsizetype width = isLeadByte(bytes[at]) && at + 1 < bytes.size() ? 2 : 1;
        if (at + width > from) {
            // For 'A', a double-byte character and 'B' (4 bytes), start 3 and length 2 give from 2
            // and to 4: only one byte of the character lies inside, so the piece is a blank
            // followed by 'B'.
            const qsizetype inside = std::min(at + width, to) - std::max(at, from);
            if (inside == width)
                piece.append(bytes.constData() + at, width);
            else
                piece.append(inside, ' ');
        }
        at += width;
    }
    return piece;
}

QString withoutFullWidthBlanks(QString text)
{
    // Each U+3000 becomes two blanks, matching its two bytes, so trimming treats it like ordinary
    // blanks.
    return text.replace(FullWidthBlank, u"  "_s);
}

QString padB(const QString& value, int width, QChar fill, bool fillInFront)
{
    if (width < 1)
        return {};
    const QString cut = platform::cutToCodePageBytes(value, width);
    // With width 5 and a text of three double-byte characters, the cut keeps two (4 bytes) and one
    // fill character makes up the fifth byte.
    const QString padding(width - platform::codePageLength(cut), fill);
    return fillInFront ? padding + cut : cut + padding;
}

struct StrokeRange
{
    int first;
    int last;
    int strokes;
};

// Big5 orders its frequently used ideographs (A440-C67E) and its less
// frequently used ones (C940-F9D5) by stroke count; the rest are singles
// placed outside the blocks. Sorted by code, for the binary search.
constexpr StrokeRange StrokeTable[] = {
    {0xA259, 0xA259, 9},
    {0xA25A, 0xA25A, 10},
    {0xA25B, 0xA25C, 11},
    {0xA25D, 0xA25D, 13},
    {0xA25E, 0xA25E, 16},
    {0xA25F, 0xA25F, 13},
    {0xA260, 0xA260, 8},
    {0xA261, 0xA261, 15},
    // Frequently used block.
    {0xA440, 0xA441, 1},
    {0xA442, 0xA453, 2},
    {0xA454, 0xA47E, 3},
    {0xA4A1, 0xA4FD, 4},
    {0xA4FE, 0xA5DF, 5},
    {0xA5E0, 0xA6E9, 6},
    {0xA6EA, 0xA8C2, 7},
    {0xA8C3, 0xAB44, 8},
    {0xAB45, 0xADBB, 9},
    {0xADBC, 0xB0AD, 10},
    {0xB0AE, 0xB3C2, 11},
    {0xB3C3, 0xB6C2, 12},
    {0xB6C3, 0xB9AB, 13},
    {0xB9AC, 0xBBF4, 14},
    {0xBBF5, 0xBEA6, 15},
    {0xBEA7, 0xC074, 16},
    {0xC075, 0xC24E, 17},
    {0xC24F, 0xC35E, 18},
    {0xC35F, 0xC454, 19},
    {0xC455, 0xC4D6, 20},
    {0xC4D7, 0xC56A, 21},
    {0xC56B, 0xC5C7, 22},
    {0xC5C8, 0xC5F0, 23},
    {0xC5F1, 0xC654, 24},
    {0xC655, 0xC664, 25},
    {0xC665, 0xC66B, 26},
    {0xC66C, 0xC675, 27},
    {0xC676, 0xC678, 28},
    {0xC679, 0xC67C, 29},
    {0xC67D, 0xC67D, 30},
    {0xC67E, 0xC67E, 32},
    {0xC6A1, 0xC6A1, 13},
    // Less frequently used block.
    {0xC940, 0xC944, 2},
    {0xC945, 0xC94C, 3},
    {0xC94D, 0xC962, 4},
    {0xC963, 0xC9AA, 5},
    {0xC9AB, 0xCA59, 6},
    {0xCA5A, 0xCBB0, 7},
    {0xCBB1, 0xCDDC, 8},
    {0xCDDD, 0xD0C7, 9},
    {0xD0C8, 0xD44A, 10},
    {0xD44B, 0xD850, 11},
    {0xD851, 0xDCB0, 12},
    {0xDCB1, 0xE0EF, 13},
    {0xE0F0, 0xE4E5, 14},
    {0xE4E6, 0xE8F3, 15},
    {0xE8F4, 0xECB8, 16},
    {0xECB9, 0xEFB6, 17},
    {0xEFB7, 0xF1EA, 18},
    {0xF1EB, 0xF3FC, 19},
    {0xF3FD, 0xF5BF, 20},
    {0xF5C0, 0xF6D5, 21},
    {0xF6D6, 0xF7CF, 22},
    {0xF7D0, 0xF8A4, 23},
    {0xF8A5, 0xF8ED, 24},
    {0xF8EE, 0xF96A, 25},
    {0xF96B, 0xF9A1, 26},
    {0xF9A2, 0xF9B9, 27},
    {0xF9BA, 0xF9C5, 28},
    {0xF9C6, 0xF9C6, 33},
    {0xF9C7, 0xF9CB, 29},
    {0xF9CC, 0xF9CF, 30},
    {0xF9D0, 0xF9D0, 31},
    {0xF9D1, 0xF9D1, 32},
    {0xF9D2, 0xF9D2, 33},
    {0xF9D3, 0xF9D3, 35},
    {0xF9D4, 0xF9D4, 36},
    {0xF9D5, 0xF9D5, 48},
    // Singles after the block.
    {0xF9D6, 0xF9D6, 13},
    {0xF9D7, 0xF9D7, 16},
    {0xF9D8, 0xF9D8, 13},
    {0xF9D9, 0xF9D9, 16},
    {0xF9DA, 0xF9DA, 9},
    {0xF9DB, 0xF9DB, 12},
    {0xF9DC, 0xF9DC, 14},
};

// StrokeCountOfCode relies on this order for its binary search; an unsorted or overlapping entry
// stops the build.
constexpr bool strokeTableInOrder()
{
    for (std::size_t i = 0; i < std::size(StrokeTable); ++i) {
        if (StrokeTable[i].first > StrokeTable[i].last)
            return false;
        if (i > 0 && StrokeTable[i - 1].last >= StrokeTable[i].first)
            return false;
    }
    return true;
}
static_assert(strokeTableInOrder(), "stroke ranges must be sorted and must not overlap");

} // namespace

QString StripQuotes(const QString& value)
{
    if (value.size() < 2)
        return value;
    // Each end is checked on its own, so "'abc" gives abc and a value with a quote at one end only
    // loses just that one.
    const qsizetype from = isQuote(value.front()) ? 1 : 0;
    const qsizetype to = isQuote(value.back()) ? value.size() - 1 : value.size();
    // A value of just two quote marks would become empty, so it is returned as it is.
    if (to <= from)
        return value;
    return value.sliced(from, to - from);
}

QString ByteFieldText(const QByteArray& bytes, int start, int length)
{
    return trimBlanks(withoutFullWidthBlanks(platform::fromCodePage(bytePiece(bytes, start, length))));
}

QString ByteFieldRaw(const QByteArray& bytes, int start, int length)
{
    return withoutFullWidthBlanks(platform::fromCodePage(bytePiece(bytes, start, length)))
        .replace(QChar(0), u' ');
}

QString ByteText(const QByteArray& bytes)
{
    // NULs become blanks before trimming, so NULs at either end are trimmed away along with
    // blanks.
    return trimBlanks(withoutFullWidthBlanks(platform::fromCodePage(bytes)).replace(QChar(0), u' '));
}

QString PadRightB(const QString& value, int width)
{
    return padB(value, width, u' ', false);
}

QString PadLeftB(const QString& value, int width)
{
    return padB(value, width, u' ', true);
}

QString PadZeroB(const QString& value, int width)
{
    return padB(value, width, u'0', true);
}

int StrokeCountOfCode(int big5)
{
    // upper_bound returns the first range starting above the code; only the range before it can
    // contain the code.
    const auto after = std::upper_bound(std::begin(StrokeTable), std::end(StrokeTable), big5,
        [](int code, const StrokeRange& range) { return code < range.first; });
    if (after == std::begin(StrokeTable))
        return 0;
    const StrokeRange& range = *std::prev(after);
    // A code that falls in a gap between ranges, such as 0xA480 after a range ending at 0xA47E,
    // gets 0.
    return big5 <= range.last ? range.strokes : 0;
}

int StrokeCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Only the first character counts; its code comes from platform::charCode.
    return StrokeCountOfCode(platform::charCode(text.front()));
}

bool BArrayAppend(const QByteArray& source, QByteArray& dest, std::optional<qsizetype> count)
{
    const qsizetype n = count.value_or(source.size());
    if (n < 0)
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    // A count larger than the source is capped at the source's size.
    dest.append(source.constData(), std::min(n, source.size()));
    return true;
}

bool BArrayMove(const QByteArray& source, QByteArray& dest, qsizetype offset)
{
    // A null source gives false; an empty but non-null one still returns true and may grow dest.
    if (source.isNull())
        return false;
    if (offset < 0)
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    const qsizetype end = offset + source.size();
    // dest grows with NUL bytes before copying, so the copy stays inside it: a 3-byte dest, offset
    // 5 and a 2-byte source leave 7 bytes, with 3 and 4 as NULs.
    if (dest.size() < end)
        dest.append(QByteArray(end - dest.size(), '\0'));
    if (!source.isEmpty())
        std::memcpy(dest.data() + offset, source.constData(), std::size_t(source.size()));
    return true;
}
