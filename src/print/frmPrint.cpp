#include "print/frmPrint.h"

#include "app/ErrorReport.h"
#include "data/Params.h"
#include "platform/Os.h"
#include "util/ProgramRecords.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Twips.
constexpr int SideMargin = 720;
constexpr int TopMargin = 1200;
constexpr int BottomMargin = 1000;
constexpr int TextSideMargin = 1200;

} // namespace

frmPrint::frmPrint()
    : PreviewWindow(u"frmPrint"_s, true)
{
    Reported(u"frmPrint_Form_Load"_s, [&] {
        // A missing or unreadable logo leaves the picture empty.
        if (!gGlobal.LogoFile.isEmpty() && QFileInfo(gGlobal.LogoFile).isFile())
            m_imgLogo.load(gGlobal.LogoFile);
        setDocument();
    });
    document().onEndDoc = [this](platform::PrintDocument& doc) { writePageHeaders(doc); };
}

void frmPrint::setDocument()
{
    platform::PrintDocument& doc = document();
    doc.setPhysicalPage(false);
    setCurrentPage(1);
    doc.setTableSeparators(u"#;"_s);
    doc.setTableBorder(7);
    doc.setMargins(SideMargin, TopMargin, SideMargin, BottomMargin);
    doc.setFontName(u"標楷體"_s);
    doc.setFontSize(10);
    setZoom(80);
    setZoomMode(3);
}

void frmPrint::ResetPage(std::optional<int> pvFGCols)
{
    try {
        setDocument();
        document().setFontBold(false);
        document().setTextAlign(platform::AlignLeftBaseCode);
        resetCopyGrid(pvFGCols);
    } catch (...) {
        LogError(u"frmPrint_ResetPage"_s);
    }
}

void frmPrint::PrintTXT(const QString& text, const QString& pvPaperType)
{
    Reported(u"frmPrint_PrintTXT"_s, [&] {
        setDocument();
        setZoom(45);
        document().setMarginLeft(TextSideMargin);
        document().setMarginRight(TextSideMargin);
        document().setFontSize(9);
        printText(text, pvPaperType);
    });
}

void frmPrint::writePageHeaders(platform::PrintDocument& doc)
{
    Reported(u"frmPrint_vsp_EndDoc"_s, [&] {
        QString custApp;
        getParamValue(u"CUSTAPP"_s, &custApp);
        gvCustApp = custApp.toUpper();
        const bool ownHeader = gvCustApp == u"MOLDRAX7";
        // A missing row leaves the value as it was, as the edition expects.
        QString header = gvReportHeader;
        const bool headerSet = getParamValue(u"ReportHeader"_s, &header);
        const QString printed = platform::now().toString(u"yyyy/MM/dd hh:mm:ss"_s);
        const int pages = doc.pageCount();
        for (int page = 1; page <= pages; ++page) {
            doc.startOverlay(page);
            doc.setFontName(u"標楷體"_s);
            doc.setFontSize(12);
            doc.setFontBold(false);
            doc.setCurrentX(doc.marginLeft());
            doc.setCurrentY(400);
            doc.setTextAlign(platform::AlignLeftCode);
            if (!ownHeader && !headerSet) {
                gvReportHeader.clear();
                doc.writeText(gGlobal.CustName);
            } else {
                gvReportHeader = header;
                doc.writeText(ownHeader ? gvReportHeader : gvReportHeader.toUpper());
            }
            doc.setFontSize(15);
            doc.setFontBold(true);
            doc.setTextAlign(platform::AlignCenterCode);
            doc.setCurrentY(700);
            doc.setCurrentX(doc.marginLeft());
            doc.writeText(fvHeader);
            doc.setCurrentY(doc.marginTop() - 300);
            doc.setFontSize(8);
            doc.setTextAlign(platform::AlignRightCode);
            doc.writeText(u"列印時間: "_s + printed);
            doc.setCurrentX(doc.marginLeft());
            doc.setCurrentY(doc.pageHeight() - doc.marginBottom() + 150);
            doc.setFontSize(8);
            doc.writeText(u"頁次:%1/%2"_s.arg(page).arg(pages));
            doc.endOverlay();
        }
    });
}
