#include "platform/gui/GridRows.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace platform {
namespace {

// Writes text at out (encodedSize(text) bytes at most); returns the end.
char* encode(QStringView text, char* out)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    for (; p < end; ++p) {
        char32_t u = *p;
        if (u < 0x80) {
            *out++ = char(u);
            continue;
        }
        if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
            continue;
        }
        if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            u = QChar::surrogateToUcs4(char16_t(u), p[1]);
            ++p;
            *out++ = char(0xf0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3f));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
            continue;
        }
        *out++ = char(0xe0 | (u >> 12));
        *out++ = char(0x80 | ((u >> 6) & 0x3f));
        *out++ = char(0x80 | (u & 0x3f));
    }
    return out;
}

// Width units by lead byte (continuation bytes count nothing): ASCII and
// two-byte characters one; three bytes from U+3000 on (lead 0xe3) two, below
// U+2000 one, and U+2000..U+2FFF (lead 0xe2) one or two as the next byte
// says; four bytes, two surrogates, four.
constexpr std::array<uchar, 256> LeadUnits = [] {
    std::array<uchar, 256> units {};
    for (int b = 0; b < 256; ++b)
        units[size_t(b)] = b < 0x80 ? 1 : b < 0xc0 ? 0 : b < 0xe3 ? 1 : b < 0xf0 ? 2 : 4;
    return units;
}();

// The width units of a three-byte form (RowCells::widthUnits).
inline int threeByteUnits(const uchar* p)
{
    return LeadUnits[p[0]] + (p[0] == 0xe2 && p[1] >= 0xba ? 1 : 0);
}

// Strict UTF-8 as the decoder of a QString reads it without replacing
// anything: no overlong forms, no surrogates, nothing past U+10FFFF. Gives
// the text's width units (RowCells::widthUnits), or -1 when it is not
// well formed.
int wellFormedUnits(QByteArrayView text)
{
    int units = 0;
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const uchar* end = p + text.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        quint64 word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
            p += 8;
            units += 8;
        }
        // Chinese text two characters at a time: two three-byte forms whose
        // leads need no closer look (0xe0 and 0xed do).
        while (end - p >= 8) {
            word = qFromLittleEndian<quint64>(p);
            if ((word & 0x0000c0c0f0c0c0f0ULL) != 0x00008080e08080e0ULL || p[0] == 0xe0 || p[0] == 0xed
                || p[3] == 0xe0 || p[3] == 0xed)
                break;
            units += threeByteUnits(p) + threeByteUnits(p + 3);
            p += 6;
        }
        if (p == end)
            break;
        const uchar b = *p;
        if (b < 0x80) {
            ++p;
            ++units;
            continue;
        }
        // The common case first: three bytes, as CJK text takes.
        if ((b & 0xf0) == 0xe0 && end - p >= 3 && (p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80) {
            if (b == 0xe0 ? p[1] < 0xa0 : b == 0xed && p[1] >= 0xa0)
                return -1; // overlong, or a surrogate
            units += threeByteUnits(p);
            p += 3;
            continue;
        }
        int more = 0;
        char32_t min = 0;
        if (b >= 0xc2 && b <= 0xdf) {
            more = 1;
            min = 0x80;
        } else if (b >= 0xe0 && b <= 0xef) {
            more = 2;
            min = 0x800;
        } else if (b >= 0xf0 && b <= 0xf4) {
            more = 3;
            min = 0x10000;
        } else {
            return -1;
        }
        if (end - p <= more)
            return -1;
        char32_t u = b & (0x3f >> more);
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return -1;
            u = (u << 6) | (p[i] & 0x3f);
        }
        if (u < min || u > 0x10ffff || (u >= 0xd800 && u <= 0xdfff))
            return -1;
        units += more == 1 ? 1 : more == 2 ? threeByteUnits(p) : 4;
        p += more + 1;
    }
    return units;
}

