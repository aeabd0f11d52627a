/*
 * Runs the report preview dialog: a tool bar above a PageView that shows the Report held in
 * m_report. A zero-interval timer lays the document out a few steps at a time while the window is
 * visible. Printing, PDF and CSV export and jumping to the last page first finish the layout under
 * a progress dialog. Commands run inside Reported, and failures are raised with platform::raise. A
 * progress dialog that the user stops counts as no failure. setReport replaces the shown report
 * and resets page and zoom. Show and showPreview clear the print outcome that notePrinted then
 * keeps.
 */
#include "print/PreviewWindow.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/Os.h"
#include "platform/Twips.h"
#include "platform/gui/WidgetInteraction.h"
#include "print/PageView.h"
#include "util/SettingsKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Converted to pixels with platform::TwipsPerPixel for the tool bar's fixed height.
constexpr int ToolBarHeight = 600; // twips
constexpr int DefaultZoom = 80; // percent
constexpr long PrinterError = 482;
constexpr long FileAccessError = 75;

QPushButton* newButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    // Enter never prints: no button of the tool bar is the default one.
    button->setAutoDefault(false);
    return button;
}

// Only the exact text "Landscape" gives landscape; any other text, including an empty one, gives
// portrait.
platform::PageOrientation paperOrientation(const QString& pvPaperType)
{
    return pvPaperType == u"Landscape" ? platform::PageOrientation::Landscape
                                       : platform::PageOrientation::Portrait;
}

} // namespace

PreviewWindow::PreviewWindow(const QString& namePrefix, ReportPage page, bool withToolBar)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_namePrefix(namePrefix)
    , m_page(page)
    , m_report(NewReport(page))
{
    setObjectName(namePrefix);
    setModal(true);
    setWindowTitle(u"報表預覽畫面"_s);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(back);
    setAutoFillBackground(true);

    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(u"picToolBar"_s);
    m_toolBar->setFixedHeight(ToolBarHeight / platform::TwipsPerPixel);
    m_toolBar->setAutoFillBackground(true);
    m_toolBar->setPalette(QApplication::palette());
    // The filter turns a mouse press on the tool bar's own background into a zoom toggle (see
    // eventFilter).
    m_toolBar->installEventFilter(this);
    m_cmdSetupPrinter = newButton(u"cmdSetupPrinter"_s, u"&S 指定印表機"_s, {}, m_toolBar);
    m_cmdFirst = newButton(u"cmdFirst"_s, u"|<"_s, u"第一頁"_s, m_toolBar);
    m_cmdPrevious = newButton(u"cmdPrevious"_s, u"<"_s, u"上一頁"_s, m_toolBar);
    m_cmdNext = newButton(u"cmdNext"_s, u">"_s, u"下一頁"_s, m_toolBar);
    m_cmdLast = newButton(u"cmdLast"_s, u">|"_s, u"最後一頁"_s, m_toolBar);
    m_cmdSaveDoc = newButton(u"cmdSaveDoc"_s, u"&C 存檔"_s, {}, m_toolBar);
    m_cmdSavePdf = newButton(u"cmdSavePdf"_s, u"&F 存PDF"_s, u"PDF"_s, m_toolBar);
    m_cmdPrintPage = newButton(u"cmdPrintPage"_s, u"&G 列印本頁"_s, {}, m_toolBar);
    m_cmdPrint = newButton(u"cmdPrint"_s, u"&P 列印"_s, {}, m_toolBar);
    m_cmdExit = newButton(u"cmdExit"_s, u"&Z 離開"_s, {}, m_toolBar);
    // Shown again by setReport only for reports that have CSV columns.
    m_cmdSaveDoc->hide();
    buildViewBoxes();
    const QList<QWidget*> tools = {m_cmdSetupPrinter, m_cmdFirst, m_cmdPrevious, m_txtPage, m_cmdNext,
        m_cmdLast, m_cboZoom, m_cmdSaveDoc, m_cmdSavePdf, m_cmdPrintPage, m_cmdPrint, m_cmdExit};
    auto* toolRow = new QHBoxLayout(m_toolBar);
    toolRow->setContentsMargins(4, 2, 4, 2);
    for (QWidget* tool : tools)
        toolRow->addWidget(tool);
    toolRow->addStretch();
    connect(m_cmdSetupPrinter, &QPushButton::clicked, this, &PreviewWindow::cmdSetupPrinter_Click);
    connect(m_cmdFirst, &QPushButton::clicked, this, &PreviewWindow::cmdFirst_Click);
    connect(m_cmdPrevious, &QPushButton::clicked, this, &PreviewWindow::cmdPrevious_Click);
    connect(m_cmdNext, &QPushButton::clicked, this, &PreviewWindow::cmdNext_Click);
    connect(m_cmdLast, &QPushButton::clicked, this, &PreviewWindow::cmdLast_Click);
    connect(m_cmdSaveDoc, &QPushButton::clicked, this, &PreviewWindow::cmdSaveDoc_Click);
    connect(m_cmdSavePdf, &QPushButton::clicked, this, &PreviewWindow::cmdSavePdf_Click);
    connect(m_cmdPrintPage, &QPushButton::clicked, this, &PreviewWindow::cmdPrintPage_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &PreviewWindow::cmdPrint_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &PreviewWindow::cmdExit_Click);
    m_toolBar->setVisible(withToolBar);

    m_pageView = new PageView(*m_report.document, this);
    // A long report goes on being laid out while the window waits for input.
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &PreviewWindow::layOutWhileIdle);
    connect(m_pageView, &PageView::viewChanged, this, &PreviewWindow::showViewState);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pageView, 1);
    // Tab goes along the tool bar as it is laid out, then to the page.
    QWidget* previous = nullptr;
    for (QWidget* tool : std::as_const(tools)) {
        if (previous)
            QWidget::setTabOrder(previous, tool);
        previous = tool;
    }
    QWidget::setTabOrder(previous, m_pageView);
    addPageKeys();
    showViewState();
}

