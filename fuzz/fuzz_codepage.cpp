// The CP950 conversions on any bytes and any UTF-16 text.
#include "FuzzMain.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString decoded = platform::fromCodePage(input);
    const QByteArray encoded = platform::toCodePage(decoded);
    // Every character fromCodePage gives is one byte or two in the code page
    // (or '?' for U+FFFD).
    fuzz::require(encoded.size() <= 2 * decoded.size());

    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    fuzz::require(platform::codePageLength(text) == platform::toCodePage(text).size());
    const int limit = size > 0 ? data[0] % 64 : 0;
    const QString cut = platform::cutToCodePageBytes(text, limit);
    fuzz::require(text.startsWith(cut));
    fuzz::require(platform::codePageLength(cut) <= limit);

    for (const QChar c : text)
        platform::charFromCode(platform::charCode(c));
    if (size >= 4) {
        int code = 0;
        for (int i = 0; i < 4; ++i)
            code = int(unsigned(code) << 8 | data[i]);
        platform::charFromCode(code);
    }
    return 0;
}
