/*
 * Checks text against the Code 39 character set and turns it into a row of bar modules with zint.
 * encodeCode39 rejects empty or uncarried text before zint sees it, encodes with BARCODE_CODE39,
 * unpacks the first row of zint's bit-packed data into one bool per module and copies zint's
 * readable text. On failure it returns false, sets *error when error is given, and leaves symbol
 * untouched.
 */
#include "platform/print/Code39.h"

#include <QByteArray>
#include <memory>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace platform {

bool isCode39Text(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only digits, A to Z, space and - . $ / + % pass; empty text passes here and is rejected
        // by encodeCode39.
        const bool carried = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u' ' || u == u'-'
            || u == u'.' || u == u'$' || u == u'/' || u == u'+' || u == u'%';
        if (!carried)
            return false;
    }
    return true;
}

bool encodeCode39(const QString& text, Code39Symbol* symbol, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (text.isEmpty())
        return fail(u"There is no text for a bar code."_s);
    // zint would take lower case as upper case: the bars would not read back
    // as the text printed under them.
    if (!isCode39Text(text))
        return fail(u"\"%1\" holds a character Code 39 cannot carry."_s.arg(text));
    // ZBarcode_Delete frees the symbol on every return path.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> zs(ZBarcode_Create(), ZBarcode_Delete);
    if (!zs)
        return fail(u"The bar-code library is out of memory."_s);
    zs->symbology = BARCODE_CODE39;
    // Lossless, as every accepted character is ASCII.
    const QByteArray data = text.toLatin1();
    const int result = ZBarcode_Encode(
        zs.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Results below ZINT_ERROR are warnings and are accepted.
    if (result >= ZINT_ERROR || zs->rows < 1 || zs->width < 1)
        return fail(u"\"%1\" cannot be made a bar code: %2"_s.arg(text, QString::fromLatin1(zs->errtxt)));
    symbol->modules.assign(size_t(zs->width), false);
    // Rows of modules are packed eight to a byte, lowest bit first.
    for (int x = 0; x < zs->width; ++x)
        symbol->modules[size_t(x)] = ((zs->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0;
    symbol->text = QString::fromLatin1(reinterpret_cast<const char*>(zs->text));
    return true;
}

} // namespace platform
