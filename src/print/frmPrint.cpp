/*
 * The table-report preview window. Its constructor loads the logo file once when one is set.
 * ResetPage logs any exception under its own name instead of passing it on. PrintTXT lays text out
 * on a table-page report with 1200-twip side margins and a 9-point font at 45% zoom.
 */
#include "print/frmPrint.h"

#include "app/ErrorReport.h"
#include "print/PageHeaders.h"
#include "util/ProgramRecords.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int TextSideMargin = 1200; // twips

} // namespace

frmPrint::frmPrint()
    : PreviewWindow(u"frmPrint"_s, ReportPage::Table, true)
{
    Reported(u"frmPrint_Form_Load"_s, [&] {
        // A missing or unreadable logo leaves the picture empty.
        if (!gGlobal.LogoFile.isEmpty() && QFileInfo(gGlobal.LogoFile).isFile())
            m_imgLogo.load(gGlobal.LogoFile);
    });
}

void frmPrint::ResetPage(std::optional<int> pvFGCols)
{
    try {
        resetReport(pvFGCols);
    } catch (...) {
        LogError(u"frmPrint_ResetPage"_s);
    }
}

void frmPrint::PrintTXT(const QString& text, const QString& pvPaperType)
{
    Reported(u"frmPrint_PrintTXT"_s, [&] {
        Report report = NewReport(ReportPage::Table, TablePageHeader());
        report.document->setMarginLeft(TextSideMargin);
        report.document->setMarginRight(TextSideMargin);
        report.document->setFontSize(9);
        printText(std::move(report), text, pvPaperType);
        setZoom(45);
    });
}
