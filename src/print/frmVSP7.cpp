/*
 * A bare preview for plain text. Each call builds a fresh report in the same font and size and
 * hands it to printText or printTextFile; errors are reported under the method's name.
 */
#include "print/frmVSP7.h"

#include "app/ErrorReport.h"
#include "print/PageHeaders.h"

using namespace Qt::StringLiterals;

namespace {

// The text reports' font, on a document of the component's own defaults.
Report textReport()
{
    Report report = NewReport(ReportPage::Bare, BarePageHeader());
    report.document->setFontName(u"標楷體"_s);
    report.document->setFontSize(10);
    return report;
}

} // namespace

frmVSP7::frmVSP7()
    : PreviewWindow(u"frmVSP7"_s, ReportPage::Bare, false)
{ }

void frmVSP7::PrintTXT(const QString& text, const QString& pvPaperType)
{
    Reported(u"frmVSP7_PrintTXT"_s, [&] { printText(textReport(), text, pvPaperType); });
}

void frmVSP7::PrintFile(const QString& pvFileName, const QString& pvPaperType)
{
    Reported(u"frmVSP7_PrintFile"_s, [&] { printTextFile(textReport(), pvFileName, pvPaperType); });
}
