#include "platform/gui/GridRows.h"

#include <QVarLengthArray>
#include <algorithm>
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

// Strict UTF-8 as the decoder of a QString reads it without replacing
// anything: no overlong forms, no surrogates, nothing past U+10FFFF.
bool wellFormed(QByteArrayView text)
{
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const uchar* end = p + text.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        quint64 word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0))
            p += 8;
        if (p == end)
            break;
        const uchar b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // The common case first: three bytes, as CJK text takes.
        if ((b & 0xf0) == 0xe0 && end - p >= 3 && (p[1] & 0xc0) == 0x80 && (p[2] & 0xc0) == 0x80) {
            if (b == 0xe0 ? p[1] < 0xa0 : b == 0xed && p[1] >= 0xa0)
                return false; // overlong, or a surrogate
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
            return false;
        }
        if (end - p <= more)
            return false;
        char32_t u = b & (0x3f >> more);
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            u = (u << 6) | (p[i] & 0x3f);
        }
        if (u < min || u > 0x10ffff || (u >= 0xd800 && u <= 0xdfff))
            return false;
        p += more + 1;
    }
    return true;
}

} // namespace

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
    while (p < end) {
        const uchar b = *p;
        if (b < 0xe0) {
            units += 1;
            p += b < 0x80 ? 1 : 2;
        } else if (b < 0xf0) {
            const char32_t u = p + 2 < end ? ((b & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f) : 0;
            units += u >= 0x2e80 ? 2 : 1;
            p += 3;
        } else {
            units += 4; // two surrogates
            p += 4;
        }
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
    qsizetype bound = n - 1;
    for (int i = 0; i < n; ++i)
        bound += encodedSize(texts[i]);
    if (bound == n - 1)
        return {};
    RowCells cells = allocate(n, bound);
    char* const start = cells.textStart();
    char* out = start;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            *out++ = '\t';
        out = encode(texts[i], out);
        cells.setEnd(i, out - start);
    }
    return cells;
}

RowCells RowCells::fromUtf8(const QByteArrayView* texts, int n)
{
    if (n <= 0)
        return {};
    qsizetype used = n - 1;
    for (int i = 0; i < n; ++i)
        used += texts[i].size();
    if (used == n - 1)
        return {};
    for (int i = 0; i < n; ++i) {
        if (!wellFormed(texts[i]))
            return fromRepaired(texts, n);
    }
    return fromBytes(texts, n, used);
}

RowCells RowCells::withCell(int i, QStringView text) const
{
    const int n = std::max(count(), i + 1);
    QByteArray encoded(encodedSize(text), Qt::Uninitialized);
    encoded.truncate(encode(text, encoded.data()) - encoded.data());
    QVarLengthArray<QByteArrayView, 64> texts(n);
    qsizetype used = n - 1;
    for (int c = 0; c < n; ++c) {
        texts[c] = c == i ? QByteArrayView(encoded) : bytes(c);
        used += texts[c].size();
    }
    return used == n - 1 ? RowCells() : fromBytes(texts.data(), n, used);
}

RowCells RowCells::truncated(int n) const
{
    n = std::clamp(n, 0, count());
    QVarLengthArray<QByteArrayView, 64> texts(n);
    qsizetype used = n - 1;
    for (int c = 0; c < n; ++c) {
        texts[c] = bytes(c);
        used += texts[c].size();
    }
    return n == 0 || used == n - 1 ? RowCells() : fromBytes(texts.data(), n, used);
}

RowCells RowCells::fromBytes(const QByteArrayView* texts, int n, qsizetype used)
{
    RowCells cells = allocate(n, used);
    char* const start = cells.textStart();
    char* out = start;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            *out++ = '\t';
        // An empty view may carry a null pointer, which memcpy must not get.
        if (!texts[i].isEmpty())
            std::memcpy(out, texts[i].data(), size_t(texts[i].size()));
        out += texts[i].size();
        cells.setEnd(i, out - start);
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

RowCells RowCells::allocate(int n, qsizetype textSize)
{
    const bool wide = textSize > 0xffff;
    const size_t headerSize = 2 + size_t(n) * (wide ? 4 : 2);
    RowCells cells;
    cells.m_data.reset(new char[headerSize + size_t(textSize)]);
    const quint16 first = quint16(n | (wide ? 0x8000 : 0));
    std::memcpy(cells.m_data.get(), &first, 2);
    return cells;
}

void RowCells::setEnd(int i, qsizetype value)
{
    if (!wide()) {
        const quint16 v = quint16(value);
        std::memcpy(m_data.get() + 2 + 2 * i, &v, 2);
    } else {
        const quint32 v = quint32(value);
        std::memcpy(m_data.get() + 2 + 4 * i, &v, 4);
    }
}

} // namespace platform
