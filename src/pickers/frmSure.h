#pragma once

#include "app/gui/KeptWindow.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace platform {
class Grid;
class Recordset;
} // namespace platform

// The program's own message box: a caller-chosen title, a message, an
// optional list (a record set with its fields down and records across, or
// lines added one by one) and one or two buttons with captions the caller
// chooses. Created once and hidden after use; the list keeps its content
// from one call to the next until ClearMsgFrom or PickRST replaces it.
class frmSure final : public QDialog, public KeptWindow<frmSure>
{
    Q_OBJECT

public:
    // True when the first button was pressed. pvReturn "N" (any case) shows
    // the first button alone; pRST, when given, is listed (and left at its
    // end); pbShortSize asks for the short window when the list is empty.
    bool SHOWMSG(const QString& pvMsg, const QString& pvTitle = QStringLiteral("訊息視窗"),
        const QString& pvReturn = QStringLiteral("N"), platform::Recordset* pRST = nullptr,
        const QString& pvButtonOKTitle = QStringLiteral("確定"),
        const QString& pvButtonCancelTitle = QStringLiteral("取消"), bool pbShortSize = false);
    // Lists the record set from its current record to its end: one row per
    // field (its name in the fixed first column), one column per record.
    void PickRST(platform::Recordset& pRST);
    // Appends one tab-separated line; the list takes its number of pieces
    // as its column count.
    void AddLine(const QString& pvLine);
    void SetList(int pvFixedCols, int pvFixedRows, qreal pvFontSize);
    // Empties the message and the list.
    void ClearMsgFrom();

    QFrame* ela1() const { return m_ela1; }
    QLabel* elaMsg() const { return m_elaMsg; }
    QLabel* lblCustName() const { return m_lblCustName; }
    QFrame* elaList() const { return m_elaList; }
    platform::Grid* fgList() const { return m_fgList; }
    QFrame* elaSure() const { return m_elaSure; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // Window heights in twips.
    static constexpr int NormalHeight = 5910;
    static constexpr int ShortHeight = 4200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    friend class KeptWindow<frmSure>;
    static constexpr QStringView LoadErrorName = u"frmSure_Form_Load";
    frmSure();
    void cmdOK_Click();
    void cmdCancel_Click();
    void placeButtons();

    QFrame* m_ela1 = nullptr;
    QLabel* m_elaMsg = nullptr;
    QLabel* m_lblCustName = nullptr;
    QFrame* m_elaList = nullptr;
    platform::Grid* m_fgList = nullptr;
    QFrame* m_elaSure = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_fvResult = false;
    bool m_fvSingleButton = true;
};
