#pragma once

#include "print/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

// The consignment check list: the grid's consignments as one table under the
// sender's HCT customer number and the queried dates, so the parcels can be
// compared before hand-over. Every line but the title is also a CSV line.
namespace hct {

inline constexpr char16_t CheckListTitle[] = u"托運單檢查表";
inline constexpr char16_t CheckListFormat[] = u"^1200|^1400|<2000|^700|>1100|<3500;";
inline constexpr char16_t CheckListHeader[] = u"日期|編號|收件人|件數|代收|備註;";

// The check-list cells of one row of the consignment window's grid, its
// cells as shown (fmHCTListCols.h).
QStringList CheckListCells(const QStringList& cells);

// The check list of the grid rows, in their order, voided ones left out;
// custNo and the dates are the window's texts as typed. Printed as drawn,
// with 6 CSV columns.
Report HCTCheckListReport(
    const QList<QStringList>& rows, const QString& custNo, const QString& dateFrom, const QString& dateTo);

} // namespace hct