// The page box (type a page number; it shows page/pages) and the zoom steps.
void PreviewWindow::buildViewBoxes()
{
    m_txtPage = new QSpinBox(m_toolBar);
    m_txtPage->setObjectName(u"txtPage"_s);
    m_txtPage->setToolTip(u"頁次"_s);
    m_txtPage->setAccessibleName(u"頁次"_s);
    m_txtPage->setAlignment(Qt::AlignRight);
    m_txtPage->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The page changes when the number is confirmed (Enter or leaving the box).
    m_txtPage->setKeyboardTracking(false);
    m_txtPage->setMinimumWidth(80);
    // The same page is not set again, because that would lay out and repaint for nothing.
    connect(m_txtPage, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            setCurrentPage(page);
    });

    m_cboZoom = new QComboBox(m_toolBar);
    m_cboZoom->setObjectName(u"cboZoom"_s);
    m_cboZoom->setToolTip(u"縮放"_s);
    m_cboZoom->setAccessibleName(u"縮放"_s);
    m_cboZoom->setFocusPolicy(Qt::TabFocus);
    for (const int percent : PageView::zoomSteps())
        m_cboZoom->addItem(QString::number(percent) + u'%', percent);
    // The item data tells the choices apart by sign: a positive value is a percent, and a negative
    // value is a zoom mode number (-1 for page width, -3 for whole page).
    m_cboZoom->addItem(u"適合寬度"_s, -PageView::ZoomPageWidth);
    m_cboZoom->addItem(u"整頁"_s, -PageView::ZoomWholePage);
    connect(m_cboZoom, &QComboBox::activated, this, [this](int index) {
        const int choice = m_cboZoom->itemData(index).toInt();
        if (choice > 0) {
            setZoom(choice);
            setZoomMode(PageView::ZoomPercent);
        } else {
            setZoomMode(-choice);
        }
    });
}

