#pragma once

#include "app/gui/KeptWindow.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
class Recordset;
} // namespace platform

// The compact code list with large buttons, in the lower right corner of the
// screen; F8 on a code field opens it. Created once and hidden after use.
class frmCombo final : public QDialog, public KeptWindow<frmCombo>
{
    Q_OBJECT

public:
    // True only when the user picked a row; its columns then fill the boxes.
    bool ShowPick(const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2 = nullptr,
        const QString& pvLabel1 = {}, const QString& pvLabel2 = {});
    bool PickItem(
        const QString& pvSQL, QString* pvItem, const QString& pvLabel1 = {}, const QString& pvLabel2 = {});
    // Shows the list without waiting; reloads it only for another query.
    void DropDown(const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2 = nullptr,
        const QString& pvLabel1 = {}, const QString& pvLabel2 = {});
    bool PickRST(platform::Recordset& pRST, QString* pvItem, QString* pvF2 = nullptr,
        const QString& pvLabel1 = {}, const QString& pvLabel2 = {});

    platform::Grid* fgCode() const { return m_fgCode; }
    QPushButton* cmdBottom() const { return m_cmdBottom; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    void cmdBottom_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class KeptWindow<frmCombo>;
    static constexpr QStringView LoadErrorName = u"載入代碼輸入輔助視窗";
    frmCombo();
    void load(const QString& pvSQL);
    void place();
    void setLabels(const QString& label1, const QString& label2);
    void fgCode_Click();
    void writeBoxes();

    platform::Grid* m_fgCode = nullptr;
    QPushButton* m_cmdBottom = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QString m_pvItem;
    bool m_fvPicked = false;
    bool m_dropDown = false;
    QString m_lastSQL;
    QPointer<QLineEdit> m_ptxt1;
    QPointer<QLineEdit> m_ptxt2;
};
