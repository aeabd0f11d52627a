#pragma once

#include "app/gui/KeptWindow.h"
#include "print/PreviewWindow.h"

#include <QString>
#include <QStringView>

// A bare preview without tool bar, whose pages carry headers of its own
// layout (ReportPage::Bare).
class frmVSP7 final : public PreviewWindow, public KeptWindow<frmVSP7>
{
    Q_OBJECT

public:
    void PrintTXT(const QString& text, const QString& pvPaperType = {});
    void PrintFile(const QString& pvFileName, const QString& pvPaperType = {});

private:
    friend class KeptWindow<frmVSP7>;
    static constexpr QStringView LoadErrorName = u"frmVSP7_Form_Load";
    frmVSP7();
};
