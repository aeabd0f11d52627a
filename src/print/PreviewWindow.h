#pragma once

#include "platform/Interaction.h"
#include "print/Report.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class QComboBox;
class QFrame;
class QPushButton;
class QSpinBox;
class QTimer;

class PageView;

// What the three preview windows share: the report shown, the page view and
// the tool bar with its page, print, PDF and save commands. A window shows,
// prints and saves a finished report (print/Report.h); the derived windows
// add their own loading and text documents.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    ~PreviewWindow() override;

    // Takes the report to show, from its first page, fitted whole into the
    // view; 存檔 is offered when the report has CSV columns.
    void setReport(Report report);
    const Report& report() const { return m_report; }
    const platform::PrintDocument& document() const { return *m_report.document; }
    // The report title: page headers and the proposed file name.
    QString fvHeader() const { return m_report.title; }

    // Adds one table line to the report's CSV lines, split by the document's
    // table separators (a final row separator is dropped).
    void AddFGLine(const QString& pvLine);
    // Adds one line of cells as they are: separators inside stay in the cell.
    void AddFGCells(const QStringList& cells);
    // Saves the CSV lines as pvPath + name + ".CSV" (name default fvHeader);
    // false when the folder is missing, the name empty or the file failed.
    bool SaveCSV(const QString& pvPath, const QString& pvFileName = {});
    // Shows the window modally; returns when it is hidden.
    void Show();

    // What became of printing while the window was last shown: Printed once
    // a queue took a job or the report went into a PDF file, Failed when
    // every attempt failed, None when nothing was printed.
    enum class PrintOutcome { None, Printed, Failed };
    PrintOutcome printOutcome() const { return m_printOutcome; }
    // Nothing printed: a report stopped before it was shown.
    void clearPrintOutcome() { m_printOutcome = PrintOutcome::None; }

    // The shown page, from 1, and the page count of the document.
    int currentPage() const;
    void setCurrentPage(int page);
    int pageCount() const { return document().pageCount(); }
    // 3: the whole page fitted; 1: the page's width fitted; 0: the set zoom
    // (percent).
    int zoomMode() const;
    void setZoomMode(int mode);
    int zoom() const;
    void setZoom(int percent);

    PageView* pageView() const { return m_pageView; }
    QFrame* toolBar() const { return m_toolBar; }
    QPushButton* cmdSetupPrinter() const { return m_cmdSetupPrinter; }
    QPushButton* cmdFirst() const { return m_cmdFirst; }
    QPushButton* cmdPrevious() const { return m_cmdPrevious; }
    QPushButton* cmdNext() const { return m_cmdNext; }
    QPushButton* cmdLast() const { return m_cmdLast; }
    QPushButton* cmdSaveDoc() const { return m_cmdSaveDoc; }
    QPushButton* cmdSavePdf() const { return m_cmdSavePdf; }
    QPushButton* cmdPrintPage() const { return m_cmdPrintPage; }
    QPushButton* cmdPrint() const { return m_cmdPrint; }
    QPushButton* cmdExit() const { return m_cmdExit; }
    QSpinBox* txtPage() const { return m_txtPage; }
    QComboBox* cboZoom() const { return m_cboZoom; }

    // The tool-bar commands.
    void cmdSetupPrinter_Click();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdSaveDoc_Click();
    void cmdSavePdf_Click();
    void cmdPrintPage_Click();
    void cmdPrint_Click();
    void cmdExit_Click();

protected:
    // page: the kind of report the window prepares; withToolBar false: the
    // bare preview (no buttons). namePrefix names the procedures errors are
    // reported under.
    PreviewWindow(const QString& namePrefix, ReportPage page, bool withToolBar);

    // ResetPage: an empty report of the window's kind, with pvFGCols CSV
    // columns at least (存檔 shown) or none (存檔 hidden).
    void resetReport(std::optional<int> pvFGCols);
    // Finishes the empty report with the text (or a text file's lines) in
    // the given paper orientation and shows it without waiting.
    void printText(Report report, const QString& text, const QString& pvPaperType);
    void printTextFile(Report report, const QString& pvFileName, const QString& pvPaperType);
    void showPreview();
    // The proposed name of saved files, without extension.
    QString proposedName() const;
    // What the save dialog proposes: the report's name with its print date
    // and time ("廠商資料表_20261213_1530.pdf"), in the folder reports were
    // last saved into.
    platform::FileDialogRequest saveRequest(const QString& extension, const QString& filter) const;
    static void rememberFolder(const QString& savedPath);
    QString procName(QStringView name) const;
    void refreshView();
    void fillScreen();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildViewBoxes();
    // One idle turn of laying out a long report.
    void layOutWhileIdle();
    // The rest of the layout, before printing or saving (the page count
    // printed is the final one), with progress; false when stopped.
    bool finishLayout();
    void addPageKeys();
    void showViewState();
    bool printPages(int from, int to, const QString& printerName, const QString& outputFile, QString* error);
    bool printWithoutDialog(int from, int to, QString* error);
    void notePrinted(bool printed);

    QString m_namePrefix;
    ReportPage m_page;
    Report m_report;
    PrintOutcome m_printOutcome = PrintOutcome::None;
    QFrame* m_toolBar = nullptr;
    PageView* m_pageView = nullptr;
    QPushButton* m_cmdSetupPrinter = nullptr;
    QPushButton* m_cmdFirst = nullptr;
    QPushButton* m_cmdPrevious = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdLast = nullptr;
    QPushButton* m_cmdSaveDoc = nullptr;
    QPushButton* m_cmdSavePdf = nullptr;
    QPushButton* m_cmdPrintPage = nullptr;
    QPushButton* m_cmdPrint = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QSpinBox* m_txtPage = nullptr;
    QComboBox* m_cboZoom = nullptr;
    QTimer* m_layoutTimer = nullptr;
};
