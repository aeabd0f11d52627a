#pragma once

#include "app/gui/KeptWindow.h"

#include <QDialog>
#include <QHash>

class LeaveChecks;
class QLineEdit;
class QPushButton;

namespace platform {
class MessagePanel;
}

// The supplier query criteria. Created at the first query of a run and only
// hidden afterwards, so the next query offers the last criteria again.
class fmQuery final : public QDialog, public KeptWindow<fmQuery>
{
    Q_OBJECT

public:
    // True when the user confirmed criteria that match rows (and agreed to
    // list more than the threshold); *where then holds the WHERE text.
    bool SetQuery(const QString& pvQueryTable, QString* pvWhere, long* pvRecCount);

    QLineEdit* box(const QString& name) const { return m_boxes.value(name); }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    platform::MessagePanel* elaMsg() const { return m_elaMsg; }

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    friend class KeptWindow<fmQuery>;
    static constexpr QStringView LoadErrorName = u"SetQuery";
    fmQuery();
    bool checkCode(QLineEdit* box);
    QString buildWhere() const;

    QHash<QString, QLineEdit*> m_boxes;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    platform::MessagePanel* m_elaMsg = nullptr;
    LeaveChecks* m_leaveChecks = nullptr;
    QString m_pvQueryTable;
    long m_threshold = 2000;
    QString m_pvWhere;
    long m_pvRecCount = 0;
    bool m_cancelled = false;
};
