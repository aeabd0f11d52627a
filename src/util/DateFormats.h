#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Dates as the user sees and types them. The display format is
// gGlobal.Calendar ("YYYY/MM/DD", "YY/MM/DD", "CC/MM/DD", "CCMMDD" or any date
// pattern), the separator gGlobal.DateSep. CC is the year of the Republic of
// China calendar (Gregorian year - 1911), printed with at least two digits.

// The value as a date and time when it reads as one: a QDate or QDateTime,
// or a text "Y/M/D" or "Y-M-D" (four-digit year, one- or two-digit month and
// day) optionally followed by a time "h:mm" or "h:mm:ss". Impossible
// calendar dates (2016/02/30) do not read as dates.
std::optional<QDateTime> ReadAsDate(const QVariant& value);

// The date part of the value in the display format (default
// gGlobal.Calendar); "" when the value is not a date.
QString DBDateDisp(const QVariant& value, const QString& format = {});

// What the user typed under gGlobal.Calendar turned into a date text the
// database layer accepts (year/month/day), or "" when it is no date. Under
// "CC/MM/DD" and "CCMMDD" the year typed is an ROC year of two or three
// digits.
QString DBDateSave(const QString& text);

// A run of 6 (YYMMDD), 8 (YYYYMMDD) or, under "CC/MM/DD" and "CCMMDD", 7
// (CCCMMDD) digits with gGlobal.DateSep inserted; a text that already holds
// the separator unchanged; anything else "".
QString dateAddSep(const QString& text);

// ROC texts for reports, of today or of the given date. A value that is not
// a date gives "" (ROCDate12 of null or empty gives the blank form).
QString ROCSDate();
QString ROCSDate(const QVariant& date); // 1050713
QString ROCDate6();
QString ROCDate6(const QVariant& date); // 1050713
QString ROCDate8();
QString ROCDate8(const QVariant& date); // 105/07/13
QString ROCDate12();
QString ROCDate12(const QVariant& date); // 105年07月13日

// The week day as one Chinese character ("一" .. "六", "日"), or "".
QString CWeekDay(const QVariant& date);

// "CC/MM/DD" (exactly 8 characters) to "YYYY/MM/DD", or "".
QString ROCDateToAD(const QString& text);
