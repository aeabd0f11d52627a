#pragma once

#include "app/gui/KeptWindow.h"
#include "print/PreviewWindow.h"

#include <QString>
#include <QStringView>
#include <optional>

// The preview that prints reports exactly as drawn (labels, check lists:
// ReportPage::Blank).
class frmVSPBlank final : public PreviewWindow, public KeptWindow<frmVSPBlank>
{
    Q_OBJECT

public:
    // Starts a new report: an empty blank report (fixed margins and font,
    // separators "|" and ";") with CSV columns as frmPrint's.
    void ResetPage(std::optional<int> pvFGCols = std::nullopt);
    void PrintTXT(const QString& text, const QString& pvPaperType = {});
    void PrintFile(const QString& pvFileName, const QString& pvPaperType = {});
    bool IsPrinterInstalled(const QString& pvPrinter);

private:
    friend class KeptWindow<frmVSPBlank>;
    static constexpr QStringView LoadErrorName = u"frmVSPBlank_Form_Load";
    frmVSPBlank();
};
