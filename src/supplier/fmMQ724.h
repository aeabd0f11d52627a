#pragma once

#include "supplier/fdSUPP.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class LeaveChecks;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Grid;
class MessagePanel;
} // namespace platform

// While set, a click on a column title of the supplier grid marks the column
// for printing instead of sorting.
inline bool gvPrintFieldPick = false;

// The record-page box that shows a column of the supplier grid.
QString SuppBoxName(SuppCol col);

// The supplier window's modes: which commands are available.
enum class FormMode { Init, Browse, AddNew, Update, PrintCfg };
// The mode's name, also the catalogue key of its caption: "INITMODE", …
QString FormModeKey(FormMode mode);

// The supplier window, the program's only main window: a header strip, the
// command bar on the right, a status strip and three pages (record, list,
// supplier-number change).
class fmMQ724 final : public QWidget
{
    Q_OBJECT

public:
    explicit fmMQ724(QWidget* parent = nullptr);
    ~fmMQ724() override;
    Q_DISABLE_COPY_MOVE(fmMQ724)

    // The window loads the first time it is used: Form_Load runs once.
    Q_INVOKABLE void ensureLoaded();
    bool isLoaded() const { return m_loaded; }

    FormMode mode() const { return m_mode; }
    QString formMode() const { return FormModeKey(m_mode); }
    QString fvSuppSQL() const { return m_fvSuppSQL; }
    QString fvCustApp() const { return m_fvCustApp; }

    // Mode entries.
    void SetInitMode();
    void SetBrowseMode();
    void SetADDNEWMODE();
    void SetUpdateMode();
    void SetPrintCfgMode();
    void EnableEdit(bool flag);

    // Commands.
    void cmdAddNew_Click();
    void cmdUpdate_Click();
    void cmdBrowse_Click();
    void cmdExec_Click();
    void cmdCancel_Click();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdQuery_Click();
    void cmdDelete_Click();
    void cmdUPDSuppNo_Click();
    void cmdSBank_Click();
    void cmdHistory_Click();
    void cmdPrint_Click();
    void cmdPrintS_Click();
    void cmdPrintHCT_Click();
    void cmdExit_Click();

    bool ExecAddNew();
    bool ExecUpdate();
    bool ExecDelete();
    bool ExecQuery();
    bool ExecLockEdit() { return true; } // no record locks: the later save wins
    void ExecLockRelease() { }
    void RefreshFGListRow();
    void DataDisp();
    bool DataCheck();
    SuppRecord RecordFromBoxes() const;

    // The leave check of a box: false refuses the value (the focus stays).
    bool ValidateBox(QLineEdit* box);
    // The grid's snapshot while columns are chosen for printing: per user,
    // so that workstations sharing the program folder never meet.
    QString grid0FilePath() const;

    QLineEdit* box(const QString& name) const;
    QPushButton* button(const QString& name) const;
    platform::Grid* fgList() const { return m_fgList; }
    platform::MessagePanel* elaMsg() const { return m_elaMsg; }
    QTabWidget* tabPage() const { return m_tabPage; }
    QLabel* lblMode() const { return m_lblMode; }
    QLabel* lblStatus() const { return m_lblStatus; }
    QLabel* lblHead(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildCommandBar();
    void buildStatusStrip();
    void buildRecordPage();
    void buildListPage();
    void buildOtherPage();
    // A button known to button() by its object name.
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption);
    void Form_Load();
    void InitForm();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void setModeButtons(FormMode mode);
    void setMode(FormMode mode);
    bool editing() const { return m_mode == FormMode::AddNew || m_mode == FormMode::Update; }
    void clickIfEnabled(QPushButton* button);
    void connectCommands();
    // Runs a validating command only when the box being left accepts its value.
    void onValidatingClick(QPushButton* button, void (fmMQ724::*handler)());
    bool leaveCheckPasses();
    bool boxEvent(QLineEdit* box, QEvent* event);
    void openPicker(QLineEdit* box, bool doubleClick);
    void showRow(int row);
    enum class RecordMove { First, Previous, Next, Last };
    // The four record-move commands, each reporting under its own name.
    void moveRecord(RecordMove move);
    void fgList_RowColChange();
    void prepareOtherPage();
    bool textSuppNo_Old_Validate();
    // Confirm and cancel of PRINTCFGMODE.
    void printChosenColumns();
    void cancelPrintCfg();
    // After a print run (shown: the report was made and shown): marks
    // cleared, back to browsing, "PrintOK" when a job was taken, "ErrorPrint"
    // when the report or its jobs failed, nothing when nothing was printed.
    void endPrintRun(bool shown);
    void showPanelRecordPosition();
    // The checks that ask before a save: the business number's check digit
    // and a supplier that may be the same. False: the user kept it unsaved.
    bool confirmSuppChecks();
    // Asks whether to go on with what the counts say; No is the default.
    static bool confirmImpact(const QString& question, const SuppImpact& impact);

