#pragma once

#include "app/gui/KeptWindow.h"
#include "print/PreviewWindow.h"

#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>

// The preview of table reports: at the end of every document it writes the
// customer line, the report title, the print time and the page number onto
// each page.
class frmPrint final : public PreviewWindow, public KeptWindow<frmPrint>
{
    Q_OBJECT

public:
    // Prepares a new report: document settings, copy grid with pvFGCols
    // columns at least (存檔 shown) or 100 (存檔 hidden), no rows.
    void ResetPage(std::optional<int> pvFGCols = std::nullopt);
    // Prints the text as one document and shows the window without waiting.
    void PrintTXT(const QString& text, const QString& pvPaperType = {});

    // The site's logo (LogoFile); null when there is none.
    const QImage& imgLogo() const { return m_imgLogo; }

    // The parameters read at the last end of document.
    QString gvCustApp;
    QString gvReportHeader;

private:
    friend class KeptWindow<frmPrint>;
    static constexpr QStringView LoadErrorName = u"frmPrint_Form_Load";
    frmPrint();
    void setDocument();
    void writePageHeaders(platform::PrintDocument& document);

    QImage m_imgLogo;
};
