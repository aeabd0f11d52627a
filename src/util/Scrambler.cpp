#include "util/Scrambler.h"

#include "platform/CodePage.h"

using namespace Qt::StringLiterals;

namespace {

// Built in, and the same in every program of the suite, so a value
// scrambled by one of them is restored by any other. A site may set its own
// key in the settings file; every program then reads the same one.
const QString BuiltInKey = u"ZmN0x7"_s;

QString& scramblerKey()
{
    static QString key = BuiltInKey;
    return key;
}

} // namespace

QString Encrypt(const QString& text, const QString& key)
{
    if (key.isEmpty())
        return {};
    QString out;
    out.reserve(text.size());
    qsizetype k = 0;
    for (QChar c : text) {
        out += platform::charFromCode(platform::charCode(c) ^ platform::charCode(key[k]));
        k = (k + 1) % key.size();
    }
    return out;
}

QString ScramblePwd(const QString& text)
{
    return HexOut(Encrypt(text, ScramblerKey()));
}

QString ScramblerKey()
{
    return scramblerKey();
}

void SetScramblerKey(const QString& key)
{
    scramblerKey() = key.isEmpty() ? BuiltInKey : key;
}

QString HexOut(const QString& text)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        for (const int byte : {u & 0xFF, u >> 8}) {
            out += QChar(hex[byte >> 4]);
            out += QChar(hex[byte & 0xF]);
        }
    }
    return out;
}
