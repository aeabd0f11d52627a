// The date parsers and display formats under every calendar setting: the
// first byte picks the calendar and the separator, the rest is the text.
#include "FuzzMain.h"
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"

#include <array>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const std::array<QString, 6> calendars {
        u"YYYY/MM/DD"_s, u"YY/MM/DD"_s, u"CC/MM/DD"_s, u"CCMMDD"_s, u"yyyy-MM-dd"_s, u"dd.MM.yy"_s};
    static const std::array<QString, 4> separators {u"/"_s, u"-"_s, u"."_s, QString()};
    gGlobal.Calendar = calendars[data[0] % calendars.size()];
    gGlobal.DateSep = separators[(data[0] >> 4) % separators.size()];
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));

    const QString saved = DBDateSave(text);
    DBDateDisp(saved);
    dateAddSep(text);
    DBDateDisp(text);
    for (const QString& format : calendars)
        DBDateDisp(text, format);
    DBDateDisp(text, text.left(16));
    ROCDateToAD(text);
    if (const auto date = ReadAsDate(text)) {
        const QVariant value(*date);
        ROCSDate(value);
        ROCDate6(value);
        ROCDate8(value);
        ROCDate12(value);
        CWeekDay(value);
    }
    ROCDate12(text);
    return 0;
}
