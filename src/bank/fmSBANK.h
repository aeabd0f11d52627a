#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

class LeaveChecks;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
class MessagePanel;
} // namespace platform

// The bank accounts of one supplier. The grid is the working copy: the entry
// boxes write into its current row as the user types, and nothing reaches
// the database before "存檔". A fresh window serves each use.
class fmSBANK final : public QDialog
{
    Q_OBJECT

public:
    fmSBANK();
    ~fmSBANK() override;
    Q_DISABLE_COPY_MOVE(fmSBANK)

    // Opens a new window for the supplier and waits until it is closed.
    static void Open(const QString& pvSuppNo);
    void FormShow(const QString& pvSuppNo);

    void QueryData();
    void DispData();
    void cmdAddNew_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    bool ValidateBox(QLineEdit* box);

    QLineEdit* box(const QString& name) const { return m_boxes.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    platform::Grid* fgList() const { return m_fgList; }
    platform::MessagePanel* elaMsg() const { return m_elaMsg; }
    QLabel* lblSuppNo() const { return m_lblSuppNo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isDataRow(int row) const;
    void copyIntoGrid(QLineEdit* box);
    void pickBank();
    void pickDate();

    QString m_suppNo;
    bool m_suppOnFile = false; // when the window opened
    int m_shownRow = -1;
    bool m_displaying = false;
    QLabel* m_lblSuppNo = nullptr;
    platform::Grid* m_fgList = nullptr;
    platform::MessagePanel* m_elaMsg = nullptr;
    LeaveChecks* m_leaveChecks = nullptr;
    // Every box and button by object name, for box() and button().
    QHash<QString, QLineEdit*> m_boxes;
    QHash<QString, QPushButton*> m_buttons;
    QList<QLineEdit*> m_entryBoxes; // in tab order, each showing its grid column

    QLineEdit* m_txtOpenDate = nullptr;
    QLineEdit* m_txtBankKey = nullptr;
    QLineEdit* m_txtBankName = nullptr;
    QLineEdit* m_txtHChange = nullptr;
    QPushButton* m_cmdAddNew = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdExit = nullptr;
};
