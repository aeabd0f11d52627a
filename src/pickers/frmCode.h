#pragma once

#include "app/gui/KeptWindow.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;

namespace platform {
class Grid;
}

// The large code list: a double click on a code field opens it, a click on a
// row writes the code (and description) into the calling window's boxes.
// Created once and hidden after use.
class frmCode final : public QDialog, public KeptWindow<frmCode>
{
    Q_OBJECT

public:
    // True when the list had rows and was shown, whether or not the user picked.
    bool ShowPick(const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2 = nullptr,
        const QString& pvLabel1 = {}, const QString& pvLabel2 = {});
    // Fills the list from the query with texts as stored; false for no rows.
    bool FGLoad_NoRedraw(platform::Grid& pFG, const QString& pvSQL);
    // Shows the list positioned at the first code beginning with pvStart;
    // true when a code was picked into *pvItem.
    bool PickItem(const QString& pvSQL, QString* pvItem, const QString& pvStart = {});

    platform::Grid* fgCode() const { return m_fgCode; }
    QString fvCode() const { return m_fvCode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class KeptWindow<frmCode>;
    static constexpr QStringView LoadErrorName = u"載入代碼輸入輔助視窗";
    frmCode();
    void load(const QString& pvSQL);
    void pick();
    void setLabels(const QString& label1, const QString& label2);

    platform::Grid* m_fgCode = nullptr;
    QString m_fvCode;
    QPointer<QLineEdit> m_ptxt1;
    QPointer<QLineEdit> m_ptxt2;
};