    int m_shownRow = 0;
    // The key press the commands last ran for and where it arrived first.
    const QEvent* m_keyDone = nullptr;
    QPointer<QWidget> m_keyDoneAt;
    LeaveChecks* m_leaveChecks = nullptr;
    bool m_loaded = false;
    FormMode m_mode = FormMode::Init;
    QString m_fvSuppSQL;
    QString m_fvCustApp;
    // The user answered No to a question of the command that runs: nothing
    // failed, nothing is reported.
    bool m_declined = false;
    // What the user agreed the deletion touches.
    SuppImpact m_deleteImpact;

    QLabel* m_lblHead[3] = {};
    QLabel* m_lblMode = nullptr;
    QLabel* m_lblStatus = nullptr;
    platform::MessagePanel* m_elaMsg = nullptr;
    QTabWidget* m_tabPage = nullptr;
    platform::Grid* m_fgList = nullptr;
    // Every box and button by object name, for box() and button().
    QHash<QString, QLineEdit*> m_boxes;
    QHash<QString, QPushButton*> m_buttons;
    std::array<QLineEdit*, SuppColumnCount> m_columnBoxes {}; // the record page's box of each column

    // The record page's boxes the code works with.
    QLineEdit* m_txtSuppNo = nullptr;
    QLineEdit* m_txtSuppName = nullptr;
    QLineEdit* m_txtBNo = nullptr;
    QLineEdit* m_txtRNo = nullptr;
    QLineEdit* m_txtUserID = nullptr;
    QLineEdit* m_txtUpdUserId = nullptr;
    QLineEdit* m_txtSuppType = nullptr;
    QLineEdit* m_txtSuppTypeDscp = nullptr;
    QLineEdit* m_txtAreaID = nullptr;
    QLineEdit* m_txtAreaName = nullptr;
    QLineEdit* m_txtPayTermCode = nullptr;
    QLineEdit* m_txtPayTerm = nullptr;
    QLineEdit* m_txtPayType = nullptr;
    QLineEdit* m_txtPayCount = nullptr;
    QLineEdit* m_txtTaxRate = nullptr;
    QLineEdit* m_txtContactSex = nullptr;
    QLineEdit* m_txtIsMAT = nullptr;
    QLineEdit* m_txtIsSC = nullptr;
    QLineEdit* m_txtFileDate = nullptr;
    QLineEdit* m_txtUpdDate = nullptr;
    // Page 2.
    QLineEdit* m_textSuppNo_Old = nullptr;
    QLineEdit* m_txtSuppName_Old = nullptr;
    QLineEdit* m_textSuppNo_New = nullptr;

    QPushButton* m_cmdAddNew = nullptr;
    QPushButton* m_cmdQuery = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QPushButton* m_cmdFirst = nullptr;
    QPushButton* m_cmdPrevious = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdLast = nullptr;
    QPushButton* m_cmdExec = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdSBank = nullptr;
    QPushButton* m_cmdHistory = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QPushButton* m_cmdPrintHCT = nullptr;
    QPushButton* m_cmdPrintS = nullptr;
    QPushButton* m_cmdUPDSuppNo = nullptr;
};