// The sum of n bytes, eight at a time: four 16-bit lanes of pair sums
// (at most 510 each) added up by one multiplication.
qsizetype sumBytes(const uchar* p, int n)
{
    qsizetype sum = 0;
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        quint64 w;
        std::memcpy(&w, p + j, 8);
        w = (w & 0x00ff00ff00ff00ffULL) + ((w >> 8) & 0x00ff00ff00ff00ffULL);
        sum += qsizetype((w * 0x0001000100010001ULL) >> 48);
    }
    for (; j < n; ++j)
        sum += p[j];
    return sum;
}

} // namespace

QByteArrayView RowCells::bytes(int i) const
{
    if (i < 0 || i >= count())
        return {};
    const uchar* length = lengths();
    if (!hasLong())
        return QByteArrayView(textStart() + sumBytes(length, i), length[i]);
    qsizetype begin = 0;
    int k = 0;
    for (int j = 0; j < i; ++j)
        begin += length[j] == LongCell ? qsizetype(longLength(k++)) : length[j];
    return QByteArrayView(textStart() + begin, length[i] == LongCell ? qsizetype(longLength(k)) : length[i]);
}

int RowCells::allBytes(QByteArrayView* out, int n) const
{
    n = std::min(n, count());
    if (n <= 0)
        return 0;
    const uchar* length = lengths();
    const char* text = textStart();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype size = length[i] == LongCell ? qsizetype(longLength(k++)) : length[i];
        out[i] = QByteArrayView(text, size);
        text += size;
    }
    return n;
}

qsizetype RowCells::encodedSize(QStringView text)
{
    qsizetype size = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3; // a surrogate pair: 3 + 3 > 4, never short
    }
    return size;
}

void RowCells::decode(QByteArrayView bytes, QString* out)
{
    out->resize(bytes.size()); // never more units than bytes
    char16_t* to = reinterpret_cast<char16_t*>(out->data());
    char16_t* const start = to;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = p + bytes.size();
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            *to++ = b;
            ++p;
        } else if (b < 0xe0 && p + 1 < end) {
            *to++ = char16_t(((b & 0x1f) << 6) | (p[1] & 0x3f));
            p += 2;
        } else if (b < 0xf0 && p + 2 < end) {
            *to++ = char16_t(((b & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
            p += 3;
        } else if (p + 3 < end) {
            const char32_t u = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3f) << 12)
                | (char32_t(p[2] & 0x3f) << 6) | char32_t(p[3] & 0x3f);
            *to++ = QChar::highSurrogate(u);
            *to++ = QChar::lowSurrogate(u);
            p += 4;
        } else {
            break; // never stored so
        }
    }
    out->truncate(to - start);
}

QString RowCells::decoded(QByteArrayView bytes)
{
    QString text;
    decode(bytes, &text);
    return text;
}

int RowCells::widthUnits(QByteArrayView bytes)
{
    int units = 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* end = p + bytes.size();
    for (; p < end; ++p) {
        const uchar b = *p;
        units += LeadUnits[b];
        // U+2E80 is 0xe2 0xba 0x80: from there on a character counts double.
        if (b == 0xe2 && p + 2 < end && p[1] >= 0xba)
            ++units;
    }
    return units;
}

RowCells RowCells::fromLine(QStringView line, int maxCells)
{
    if (maxCells <= 0 || line.isEmpty())
        return {};
    QVarLengthArray<QStringView, 64> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(u'\t', from);
        const qsizetype to = tab < 0 ? line.size() : tab;
        pieces.append(line.sliced(from, to - from));
        if (tab < 0 || pieces.size() == maxCells)
            break;
        from = tab + 1;
    }
    return fromCells(pieces.data(), int(pieces.size()));
}

RowCells RowCells::fromCells(const QStringView* texts, int n)
{
    if (n <= 0)
        return {};
    qsizetype bound = 0;
    for (int i = 0; i < n; ++i)
        bound += encodedSize(texts[i]);
    if (bound == 0)
        return {};
    // Encoded first: a cell's length goes before the texts.
    QVarLengthArray<char, 1024> encoded(bound);
    QVarLengthArray<QByteArrayView, 64> views(n);
    char* out = encoded.data();
    for (int i = 0; i < n; ++i) {
        char* const end = encode(texts[i], out);
        views[i] = QByteArrayView(out, end - out);
        out = end;
    }
    return fromBytes(views.data(), n, out - encoded.data());
}

