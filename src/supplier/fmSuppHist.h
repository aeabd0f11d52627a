#pragma once

#include <QDialog>
#include <QVariant>

class QLabel;
class QPushButton;

namespace platform {
class Grid;
class MessagePanel;
} // namespace platform

// 異動記錄: the change history of one supplier, newest first, in a grid the
// list report prints like any other. A fresh window serves each use.
class fmSuppHist final : public QDialog
{
    Q_OBJECT

public:
    fmSuppHist();
    ~fmSuppHist() override;
    Q_DISABLE_COPY_MOVE(fmSuppHist)

    // Opens a new window for the supplier and waits until it is closed.
    static void Open(const QString& suppNo, const QVariant& rno);
    // Fills the window; Open shows it.
    void QueryData(const QString& suppNo, const QVariant& rno);
    void cmdPrint_Click();

    platform::Grid* fgList() const { return m_fgList; }
    platform::MessagePanel* elaMsg() const { return m_elaMsg; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }

private:
    QString m_suppNo;
    QLabel* m_lblSuppNo = nullptr;
    platform::Grid* m_fgList = nullptr;
    platform::MessagePanel* m_elaMsg = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdExit = nullptr;
};
