#include "print/frmVSP7.h"

#include "app/ErrorReport.h"
#include "platform/Os.h"
#include "util/ProgramRecords.h"

using namespace Qt::StringLiterals;

frmVSP7::frmVSP7()
    : PreviewWindow(u"frmVSP7"_s, false)
{
    setCurrentPage(1);
    document().onEndDoc = [this](platform::PrintDocument& doc) { writePageHeaders(doc); };
}

void frmVSP7::PrintTXT(const QString& text, const QString& pvPaperType)
{
    Reported(u"frmVSP7_PrintTXT"_s, [&] {
        document().setFontName(u"標楷體"_s);
        document().setFontSize(10);
        printText(text, pvPaperType);
    });
}

void frmVSP7::PrintFile(const QString& pvFileName, const QString& pvPaperType)
{
    Reported(u"frmVSP7_PrintFile"_s, [&] {
        document().setFontName(u"標楷體"_s);
        document().setFontSize(10);
        printTextFile(pvFileName, pvPaperType);
    });
}

void frmVSP7::writePageHeaders(platform::PrintDocument& doc)
{
    Reported(u"frmVSP7_vsp_EndDoc"_s, [&] {
        const QString printed = platform::now().toString(u"yyyy/MM/dd hh:mm:ss"_s);
        const int pages = doc.pageCount();
        for (int page = 1; page <= pages; ++page) {
            doc.startOverlay(page);
            doc.setFontName(u"標楷體"_s);
            doc.setFontSize(8);
            doc.setFontBold(false);
            doc.setCurrentX(doc.marginLeft());
            doc.setCurrentY(400);
            doc.setTextAlign(platform::AlignLeftCode);
            doc.writeText(gGlobal.CustName);
            doc.setCurrentX(doc.marginLeft());
            doc.setFontSize(8);
            doc.setTextAlign(platform::AlignRightCode);
            doc.writeText(u"列印時間: "_s + printed);
            doc.setFontSize(15);
            doc.setFontBold(true);
            doc.setTextAlign(platform::AlignCenterCode);
            doc.setCurrentY(700);
            doc.setCurrentX(doc.marginLeft());
            doc.writeText(fvHeader);
            doc.setCurrentX(doc.marginLeft());
            doc.setCurrentY(doc.pageHeight() - doc.marginBottom() + 150);
            doc.setFontBold(false);
            doc.setFontSize(8);
            doc.setTextAlign(platform::AlignCenterBaseCode);
            doc.writeText(u"頁次:%1/%2"_s.arg(page).arg(pages));
            doc.endOverlay();
        }
    });
}
