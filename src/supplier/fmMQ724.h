#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Grid;
class MessagePanel;
} // namespace platform

// The supplier window, the program's only main window: a header strip, the
// command bar on the right, a status strip and three pages (record, list,
// supplier-number change).
class fmMQ724 final : public QWidget {
    Q_OBJECT

public:
    explicit fmMQ724(QWidget* parent = nullptr);
    ~fmMQ724() override;
    Q_DISABLE_COPY_MOVE(fmMQ724)

    // The window loads the first time it is used: Form_Load runs once.
    Q_INVOKABLE void ensureLoaded();
    bool isLoaded() const { return m_loaded; }

    QString formMode() const { return m_formMode; }
    QString fvSuppSQL() const { return m_fvSuppSQL; }
    QString fvCustApp() const { return m_fvCustApp; }

    void SetInitMode();
    void EnableEdit(bool flag);
    void cmdExit_Click();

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
    void Form_Load();
    void InitForm();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void setModeButtons(const QString& mode);
    void setMode(const QString& mode);
    void clickIfEnabled(const QString& name);

    bool m_loaded = false;
    QString m_formMode;
    QString m_fvSuppSQL;
    QString m_fvCustApp;

    QLabel* m_lblHead[3] = {};
    QLabel* m_lblMode = nullptr;
    QLabel* m_lblStatus = nullptr;
    platform::MessagePanel* m_elaMsg = nullptr;
    QTabWidget* m_tabPage = nullptr;
    platform::Grid* m_fgList = nullptr;
    QHash<QString, QLineEdit*> m_boxes;
    QHash<QString, QPushButton*> m_buttons;
};
