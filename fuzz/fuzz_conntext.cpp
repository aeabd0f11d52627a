// The connection-text parser and the look-ups and masking built on it.
#include "FuzzMain.h"
#include "platform/Database.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const platform::ConnectionText parsed = platform::ConnectionText::parse(text);
    for (const auto& pair : parsed.pairs)
        fuzz::require(parsed.has(pair.key));
    parsed.firstOf({u"Data Source", u"Server", u"Host"});
    platform::ConnectionText::value(text, u"Password"_s);
    platform::ConnectionText::has(text, u"Provider"_s);
    platform::engineFor(parsed.provider, text);
    platform::namesPostgreSql(text, 1);

    // Whatever the masked text holds as its password is the mask.
    const platform::ConnectionText again = platform::ConnectionText::parse(platform::maskPassword(text));
    fuzz::require(again.password.isEmpty() || again.password == u"****"_s);
    return 0;
}
