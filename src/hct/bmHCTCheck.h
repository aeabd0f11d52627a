#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class Grid;
} // namespace platform

// The consignment check list: the list window's "&R 列印檢查表" prints the
// grid's consignments as one table under the sender's HCT customer number
// and the queried dates, so the parcels can be compared before hand-over.
// Every line also goes to the preview's copy grid, for saving as CSV.
namespace hct {

inline constexpr char16_t CheckListTitle[] = u"托運單檢查表";
inline constexpr char16_t CheckListFormat[] = u"^1200|^1400|<2000|^700|>1100|<3500;";
inline constexpr char16_t CheckListHeader[] = u"日期|編號|收件人|件數|代收|備註;";

// The check-list cells of one row of the list window's grid, as shown.
QStringList CheckListCells(const platform::Grid& grid, int row);

// With data rows in the grid, draws the check list into frmVSPBlank and
// shows it; window stays disabled until the preview is closed. custNo and
// the dates are the window's texts as typed. True when the preview was
// shown.
bool PrintHCTCheckList(const platform::Grid& grid, const QString& custNo, const QString& dateFrom,
    const QString& dateTo, QWidget* window);

} // namespace hct