// Page Up, Page Down, Home and End turn the pages wherever the focus is in
// the window (in the page box Home and End move in the number); Ctrl with
// + and - steps the zoom as Ctrl with the wheel does.
void PreviewWindow::addPageKeys()
{
    const std::pair<QKeySequence, void (PreviewWindow::*)()> pageKeys[] = {
        {QKeySequence(Qt::Key_PageUp), &PreviewWindow::cmdPrevious_Click},
        {QKeySequence(Qt::Key_PageDown), &PreviewWindow::cmdNext_Click},
        {QKeySequence(Qt::Key_Home), &PreviewWindow::cmdFirst_Click},
        {QKeySequence(Qt::Key_End), &PreviewWindow::cmdLast_Click},
    };
    // The shortcuts belong to the window, so they work whichever child widget has the focus.
    for (const auto& [key, command] : pageKeys)
        connect(new QShortcut(key, this), &QShortcut::activated, this, command);
    for (const QKeySequence& key : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(u"Ctrl+="_s)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { m_pageView->stepZoom(1); });
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this,
        [this] { m_pageView->stepZoom(-1); });
}

// The page box and the zoom box follow the view.
// While the layout goes on the count grows ("12 / 40…") and any page
// number may be typed; it is laid out when asked for.
void PreviewWindow::showViewState()
{
    // The count is at least 1, so the page box always has a valid range.
    const int pages = std::max(1, m_pageView->pagesKnown());
    const bool final = m_pageView->pagesFinal();
    {
        // Without the blocker, setValue would emit valueChanged and set the page again.
        const QSignalBlocker blocker(m_txtPage);
        // While the layout is still running, any number can be typed. setPage then lays the
        // document out to that page and clamps the number to the pages that exist.
        m_txtPage->setRange(1, final ? pages : std::numeric_limits<int>::max());
        m_txtPage->setSuffix(u" / "_s + QString::number(pages) + (final ? QString() : u"…"_s));
        m_txtPage->setValue(currentPage());
    }
    const int mode = zoomMode();
    // Percent mode looks up the item holding the percent. A fit mode looks up the item holding
    // minus the mode.
    const int index
        = mode == PageView::ZoomPercent ? m_cboZoom->findData(zoom()) : m_cboZoom->findData(-mode);
    const QSignalBlocker blocker(m_cboZoom);
    if (index >= 0) {
        m_cboZoom->setCurrentIndex(index);
    } else {
        // A zoom between the steps (the tool bar's 80 %) shows as it is.
        m_cboZoom->setCurrentIndex(-1);
        m_cboZoom->setPlaceholderText(QString::number(m_pageView->shownZoom()) + u'%');
    }
}

PreviewWindow::~PreviewWindow() = default;

// For example, the prefix "P" gives "P_SaveCSV".
QString PreviewWindow::procName(QStringView name) const
{
    return m_namePrefix + u'_' + name;
}

int PreviewWindow::currentPage() const
{
    return m_pageView->page();
}

void PreviewWindow::setCurrentPage(int page)
{
    m_pageView->setPage(page);
}

int PreviewWindow::zoomMode() const
{
    return m_pageView->zoomMode();
}

void PreviewWindow::setZoomMode(int mode)
{
    m_pageView->setZoomMode(mode);
}

int PreviewWindow::zoom() const
{
    return m_pageView->zoom();
}

void PreviewWindow::setZoom(int percent)
{
    m_pageView->setZoom(percent);
}

void PreviewWindow::refreshView()
{
    m_pageView->refresh();
}

void PreviewWindow::setReport(Report report)
{
    m_report = std::move(report);
    // A moved-from report has no document; a fresh empty report takes its place, so the view never
    // points at nothing.
    if (!m_report.document) // a report already handed on: nothing to show
        m_report = NewReport(m_page);
    m_pageView->setDocument(*m_report.document);
    m_cmdSaveDoc->setVisible(m_report.csvColumns.has_value());
    // Each new report starts fitted whole on page 1. Mode 3 is PageView::ZoomWholePage.
    setZoom(DefaultZoom);
    setZoomMode(3);
    setCurrentPage(1);
    // A hidden window starts the timer later, in showEvent.
    if (!document().layoutDone() && isVisible())
        m_layoutTimer->start();
}

void PreviewWindow::layOutWhileIdle()
{
    // A hidden window stops the timer, so a closed preview does no more work in the background.
    if (document().layoutDone() || !isVisible()) {
        m_layoutTimer->stop();
        return;
    }
    // A few steps at a time: the window keeps answering.
    QElapsedTimer spent;
    spent.start();
    // layOutStep returns false when no work is left. The 20 ms limit bounds each pass, so events
    // are handled between passes.
    while (spent.elapsed() < 20 && document().layOutStep()) { }
    if (document().layoutDone()) {
        m_layoutTimer->stop();
        // refresh also clamps the page and emits viewChanged, which updates the page box.
        m_pageView->refresh(); // the page header shows the final count
    } else {
        showViewState();
    }
}

