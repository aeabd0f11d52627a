#include "pickers/bmKESO.h"

#include "app/ErrorReport.h"
#include "platform/gui/Grid.h"
#include "util/DateFormats.h"

using namespace Qt::StringLiterals;

bool bmKESO_IsHoliday(const QVariant& pvDate)
{
    return Reported(u"bmKESO_IsHoliday"_s, false, [&] {
        const auto date = ReadAsDate(pvDate);
        if (!date)
            return false;
        const int weekday = date->date().dayOfWeek();
        return weekday == Qt::Saturday || weekday == Qt::Sunday;
    });
}

bool bmKESO_HL_FG_Date(platform::Grid& pFG, int pvCol, int pvRow, const QColor& pvColor)
{
    return Reported(u"bmKESO_HL_FG_Date"_s, false, [&] {
        const int firstRow = pvRow < 0 ? pFG.FixedRows() : pvRow;
        const int lastRow = pvRow < 0 ? pFG.Rows() - 1 : pvRow;
        for (int row = firstRow; row <= lastRow; ++row) {
            const QString text = pFG.TextMatrix(row, pvCol);
            // Grids show dates in the display form; a stored form is read as well.
            QString saved = DBDateSave(text);
            if (saved.isEmpty() && ReadAsDate(text))
                saved = text;
            if (saved.isEmpty())
                continue;
            // An invalid colour gives the cells the grid's own text colour back.
            pFG.setCellForeColor(
                row, pFG.FixedCols(), row, pFG.Cols() - 1, bmKESO_IsHoliday(saved) ? pvColor : QColor());
        }
        return true;
    });
}
