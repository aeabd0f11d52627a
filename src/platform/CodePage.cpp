#include "platform/CodePage.h"

#include <QtEndian>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

constexpr const char* kCodePage = "CP950";
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

// One iconv descriptor per direction and thread, opened on first use. When
// the code page is missing from the C library, only ASCII converts.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    { }
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; stops at the first byte sequence it
    // cannot take (errno tells why). The shift state is reset first, so a
    // failed call never spoils the next one.
    size_t run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return iconv(m_cd, const_cast<char**>(&in), &inLeft, &out, &outLeft);
    }

private:
    iconv_t m_cd;
};

Converter& encoder()
{
    thread_local Converter c(kCodePage, kUtf16);
    return c;
}

Converter& decoder()
{
    thread_local Converter c(kUtf16, kCodePage);
    return c;
}

// The code-page bytes of one character (one UTF-16 unit or a surrogate
// pair); empty when the code page lacks it.
QByteArray encodeChar(QStringView ch)
{
    if (ch.size() == 1 && ch.front().unicode() < 0x80)
        return QByteArray(1, char(ch.front().unicode()));
    Converter& conv = encoder();
    if (!conv.ok())
        return {};
    char buf[16];
    const char* in = reinterpret_cast<const char*>(ch.utf16());
    size_t inLeft = size_t(ch.size()) * 2;
    char* out = buf;
    size_t outLeft = sizeof buf;
    if (conv.run(in, inLeft, out, outLeft) == size_t(-1) || inLeft != 0)
        return {};
    return QByteArray(buf, out - buf);
}

qsizetype charLength(QStringView text, qsizetype pos)
{
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

QByteArray toCodePage(const QString& text)
{
    QByteArray result;
    result.reserve(text.size() * 2);
    Converter& conv = encoder();
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        const qsizetype start = result.size();
        result.resize(start + qsizetype(inLeft) + 16);
        char* out = result.data() + start;
        size_t outLeft = inLeft + 16;
        size_t rc = 0;
        if (conv.ok()) {
            rc = conv.run(in, inLeft, out, outLeft);
        } else {
            // Without the code page only ASCII can be written.
            while (inLeft >= 2 && outLeft > 0) {
                const char16_t u = qFromUnaligned<char16_t>(in);
                if (u >= 0x80) {
                    rc = size_t(-1);
                    errno = EILSEQ;
                    break;
                }
                *out++ = char(u);
                --outLeft;
                in += 2;
                inLeft -= 2;
            }
        }
        const int err = errno;
        result.resize(out - result.constData());
        if (rc != size_t(-1) || inLeft == 0)
            continue;
        if (err == E2BIG)
            continue;
        // Unmappable character, lone surrogate or cut-off pair: one '?' per
        // character, so a whole surrogate pair is passed over at once.
        result.append('?');
        const size_t skip = inLeft >= 4 && QChar::isHighSurrogate(qFromUnaligned<char16_t>(in))
                && QChar::isLowSurrogate(qFromUnaligned<char16_t>(in + 2))
            ? 4
            : 2;
        in += skip;
        inLeft -= skip;
    }
    return result;
}

QString fromCodePage(const QByteArray& bytes)
{
    QString result;
    result.reserve(bytes.size());
    Converter& conv = decoder();
    const char* in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        const qsizetype start = result.size();
        // One code-page byte never yields more than one UTF-16 unit.
        result.resize(start + qsizetype(inLeft) + 8);
        char* out = reinterpret_cast<char*>(result.data() + start);
        size_t outLeft = (inLeft + 8) * 2;
        size_t rc = 0;
        if (conv.ok()) {
            rc = conv.run(in, inLeft, out, outLeft);
        } else {
            while (inLeft > 0 && outLeft >= 2) {
                if (uchar(*in) >= 0x80) {
                    rc = size_t(-1);
                    errno = EILSEQ;
                    break;
                }
                qToUnaligned<char16_t>(char16_t(uchar(*in)), out);
                out += 2;
                outLeft -= 2;
                ++in;
                --inLeft;
            }
        }
        const int err = errno;
        result.resize((out - reinterpret_cast<const char*>(result.constData())) / 2);
        if (rc != size_t(-1) || inLeft == 0 || err == E2BIG)
            continue;
        // A byte that starts no character, or a lead byte without a valid
        // trail byte: replace the one byte and resync on the next.
        result.append(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
    }
    return result;
}

int codePageLength(const QString& text)
{
    return int(toCodePage(text).size());
}

QString cutToCodePageBytes(const QString& text, int maxBytes)
{
    qsizetype bytes = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype len = charLength(text, pos);
        const QStringView ch = QStringView(text).mid(pos, len);
        const QByteArray encoded = encodeChar(ch);
        // An unmappable character, pair or not, is written as one '?'.
        const qsizetype chBytes = encoded.isEmpty() ? 1 : encoded.size();
        if (bytes + chBytes > maxBytes)
            break;
        bytes += chBytes;
        pos += len;
    }
    return text.left(pos);
}

int charCode(QChar c)
{
    const QChar unit[1] = {c};
    const QByteArray encoded = encodeChar(QStringView(unit, 1));
    if (encoded.isEmpty())
        return '?';
    if (encoded.size() == 1)
        return uchar(encoded[0]);
    return (uchar(encoded[0]) << 8) | uchar(encoded[1]);
}

QChar charFromCode(int code)
{
    code &= 0xFFFF;
    if (code < 0x80)
        return QChar(char16_t(code));
    QByteArray bytes;
    if (code >= 0x100)
        bytes.append(char(code >> 8));
    bytes.append(char(code & 0xFF));
    const QString decoded = fromCodePage(bytes);
    if (decoded.size() != 1)
        return QChar::ReplacementCharacter;
    return decoded[0];
}

} // namespace platform