bool PreviewWindow::finishLayout()
{
    if (document().layoutDone())
        return true;
    // The progress total is the document's own measure of the work, and layoutWork reports it in
    // the same units the callback advances.
    platform::Progress progress(u"報表製作中..."_s, document().layoutWork());
    // Returns false when the user stops the progress dialog. The view is refreshed either way, so
    // the pages already laid out stay reachable.
    const bool done = document().finishLayout([&](qint64 work) { return progress.advance(work); });
    m_pageView->refresh();
    return done;
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!document().layoutDone())
        m_layoutTimer->start();
}

void PreviewWindow::hideEvent(QHideEvent* event)
{
    // Closed, the window lays out no more; what reads the report later
    // finishes the layout itself.
    m_layoutTimer->stop();
    QDialog::hideEvent(event);
}

void PreviewWindow::resetReport(std::optional<int> pvFGCols)
{
    // Starts an empty report for the same page setup, with an optional column count.
    setReport(NewReport(m_page, {}, pvFGCols));
}

void PreviewWindow::AddFGLine(const QString& pvLine)
{
    Reported(procName(u"AddFGLine"), [&] { AddReportLine(m_report, pvLine); });
}

void PreviewWindow::AddFGCells(const QStringList& cells)
{
    // Appends the cells as given, without passing them through AddReportLine.
    Reported(procName(u"AddFGLine"), [&] { m_report.lines.append(cells); });
}

bool PreviewWindow::SaveCSV(const QString& pvPath, const QString& pvFileName)
{
    return Reported(procName(u"SaveCSV"), false, [&] {
        // With no file name given, the report header is used. For example, folder "/tmp" and name
        // "Sales" give "/tmp/Sales.CSV".
        const QString name = pvFileName.isEmpty() ? fvHeader() : pvFileName;
        // No name, or a folder that is not a directory, returns false without raising.
        if (name.isEmpty() || !QFileInfo(pvPath).isDir())
            return false;
        QString error;
        const QString path = QDir(pvPath).filePath(name + u".CSV"_s);
        if (!SaveReportCsv(m_report, path, &error))
            platform::raise(FileAccessError, path + u": "_s + error);
        return true;
    });
}

QString PreviewWindow::proposedName() const
{
    return fvHeader().isEmpty() ? ExeName() + u"報表輸出"_s : fvHeader();
}

platform::FileDialogRequest PreviewWindow::saveRequest(const QString& extension, const QString& filter) const
{
    // A report without a print time uses the current time for the name.
    const QDateTime printed = m_report.header.printed.isValid() ? m_report.header.printed : platform::now();
    platform::FileDialogRequest request;
    // Reports of one day do not overwrite each other.
    request.fileName = proposedName() + u'_' + printed.toString(u"yyyyMMdd_hhmm"_s) + extension;
    request.filter = filter;
    request.save = true;
    const QString folder = settings::get(settings::ReportFolder, ExeName());
    // A remembered folder that no longer exists is ignored, and the dialog picks its own.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        request.directory = folder;
    return request;
}

void PreviewWindow::rememberFolder(const QString& savedPath)
{
    settings::save(settings::ReportFolder, ExeName(), QFileInfo(savedPath).absolutePath());
}

void PreviewWindow::cmdSaveDoc_Click()
{
    Reported(procName(u"cmdSaveDoc_Click"), [&] {
        const QString path
            = platform::fileDialog(saveRequest(u".csv"_s, u"csv檔案(*.csv)|*.csv|所有檔案|*.*|"_s));
        if (path.isEmpty())
            return; // cancelled
        platform::Progress progress(u"CSV 檔製作中..."_s, m_report.lines.size());
        QString error;
        // The callback returns the progress dialog's answer, so cancelling stops the writing.
        if (!SaveReportCsv(m_report, path, &error, [&](qint64 done) { return progress.advance(done); })) {
            if (progress.cancelled())
                return; // stopped: no file written
            platform::raise(FileAccessError, path + u": "_s + error);
        }
        rememberFolder(path);
    });
}