RowCells RowCells::fromUtf8(const QByteArrayView* texts, int n, int* units)
{
    if (n <= 0)
        return {};
    qsizetype used = 0;
    for (int i = 0; i < n; ++i)
        used += texts[i].size();
    if (used == 0) {
        if (units)
            std::fill(units, units + n, 0);
        return {};
    }
    for (int i = 0; i < n; ++i) {
        const int counted = wellFormedUnits(texts[i]);
        if (counted < 0) {
            RowCells repaired = fromRepaired(texts, n);
            if (units) {
                for (int c = 0; c < n; ++c)
                    units[c] = widthUnits(repaired.bytes(c));
            }
            return repaired;
        }
        if (units)
            units[i] = counted;
    }
    return fromBytes(texts, n, used);
}

RowCells RowCells::withCell(int i, QStringView text) const
{
    const int n = std::max(count(), i + 1);
    QByteArray encoded(encodedSize(text), Qt::Uninitialized);
    encoded.truncate(encode(text, encoded.data()) - encoded.data());
    QVarLengthArray<QByteArrayView, 64> texts(n);
    // Cells past the row's end are empty (the array leaves views unset).
    std::fill(texts.begin() + allBytes(texts.data(), n), texts.end(), QByteArrayView());
    texts[i] = QByteArrayView(encoded);
    qsizetype used = 0;
    for (int c = 0; c < n; ++c)
        used += texts[c].size();
    return used == 0 ? RowCells() : fromBytes(texts.data(), n, used);
}

RowCells RowCells::truncated(int n) const
{
    n = std::clamp(n, 0, count());
    QVarLengthArray<QByteArrayView, 64> texts(n);
    allBytes(texts.data(), n);
    qsizetype used = 0;
    for (int c = 0; c < n; ++c)
        used += texts[c].size();
    return n == 0 || used == 0 ? RowCells() : fromBytes(texts.data(), n, used);
}

RowCells RowCells::fromBytes(const QByteArrayView* texts, int n, qsizetype used)
{
    int longs = 0;
    for (int i = 0; i < n; ++i)
        longs += texts[i].size() >= LongCell ? 1 : 0;
    const size_t head = longs ? 4 : 2;
    RowCells cells;
    cells.m_data.reset(new char[head + size_t(n) + 4 * size_t(longs) + size_t(used)]);
    char* const data = cells.m_data.get();
    const quint16 first = quint16(n | (longs ? 0x8000 : 0));
    std::memcpy(data, &first, 2);
    if (longs) {
        const quint16 k = quint16(longs);
        std::memcpy(data + 2, &k, 2);
    }
    auto* length = reinterpret_cast<uchar*>(data + head);
    char* longLengths = data + head + n;
    char* out = longLengths + 4 * longs;
    for (int i = 0; i < n; ++i) {
        const qsizetype size = texts[i].size();
        if (size >= LongCell) {
            length[i] = LongCell;
            const quint32 value = quint32(size);
            std::memcpy(longLengths, &value, 4);
            longLengths += 4;
        } else {
            length[i] = uchar(size);
        }
        // An empty view may carry a null pointer, which memcpy must not get.
        if (size > 0)
            std::memcpy(out, texts[i].data(), size_t(size));
        out += size;
    }
    return cells;
}

RowCells RowCells::fromRepaired(const QByteArrayView* texts, int n)
{
    QVarLengthArray<QString, 64> strings(n);
    QVarLengthArray<QStringView, 64> views(n);
    for (int i = 0; i < n; ++i) {
        strings[i] = QString::fromUtf8(texts[i]);
        views[i] = strings[i];
    }
    return fromCells(views.data(), n);
}

} // namespace platform
