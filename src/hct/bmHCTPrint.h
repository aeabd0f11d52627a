#pragma once

#include "hct/bmHCTLabel.h"

#include <QList>
#include <QString>

class QWidget;

namespace platform {
class Grid;
} // namespace platform

// The consignment window's print commands: its labels ("&P 列印", "&B 補印")
// and its check list ("&R 列印檢查表"), shown in frmVSPBlank. The window is
// disabled while a report is made and shown.
namespace hct {

// More labels than this in one command are asked about first.
constexpr qint64 LabelsAskedAbove = 500;

// With grid rows, asks the start place (fmInputPosition) and, for more than
// LabelsAskedAbove labels, whether to go on; draws the labels with progress
// the user can stop, and shows them. Errors are reported under procName.
// True when the preview was shown.
bool PrintHCTLabels(const QList<HCTLabelRow>& rows, bool selectedOnly, const QString& sendBy1,
    const QString& sendBy2, QWidget* window, const QString& procName);

// With data rows in the grid, shows the check list of its rows as they are
// shown; custNo and the dates are the window's texts as typed. True when
// the preview was shown.
bool PrintHCTCheckList(const platform::Grid& grid, const QString& custNo, const QString& dateFrom,
    const QString& dateTo, QWidget* window);

} // namespace hct
