#pragma once

#include "app/gui/KeptLayout.h"
#include "app/gui/KeptWindow.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringView>

class LeaveChecks;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Grid;
class MessagePanel;
} // namespace platform

// The consignment list: the HCTList rows of a date range, corrected in place
// before their labels are printed, and the HCT settings. Created once and
// hidden on "&Z結束"; each ShowForm starts it afresh.
class fmHCTList final : public QDialog, public KeptWindow<fmHCTList>
{
    Q_OBJECT

public:
    // Opens the window modally with today's consignments, editing on.
    static void ShowForm();
    // CheckTable_HCTList with its creation failure in the confirmation dialog.
    static bool TableReady();

    void InitForm();
    void QueryData();
    void ShowRow(int row);
    void cmdQuery_Click();
    void cmdDelete_Click();
    void cmdRemarkSat_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdPrintRow_Click();
    void cmdPrintRpt_Click();
    bool ValidateBox(QLineEdit* box);

    QLineEdit* box(const QString& name) const { return m_boxes.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    platform::Grid* fgList() const { return m_fgList; }
    platform::MessagePanel* elaMsg() const { return m_elaMsg; }
    QTabWidget* tabPage() const { return m_tabPage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class KeptWindow<fmHCTList>;
    static constexpr QStringView LoadErrorName = u"fmHTCList_Form_Load";
    static constexpr int DefaultWidth = 1000;
    static constexpr int DefaultHeight = 620;
    fmHCTList();

    void placeWindow();
    bool hasDataRows() const;
    void beforeEdit(int row, int col, bool* cancel);
    void validateEdit(int row, int col, QString* text, bool* cancel);
    void afterEdit(int row, int col);
    void gridKey(int key, Qt::KeyboardModifiers modifiers, bool* handled);
    void printLabels(bool selectedOnly, const QString& procName);
    bool refuseBox(QLineEdit* box, const QString& message);

    platform::Grid* m_fgList = nullptr;
    platform::MessagePanel* m_elaMsg = nullptr;
    QTabWidget* m_tabPage = nullptr;
    LeaveChecks* m_leaveChecks = nullptr;
    QHash<QString, QLineEdit*> m_boxes;
    QHash<QString, QPushButton*> m_buttons;
    QString m_editOld; // the cell's text before the edit, put back when the update fails
    KeptSize m_placed; // the size the window was given when it opened
};