void PreviewWindow::cmdSavePdf_Click()
{
    Reported(procName(u"cmdSavePdf_Click"), [&] {
        const QString path
            = platform::fileDialog(saveRequest(u".pdf"_s, u"PDF檔案(*.pdf)|*.pdf|所有檔案|*.*|"_s));
        if (path.isEmpty())
            return;
        // The whole document must be laid out before its page count and pages are known.
        if (!finishLayout())
            return; // stopped: no file written
        platform::Progress progress(u"PDF 檔製作中..."_s, document().pageCount());
        QString error;
        if (!document().writePdf(path, &error, [&](int done) { return progress.advance(done); })) {
            if (progress.cancelled())
                return; // stopped: no file written
            // The failure is noted before raising, because raise does not return here.
            notePrinted(false);
            platform::raise(FileAccessError, error); // it names the file already
        }
        notePrinted(true);
        rememberFolder(path);
    });
}

bool PreviewWindow::printPages(
    int from, int to, const QString& printerName, const QString& outputFile, QString* error)
{
    platform::PrintRequest request;
    request.documentName = proposedName();
    request.pageCount = document().pageCount();
    request.fromPage = from;
    request.toPage = to;
    request.landscape = document().orientation() == platform::PageOrientation::Landscape;
    request.printerName = printerName;
    request.outputFile = outputFile;
    // The total is at least 1, even when from is greater than to.
    platform::Progress progress(u"列印中..."_s, std::max(1, to - from + 1));
    // platform::print calls this with the device and the page range it settled on.
    request.render = [this, &progress](QPagedPaintDevice& device, int first, int last) {
        return document().render(device, first, last, [&](int done) { return progress.advance(done); });
    };
    const bool printed = platform::print(request, error);
    // Stopped by the user: nothing printed and no failure to report.
    if (!printed && progress.cancelled())
        return true;
    notePrinted(printed);
    return printed;
}

// A job taken stands, whatever failed before or after it.
void PreviewWindow::notePrinted(bool printed)
{
    if (printed)
        m_printOutcome = PrintOutcome::Printed;
    else if (m_printOutcome == PrintOutcome::None)
        m_printOutcome = PrintOutcome::Failed;
}

// With no printer installed the printer dialog comes instead, where printing
// into a PDF file is offered; a cancelled dialog is no failure.
bool PreviewWindow::printWithoutDialog(int from, int to, QString* error)
{
    if (!finishLayout())
        return true; // stopped: nothing printed, no failure
    // When printers exist, the job goes to the default printer with no dialog.
    if (!platform::printerNames().isEmpty())
        return printPages(from, to, {}, {}, error);
    platform::PrinterDialogRequest request;
    request.minPage = 1;
    request.maxPage = std::max(1, document().pageCount());
    request.fromPage = from;
    request.toPage = to;
    request.landscape = document().orientation() == platform::PageOrientation::Landscape;
    if (!platform::printerDialog(request))
        return true;
    // The dialog may change the page range and set a printer or an output file.
    return printPages(request.fromPage, request.toPage, request.printerName, request.outputFile, error);
}

void PreviewWindow::cmdSetupPrinter_Click()
{
    // A document with no pages, or a stopped layout, returns quietly.
    Reported(procName(u"cmdSetupPrinter_Click"), [&] {
        if (!finishLayout() || document().pageCount() < 1)
            return;
        platform::PrinterDialogRequest request;
        request.minPage = 1;
        request.maxPage = document().pageCount();
        request.fromPage = 1;
        request.toPage = document().pageCount();
        request.landscape = document().orientation() == platform::PageOrientation::Landscape;
        if (!platform::printerDialog(request))
            return;
        QString error;
        if (!printPages(request.fromPage, request.toPage, request.printerName, request.outputFile, &error))
            platform::raise(PrinterError, error);
    });
}

void PreviewWindow::cmdPrintPage_Click()
{
    Reported(procName(u"cmdPrintPage_Click"), [&] {
        if (!finishLayout() || document().pageCount() < 1)
            return;
        QString error;
        if (!printWithoutDialog(currentPage(), currentPage(), &error))
            platform::raise(PrinterError, error);
    });
}

