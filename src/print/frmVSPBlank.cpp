/*
 * Entry points of the blank-page preview window. Each one runs inside an error wrapper that logs
 * under its own name: resetting the report, printing text or a text file onto a new blank report,
 * and asking whether a printer exists.
 */
#include "print/frmVSPBlank.h"

#include "app/ErrorReport.h"
#include "platform/Interaction.h"

using namespace Qt::StringLiterals;

frmVSPBlank::frmVSPBlank()
    : PreviewWindow(u"frmVSPBlank"_s, ReportPage::Blank, true)
{ }

void frmVSPBlank::ResetPage(std::optional<int> pvFGCols)
{
    try {
        resetReport(pvFGCols);
    } catch (...) {
        LogError(u"frmVSPBlank_ResetPage"_s);
    }
}

void frmVSPBlank::PrintTXT(const QString& text, const QString& pvPaperType)
{
    Reported(u"frmVSPBlank_PrintTXT"_s, [&] { printText(NewReport(ReportPage::Blank), text, pvPaperType); });
}

void frmVSPBlank::PrintFile(const QString& pvFileName, const QString& pvPaperType)
{
    Reported(u"frmVSPBlank_PrintFile"_s,
        [&] { printTextFile(NewReport(ReportPage::Blank), pvFileName, pvPaperType); });
}

bool frmVSPBlank::IsPrinterInstalled(const QString& pvPrinter)
{
    // The name must match one of the platform's printer names exactly, case included; false if the
    // lookup throws.
    return Reported(u"frmVSPBlank_IsPrinterInstalled"_s, false,
        [&] { return platform::printerNames().contains(pvPrinter, Qt::CaseSensitive); });
}
