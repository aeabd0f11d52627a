#pragma once

#include "app/gui/KeptWindow.h"
#include "print/PreviewWindow.h"

#include <QImage>
#include <QString>
#include <QStringView>
#include <optional>

// The preview of table reports, whose pages carry the customer line, the
// report title, the print time and the page number (ReportPage::Table).
class frmPrint final : public PreviewWindow, public KeptWindow<frmPrint>
{
    Q_OBJECT

public:
    // Starts a new report: an empty table report with pvFGCols CSV columns
    // at least (存檔 shown) or none (存檔 hidden).
    void ResetPage(std::optional<int> pvFGCols = std::nullopt);
    // Prints the text as one report and shows the window without waiting.
    void PrintTXT(const QString& text, const QString& pvPaperType = {});

    // The site's logo (LogoFile); null when there is none.
    const QImage& imgLogo() const { return m_imgLogo; }

private:
    friend class KeptWindow<frmPrint>;
    static constexpr QStringView LoadErrorName = u"frmPrint_Form_Load";
    frmPrint();

    QImage m_imgLogo;
};