void PreviewWindow::cmdPrint_Click()
{
    // The disabled button keeps a second click from starting another job, and the wait cursor is
    // restored when wait goes out of scope.
    m_cmdPrint->setEnabled(false);
    const platform::WaitCursor wait;
    // Whatever the answer to a failure, the button and pointer come back.
    const auto restore = qScopeGuard([this] { m_cmdPrint->setEnabled(true); });
    // Errors are caught here and handled with ReportErrorAsk, instead of through Reported. The
    // scope guard re-enables the button after the catch has run.
    try {
        if (!finishLayout() || document().pageCount() < 1)
            return;
        QString error;
        if (!printWithoutDialog(1, document().pageCount(), &error))
            platform::raise(PrinterError, error);
    } catch (...) {
        ReportErrorAsk(procName(u"cmdPrint_Click"));
    }
}

void PreviewWindow::cmdFirst_Click()
{
    setCurrentPage(1);
}

void PreviewWindow::cmdPrevious_Click()
{
    if (currentPage() != 1)
        setCurrentPage(currentPage() - 1);
}

void PreviewWindow::cmdNext_Click()
{
    // Before the layout ends, the next page may lie beyond the pages known; setPage lays it out,
    // or stays on the last page if there is none.
    if (!m_pageView->pagesFinal() || currentPage() < m_pageView->pagesKnown())
        setCurrentPage(currentPage() + 1);
}

// The last page is known once the layout has ended; stopped before, the
// last page laid out.
void PreviewWindow::cmdLast_Click()
{
    // The result is ignored. If the layout was stopped, the last page laid out is shown.
    finishLayout();
    setCurrentPage(m_pageView->pagesKnown());
}

void PreviewWindow::cmdExit_Click()
{
    // Hidden, not closed, so the window and its report can be shown again. hideEvent stops the
    // layout timer.
    hide();
}

void PreviewWindow::reject()
{
    // Escape and the close button go the same way as the exit button.
    cmdExit_Click();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on the bar's own background reach here, since buttons receive their own
    // presses. Each press switches between whole page and the set percent.
    if (watched == m_toolBar && event->type() == QEvent::MouseButtonPress)
        setZoomMode(zoomMode() == 3 ? 0 : 3);
    return QDialog::eventFilter(watched, event);
}

// Maximised; sized to the screen as well, for desktops whose window manager
// does not maximise a dialog (or where none runs).
void PreviewWindow::fillScreen()
{
    // The screen's free area, without task bars, is used.
    if (const QScreen* shown = screen())
        setGeometry(shown->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void PreviewWindow::Show()
{
    // Unlike showPreview, the page shown is kept. execModal returns only when the window is
    // hidden.
    m_printOutcome = PrintOutcome::None;
    refreshView();
    fillScreen();
    // The keys act on the pages from the start; Enter on a button prints nothing.
    m_pageView->setFocus();
    platform::execModal(*this);
}

void PreviewWindow::showPreview()
{
    m_printOutcome = PrintOutcome::None;
    refreshView();
    setCurrentPage(1);
    fillScreen();
    m_pageView->setFocus();
    // Unlike Show, this returns at once.
    show();
}

void PreviewWindow::printText(Report report, const QString& text, const QString& pvPaperType)
{
    platform::PrintDocument& doc = *report.document;
    // The orientation is set before startDoc, so the first page already has it.
    doc.setOrientation(paperOrientation(pvPaperType));
    doc.startDoc();
    doc.writeParagraph(text);
    FinishReport(report);
    // The finished report is handed to the window, which shows it from page 1 in whole-page mode.
    setReport(std::move(report));
    showPreview();
}

void PreviewWindow::printTextFile(Report report, const QString& pvFileName, const QString& pvPaperType)
{
    platform::PrintDocument& doc = *report.document;
    doc.setOrientation(paperOrientation(pvPaperType));
    doc.startDoc();
    QString error;
    if (!doc.printTextFile(pvFileName, &error))
        platform::raise(platform::ErrFileNotFound, error.isEmpty() ? pvFileName : error);
    FinishReport(report);
    setReport(std::move(report));
    showPreview();
}
