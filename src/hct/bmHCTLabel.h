#pragma once

#include "print/Report.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// Consignment labels: six to a sheet (two across, three down), one per
// parcel, each with the consignment number as a Code 39 bar code, laid out
// from the consignment window's grid rows (fmHCTListCols.h).
namespace hct {

// The places of a sheet: rows top to bottom, columns left to right.
inline constexpr int LabelSheetRows = 3;
inline constexpr int LabelSheetCols = 2;

// What one label prints, taken from a grid row's cells as shown.
struct HCTLabelRecord
{
    QString HCTDate; // the date as displayed
    QString HCTNo;
    QString SendName;
    QString SendAddr;
    QString SendTEL;
    int SendCount = 0;
    QString PayAmt;
    QString SendTime;
    QString SendRemark;
};

// One grid row as the label commands see it.
struct HCTLabelRow
{
    QStringList cells;
    bool selected = false;
};

// A place on a sheet, with the page (from 1) it was drawn on.
struct LabelPlace
{
    int page = 0;
    int row = 0;
    int col = 0;
    friend bool operator==(const LabelPlace&, const LabelPlace&) = default;
};

HCTLabelRecord LabelRecordFromRow(const QStringList& cells);
// Voided rows (flag beginning with "D") print no label.
bool IsVoidedRow(const QStringList& cells);

// The consignment number in the form "000-000-0000": zero-padded to ten
// digits; digits beyond ten widen the first group. A text that is not all
// digits comes back trimmed and unchanged.
QString FormatHCTNo(const QString& number);
// The displayed date cell as YYYYMMDD, through its storage form; "" when it
// is no date.
QString LabelDate(const QString& cell);

// The area of place (row, col) on the page, in twips from the paper corner.
QRect LabelCell(const platform::PrintDocument& printer, int row, int col);

// Draws one label at place (row, col) of the current page, cut to its cell;
// a place that does not exist draws nothing. A line that cannot be made
// (a number Code 39 cannot carry) is left out, the others are drawn.
void PrintLabel(platform::PrintDocument& printer, int row, int col, const HCTLabelRecord& rec,
    const QString& sendBy1, const QString& sendBy2);

// How many labels the rows print: one per parcel of each row not skipped.
qint64 LabelCount(const QList<HCTLabelRow>& rows, bool selectedOnly);

// Draws the labels of the rows into the started document from the place
// (startRow, startCol) on: one per parcel, voided rows and, with
// selectedOnly, unselected rows skipped. A new sheet starts only when a
// label is to be drawn on a full one. going, when given, hears the count of
// labels drawn after each and stops the drawing by answering false. Returns
// the places drawn, in order.
QList<LabelPlace> DrawLabels(platform::PrintDocument& printer, const QList<HCTLabelRow>& rows,
    bool selectedOnly, int startRow, int startCol, const QString& sendBy1, const QString& sendBy2,
    const std::function<bool(qint64 drawn)>& going = {});

// The label sheets of the rows as a report printed as drawn: DrawLabels on
// paper without margins, positions from the paper's corner.
Report HCTLabelReport(const QList<HCTLabelRow>& rows, bool selectedOnly, int startRow, int startCol,
    const QString& sendBy1, const QString& sendBy2, const std::function<bool(qint64 drawn)>& going = {});

} // namespace hct
