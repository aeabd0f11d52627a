#include "print/frmVSPBlank.h"

#include "app/ErrorReport.h"
#include "platform/Interaction.h"

using namespace Qt::StringLiterals;

namespace {

// Twips: a report after a label sheet must not keep its zero margins.
constexpr int SideMargin = 720;
constexpr int TopMargin = 1200;
constexpr int BottomMargin = 1000;

} // namespace

frmVSPBlank::frmVSPBlank()
    : PreviewWindow(u"frmVSPBlank"_s, true)
{
    setCurrentPage(1);
    setZoom(80);
    setZoomMode(3);
}

void frmVSPBlank::ResetPage(std::optional<int> pvFGCols)
{
    try {
        platform::PrintDocument& doc = document();
        doc.setPhysicalPage(false);
        setCurrentPage(1);
        doc.setTableSeparators(u"|;"_s);
        doc.setMargins(SideMargin, TopMargin, SideMargin, BottomMargin);
        doc.setFontName(u"標楷體"_s);
        doc.setFontSize(10);
        doc.setFontBold(false);
        resetCopyGrid(pvFGCols);
    } catch (...) {
        LogError(u"frmVSPBlank_ResetPage"_s);
    }
}

void frmVSPBlank::PrintTXT(const QString& text, const QString& pvPaperType)
{
    Reported(u"frmVSPBlank_PrintTXT"_s, [&] {
        document().setFontName(u"標楷體"_s);
        document().setFontSize(10);
        printText(text, pvPaperType);
    });
}

void frmVSPBlank::PrintFile(const QString& pvFileName, const QString& pvPaperType)
{
    Reported(u"frmVSPBlank_PrintFile"_s, [&] {
        document().setFontName(u"標楷體"_s);
        document().setFontSize(10);
        printTextFile(pvFileName, pvPaperType);
    });
}

bool frmVSPBlank::IsPrinterInstalled(const QString& pvPrinter)
{
    return Reported(u"frmVSPBlank_IsPrinterInstalled"_s, false,
        [&] { return platform::printerNames().contains(pvPrinter, Qt::CaseSensitive); });
}
