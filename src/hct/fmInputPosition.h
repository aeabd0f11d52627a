#pragma once

#include "app/gui/KeptWindow.h"

#include <QDialog>
#include <QString>
#include <QStringView>

class LeaveChecks;
class QLineEdit;
class QPushButton;

// Asks on which label place of the first sheet to start, so that a partly
// used sheet can be fed again. Created once and hidden after use.
class fmInputPosition final : public QDialog, public KeptWindow<fmInputPosition>
{
    Q_OBJECT

public:
    // Both boxes start at "1"; true with the confirmed place, false when the
    // user cancels.
    bool ShowInput(int& pvRow, int& pvCol);

    QLineEdit* txtRow() const { return m_txtRow; }
    QLineEdit* txtCol() const { return m_txtCol; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // The leave check of a box: an empty box becomes "1"; anything but a
    // whole number of a place that exists is refused with its message.
    bool txtRow_Validate();
    bool txtCol_Validate();

private:
    friend class KeptWindow<fmInputPosition>;
    static constexpr QStringView LoadErrorName = u"fmInputPosition_Form_Load";
    fmInputPosition();

    // last: the highest place of the sheet, which the range message names.
    bool validate(QLineEdit* box, int last, const QString& procName);

    QLineEdit* m_txtRow = nullptr;
    QLineEdit* m_txtCol = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    LeaveChecks* m_leaveChecks = nullptr;
    bool m_confirmed = false;
};
