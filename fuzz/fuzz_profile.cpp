// The private-profile reader on any file, and a write into it read back.
#include "FuzzMain.h"
#include "platform/PrivateProfile.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    static const QString file = fuzz::scratchFile("profile.ini");
    if (!fuzz::writeFile(file, fuzz::bytes(data, size)))
        return 0;
    namespace profile = platform::profile;
    const int buffer = size > 0 ? data[0] % 40 : 0;
    profile::getString(file, u"PARAM"_s, u"Calendar"_s, u"none"_s, buffer);
    profile::getString(file, u"ZM"_s, u"APID"_s);
    profile::getString(file, QString(), QString());

    // A value written is the value read back.
    if (profile::writeString(file, u"PARAM"_s, u"Calendar"_s, u"CC/MM/DD"_s))
        fuzz::require(profile::getString(file, u"PARAM"_s, u"Calendar"_s) == u"CC/MM/DD"_s);
    return 0;
}
