#pragma once

#include "platform/print/PrintDocument.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class QFrame;
class QPushButton;

namespace platform {
class Grid;
} // namespace platform

class PageView;

// What the three preview windows share: the print document, the page view,
// the tool bar with its page, print, PDF and save commands, and the hidden
// copy grid that a table report fills line by line so that it can be saved
// as CSV. The derived windows add their own loading and page headers.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    ~PreviewWindow() override;

    platform::PrintDocument& document() { return m_document; }
    const platform::PrintDocument& document() const { return m_document; }

    // Adds one table line to the copy grid, split by the document's table
    // separators (a final row separator is dropped).
    void AddFGLine(const QString& pvLine);
    // Adds one row of cells as they are: separators inside stay in the cell.
    void AddFGCells(const QStringList& cells);
    // Saves the copy grid as pvPath + name + ".CSV" (name default fvHeader);
    // false when the folder is missing, the name empty or the file failed.
    bool SaveCSV(const QString& pvPath, const QString& pvFileName = {});
    // Shows the window modally; returns when it is hidden.
    void Show();

    // The shown page, from 1, and the page count of the document.
    int currentPage() const;
    void setCurrentPage(int page);
    int pageCount() const { return m_document.pageCount(); }
    // 3: the whole page fitted; 0: the set zoom (percent).
    int zoomMode() const;
    void setZoomMode(int mode);
    int zoom() const;
    void setZoom(int percent);

    platform::Grid* fgList() const { return m_fgList; }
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

    // The report title: page headers and the proposed file name.
    QString fvHeader;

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
    // withToolBar false: the bare preview (no buttons, no copy grid in view).
    // namePrefix names the procedures errors are reported under.
    PreviewWindow(const QString& namePrefix, bool withToolBar);

    // The copy grid part of ResetPage: column count (minimum), 存檔 shown
    // only when given, no rows.
    void resetCopyGrid(std::optional<int> pvFGCols);
    // Starts a document of the text (or a text file) in the given paper
    // orientation, ends it and shows the window without waiting.
    bool printText(const QString& text, const QString& pvPaperType);
    bool printTextFile(const QString& pvFileName, const QString& pvPaperType);
    void showPreview();
    // The proposed name of saved files, without extension.
    QString proposedName() const;
    QString procName(QStringView name) const;
    void refreshView();
    void fillScreen();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    bool printPages(int from, int to, const QString& printerName, const QString& outputFile, QString* error);
    bool printWithoutDialog(int from, int to, QString* error);
    void addCopyRow(QStringList cells);

    QString m_namePrefix;
    platform::PrintDocument m_document;
    int m_fgMinCols = 100;
    QFrame* m_toolBar = nullptr;
    PageView* m_pageView = nullptr;
    platform::Grid* m_fgList = nullptr;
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
};
