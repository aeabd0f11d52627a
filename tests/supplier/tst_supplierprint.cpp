/*
 * Drives the supplier window's print commands and checks each report twice: once in the preview
 * dialog, and once in the PDF file that dialog saves. Each test lists suppliers and scripts the
 * message-box answers in a ScriptedInteraction. It then runs a command through run(), whose modal
 * hook catches the frmPrint preview, saves it to a numbered PDF in one temporary folder, records
 * page-one font sizes and the report's line count, and closes it. The PDFs are read back with the
 * external pdftotext and pdfinfo programs for text, orientation, page count and word positions.
 * init starts a fresh window before every test and cleanup drops it.
 */
#include "common/gui/SupplierFixture.h"
#include "data/Messages.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "print/TableReport.h"
#include "print/frmPrint.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"
#include "supplier/fmSuppHist.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The supplier window's print commands on the demo data, the reports read
// back from the PDF files the preview writes.
class TestSupplierPrint : public QObject
{
    Q_OBJECT

private:
    // Holds the test database; it is set up once in initTestCase and reused to start a new window
    // for every test.
    SupplierFixture m_fx;
    // Owns the window of the current test; assigning an empty Started in cleanup releases it.
    Started m_started;
    // Borrowed from m_started.window, so it is only valid between init and cleanup.
    fmMQ724* w = nullptr;
    // One folder for every PDF written during the run; checked in initTestCase before any test
    // writes to it.
    QTemporaryDir m_dir;
    // Counts reports across all tests so that each PDF in the shared folder gets its own name.
    int m_reports = 0;

    // What the preview held when it was shown.
    struct Shown
    {
        // How many previews the hook caught; 0 means the command ended without showing a report.
        int count = 0;
        QString pdf;
        QList<qreal> bodySizes; // font sizes of the texts below the titles
        qreal keySize = 0; // of the title 廠商代號 in the table
        // Lines of the report the preview held, e.g. 1 title + 1 column-title line + 3 suppliers =
        // 5.
        int copyRows = 0;
    };

    // Presses the window's named button with a real mouse click, so a disabled or hidden button
    // does not react.
    void click(const QString& name) { QTest::mouseClick(w->button(name), Qt::LeftButton); }
    // The message panel text the window last set, compared against LocalMsg keys or literal texts.
    QString panel() { return w->elaMsg()->caption(); }

    // Runs the command; a shown preview is saved through its PDF button and
    // closed.
    Shown run(platform::ScriptedInteraction& ui, const std::function<void()>& command)
    {
        // Filled in by the hook while command() runs and returned by value once the hook scope has
        // ended.
        Shown shown;
        // The hook sees each modal dialog opened during command(); any dialog other than the
        // preview is rejected so the command is not left waiting on it.
        platform::ModalHookScope hook([&](QDialog& dialog) {
            auto* preview = qobject_cast<frmPrint*>(&dialog);
            if (!preview) {
                dialog.reject();
                return;
            }
            ++shown.count;
            // Pre-increment, so the first report of the run is report1.pdf, the second
            // report2.pdf, and so on.
            shown.pdf = m_dir.filePath(u"report%1.pdf"_s.arg(++m_reports));
            // Queues the path as the file the PDF button is to write, so the save needs no typed
            // answer.
            ui.files.append(shown.pdf);
            QTest::mouseClick(preview->cmdSavePdf(), Qt::LeftButton);
            // Only page 1 is read, so a font size used only on later pages is never seen by the
            // checks.
            for (const platform::PageText& text : preview->document().pageTexts(1)) {
                shown.bodySizes.append(text.fontSize);
                if (text.text == u"廠商代號"_s)
                    shown.keySize = text.fontSize;
            }
            shown.copyRows = int(preview->report().lines.size());
            // Leaving through the exit button ends the modal preview, letting command() return.
            QTest::mouseClick(preview->cmdExit(), Qt::LeftButton);
        });
        // The hook stays active only while this runs; a preview opened after run() returns is not
        // caught.
        command();
        return shown;
    }

    // Waits at most 60 s; if the program cannot start or writes nothing, the result is empty and
    // the text checks that follow fail.
    static QString tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QString pdfText(const QString& pdf) { return tool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}); }
    // Reads "Page size: W x H" from pdfinfo and reports landscape when W > H; no such line gives
    // false.
    static bool landscape(const QString& pdf)
    {
        const QString info = tool(u"pdfinfo"_s, {pdf});
        const auto m = QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+)"_s).match(info);
        return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
    }
    // Returns -1 when pdfinfo's output has no Pages line, which fails both the == 1 and >= 1
    // checks.
    static int pages(const QString& pdf)
    {
        const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(tool(u"pdfinfo"_s, {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Clicks the middle of column col's title as a user would, for choosing columns or sorting.
    void clickTitle(int col)
    {
        platform::Grid* grid = w->fgList();
        // Scrolled first, since sectionViewportPosition is measured in the visible area and a
        // column scrolled out of view cannot be clicked.
        grid->scrollTo(grid->model()->index(0, col));
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(
            header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // On the PostgreSQL run MQ_REQUIRE_PG decides whether the server is usable before any
        // setup.
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_print"_s));
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // A new window for each test, so modes and marks left by one test do not reach the next.
        m_started = m_fx.start();
        w = m_started.window.get();
        QVERIFY(w);
        // Waits until the window is active so that key presses and focus checks reach it.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void cleanup()
    {
        // Releasing the window before ReleaseKeptWindows lets that call clear whatever windows are
        // still held.
        m_started = Started();
        ReleaseKeptWindows();
    }

    void printAllColumns()
    {
        // Three suppliers, so the grid has rows 1 to 3 below the title row 0.
        listSuppliers(*w, u"S0001"_s, u"S0003"_s);
        platform::ScriptedInteraction ui;
        ui.strict = false; // a list this wide may also bring the too-wide box
        // No to the column question prints every column; Ok answers the too-wide box when it
        // comes.
        ui.answers = {platform::MsgAnswer::No, platform::MsgAnswer::Ok};
        const Shown shown = run(ui, [&] { click(u"cmdPrint"_s); });
        // The first box must be the column question, with No as its default answer.
        QCOMPARE(ui.boxes[0].text, u"是否要選擇列印欄位?"_s);
        QCOMPARE(ui.boxes[0].defaultAnswer, platform::MsgAnswer::No);
        QCOMPARE(shown.count, 1);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(panel(), LocalMsg(u"PrintOK"_s));
        // The table starts at 11 points and is shrunk to the paper, to 7 at
        // the least, never the chosen columns' 10.
        QVERIFY(!shown.bodySizes.contains(10.0));
        QVERIFY2(shown.keySize >= MinTableFontSize && shown.keySize <= 11.0,
            qPrintable(QString::number(shown.keySize)));
        QCOMPARE(shown.copyRows, 1 + 1 + 3); // title, column titles, three suppliers
        const QString text = pdfText(shown.pdf);
        // Column 2 of row 3 is a cell of the last listed supplier, so the whole list reached the
        // paper.
        for (const QString& expected :
            {platform::appTitle(), u"廠商代號"_s, u"公司電話"_s, u"S0003"_s, w->fgList()->TextMatrix(3, 2)})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(landscape(shown.pdf));
        QVERIFY(pages(shown.pdf) >= 1);
        // Printing all columns leaves no column marked in ColData.
        for (int c = 0; c < w->fgList()->Cols(); ++c)
            QCOMPARE(w->fgList()->ColData(c), QString());
        // Every shown column on paper, its title and the last supplier's
        // cells whole, nothing past the paper's edge.
        const QString raw
            = tool(u"pdftotext"_s, {u"-raw"_s, shown.pdf, u"-"_s}).remove(QRegularExpression(u"\\s"_s));
        const platform::GridModel& grid = w->fgList()->gridModel();
        int columns = 0;
        for (int c = 0; c < grid.cols(); ++c) {
            if (grid.colHidden(c))
                continue;
            ++columns;
            // Row 0 is the titles, row 3 the last of the three suppliers.
            for (const int row : {0, 3}) {
                const QString cell = grid.cell(row, c).remove(QRegularExpression(u"\\s"_s));
                QVERIFY2(raw.contains(cell), qPrintable(u"%1: %2"_s.arg(c).arg(cell)));
            }
        }
        // At least 30 visible columns went on paper.
        QVERIFY(columns >= 30);
        // -bbox gives each word with its box; every word must start at or after x = 0 and end at
        // or before the page width.
        const QString bbox = tool(u"pdftotext"_s, {u"-bbox"_s, shown.pdf, u"-"_s});
        const auto page = QRegularExpression(u"<page width=\"([0-9.]+)\""_s).match(bbox);
        QVERIFY(page.hasMatch());
        const QRegularExpression word(u"<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""_s);
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const auto m = it.next();
            QVERIFY2(m.captured(1).toDouble() >= 0 && m.captured(2).toDouble() <= page.captured(1).toDouble(),
                qPrintable(m.captured()));
        }
    }

    // Stopped while it is laid out, the report shows nothing and the
    // supplier window tells neither success nor failure.
    void stoppedReportTellsNothing()
    {
        listSuppliers(*w, u"S0001"_s, u"S0003"_s);
        platform::ScriptedInteraction ui;
        ui.strict = false;
        ui.answers = {platform::MsgAnswer::No, platform::MsgAnswer::Ok};
        // Cancels the first progress step, while the report is being laid out.
        ui.cancelProgressAt = 0;
        const Shown shown = run(ui, [&] { click(u"cmdPrint"_s); });
        QCOMPARE(shown.count, 0);
        // Exactly one progress display was opened before the cancel took effect.
        QCOMPARE(ui.progress.size(), 1);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(panel(), QString());
        // The question and the too-wide box, no error.
        for (const platform::MessageBoxRequest& box : std::as_const(ui.boxes))
            QVERIFY2(box.text == u"是否要選擇列印欄位?"_s || box.text.startsWith(u"超過紙張長度"_s),
                qPrintable(box.text));
    }

    void printChosenColumns()
    {
        listSuppliers(*w, u"S0001"_s, u"S0003"_s);
        platform::ScriptedInteraction ui;
        // Yes to the column question puts the window in column-choosing mode, PRINTCFGMODE.
        ui.answers = {platform::MsgAnswer::Yes};
        click(u"cmdPrint"_s);
        QCOMPARE(w->formMode(), u"PRINTCFGMODE"_s);
        QCOMPARE(panel(), u"請點選標題區選擇要列印的欄位"_s);
        // The grid is written to a file outside the program folder before choosing starts.
        QVERIFY(!QFileInfo(w->grid0FilePath()).absolutePath().startsWith(ProgramFolder()));
        QVERIFY(QFileInfo::exists(w->grid0FilePath()));
        const QString firstRow = w->fgList()->TextMatrix(1, 1);
        // Column 5 is clicked twice, so it ends unmarked and only columns 1 and 3 are chosen.
        for (const int col : {1, 3, 5, 5})
            clickTitle(col);
        // A chosen title is shown in red (255, 0, 0), and an unchosen one has no colour of its
        // own.
        QCOMPARE(w->fgList()->CellForeColor(0, 3), QColor(255, 0, 0));
        QVERIFY(!w->fgList()->CellForeColor(0, 5).isValid());
        QCOMPARE(w->fgList()->TextMatrix(1, 1), firstRow); // no sorting meanwhile
        const QString title5 = w->fgList()->TextMatrix(0, 5);
        const Shown shown = run(ui, [&] { click(u"cmdExec"_s); });
        QCOMPARE(shown.count, 1);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(panel(), LocalMsg(u"PrintOK"_s));
        // Chosen columns print at 10 points, unlike the shrunk all-columns table.
        QVERIFY(shown.bodySizes.contains(10.0));
        const QString text = pdfText(shown.pdf);
        for (const QString& expected :
            {u"廠商代號"_s, u"廠商名稱"_s, u"S0002"_s, w->fgList()->TextMatrix(3, 3)})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(!text.contains(title5));
        // Two columns fit an upright page, so the report is portrait and one page long.
        QVERIFY(!landscape(shown.pdf));
        QCOMPARE(pages(shown.pdf), 1);
        // After printing, the marks are cleared: no red title and no ColData on column 3.
        QVERIFY(!w->fgList()->CellForeColor(0, 3).isValid());
        QCOMPARE(w->fgList()->ColData(3), QString());
        clickTitle(3); // sorts again
        QCOMPARE(w->fgList()->ColData(3), QString());
    }

    // The panel says 列印完成 only after a job was taken (or the report went
    // into a PDF file); a preview closed without printing says nothing, and
    // refused jobs say 列印失敗!.
    void panelTellsWhatWasPrinted_data()
    {
        // Each bool is one press of the preview's print button; true means the printer takes that
        // job.
        QTest::addColumn<QList<bool>>("jobs"); // each job's answer, printed in turn
        QTest::addColumn<QString>("message"); // "" an empty panel
        QTest::newRow("closed without printing") << QList<bool>() << QString();
        QTest::newRow("taken") << QList<bool> {true} << u"PrintOK"_s;
        QTest::newRow("refused") << QList<bool> {false} << u"ErrorPrint"_s;
        QTest::newRow("refused twice") << QList<bool> {false, false} << u"ErrorPrint"_s;
        QTest::newRow("refused, then taken") << QList<bool> {false, true} << u"PrintOK"_s;
        // A later refusal does not undo an earlier taken job: the panel still says PrintOK.
        QTest::newRow("taken, then refused") << QList<bool> {true, false} << u"PrintOK"_s;
    }
    void panelTellsWhatWasPrinted()
    {
        QFETCH(QList<bool>, jobs);
        QFETCH(QString, message);
        listSuppliers(*w, u"S0001"_s, u"S0003"_s);
        platform::ScriptedInteraction ui;
        // One printer is offered, so printing needs no choice of printer.
        ui.printers << u"Office"_s;
        QList<bool> answers = jobs;
        // Each job takes the next scripted answer; an empty list at the end shows every press made
        // exactly one job.
        ui.onPrint = [&](const platform::PrintRequest&) { return answers.takeFirst(); };
        ui.answers = {platform::MsgAnswer::Yes};
        // Each refused job brings one more box, answered Yes so printing goes on.
        for (const bool taken : jobs) {
            if (!taken)
                ui.answers.append(platform::MsgAnswer::Yes); // go on after the failure
        }
        click(u"cmdPrint"_s);
        // Columns 1 and 3 are chosen so that cmdExec can go ahead to the preview.
        clickTitle(1);
        clickTitle(3);
        platform::ModalHookScope hook([&](QDialog& dialog) {
            auto* preview = qobject_cast<frmPrint*>(&dialog);
            if (!preview) {
                dialog.reject();
                return;
            }
            // One press of print per entry in jobs, then exit, all inside the one preview.
            for (qsizetype i = 0; i < jobs.size(); ++i)
                QTest::mouseClick(preview->cmdPrint(), Qt::LeftButton);
            QTest::mouseClick(preview->cmdExit(), Qt::LeftButton);
        });
        click(u"cmdExec"_s);
        QCOMPARE(ui.printJobs.size(), jobs.size());
        QVERIFY(answers.isEmpty());
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        // An empty message in the data means the panel must stay empty.
        QCOMPARE(panel(), message.isEmpty() ? QString() : LocalMsg(message));
    }

    void confirmWithoutColumnsKeepsChoosing()
    {
        listSuppliers(*w, u"S0001"_s, u"S0003"_s);
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Yes};
        click(u"cmdPrint"_s);
        // cmdExec with no column chosen must show no preview.
        const Shown shown = run(ui, [&] { click(u"cmdExec"_s); });
        QCOMPARE(shown.count, 0);
        QCOMPARE(w->formMode(), u"PRINTCFGMODE"_s);
        QCOMPARE(panel(), u"請點選標題區選擇要列印的欄位"_s);
        // The window keeps waiting for a column choice, with the confirm button still usable.
        QVERIFY(w->button(u"cmdExec"_s)->isEnabled());
        QCOMPARE(ui.boxes.size(), 1); // no error report
    }

    void cancelRestoresTheGrid()
    {
        listSuppliers(*w, u"S0001"_s, u"S0005"_s);
        platform::Grid* grid = w->fgList();
        // Captures each cell's text, its column's width and ColData, and the cell's colour, so any
        // change left by choosing is caught.
        const auto snapshot = [grid] {
            QStringList cells;
            for (int r = 0; r < grid->Rows(); ++r)
                for (int c = 0; c < grid->Cols(); ++c)
                    cells << grid->TextMatrix(r, c) + u'/' + QString::number(grid->ColWidth(c))
                            + grid->CellForeColor(r, c).name() + grid->ColData(c);
            return cells;
        };
        const QStringList before = snapshot();
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Yes};
        click(u"cmdPrint"_s);
        clickTitle(1);
        clickTitle(3);
        // Cancel after marking columns 1 and 3 must bring the grid back to exactly the snapshot
        // taken before.
        const Shown shown = run(ui, [&] { click(u"cmdCancel"_s); });
        QCOMPARE(shown.count, 0);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(snapshot(), before);
        clickTitle(3); // a title click sorts, it marks nothing
        QCOMPARE(grid->ColData(3), QString());
    }

    void bankReport_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("copyRows");
        // The bank report for S0004–S0005 has 2 lines before the data plus 3 account lines.
        QTest::newRow("accounts") << u"S0004"_s << u"S0005"_s
                                  << QStringList {u"家美化學"_s, u"台新銀行"_s, u"玉山銀行"_s,
                                         u"064590747841"_s}
                                  << 2 + 3;
        // Suppliers without accounts give only the 2 leading lines.
        QTest::newRow("no accounts") << u"S0001"_s << u"S0002"_s << QStringList() << 2;
    }

    void bankReport()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        listSuppliers(*w, from, to);
        platform::ScriptedInteraction ui;
        // cmdPrintS prints the bank-account report straight away, with no column question.
        const Shown shown = run(ui, [&] { click(u"cmdPrintS"_s); });
        QCOMPARE(shown.count, 1);
        QTEST(shown.copyRows, "copyRows");
        const QString text = pdfText(shown.pdf);
        for (const QString& e :
            QStringList {u"廠商匯款銀行帳號明細表"_s, u"匯款帳號"_s, u"手續費"_s} + expected)
            QVERIFY2(text.contains(e), qPrintable(e));
        // With no accounts, the first listed number must not appear anywhere in the report.
        if (expected.isEmpty())
            QVERIFY(!text.contains(from));
        QVERIFY(landscape(shown.pdf));
        QCOMPARE(pages(shown.pdf), 1);
    }

    void bankReportRefusedWhileAdding()
    {
        listSuppliers(*w, u"S0004"_s, u"S0005"_s);
        // Adding puts the window in ADDNEWMODE, where printing is refused.
        click(u"cmdAddNew"_s);
        platform::ScriptedInteraction ui;
        // The button's click() calls the handler directly rather than through a mouse press.
        const Shown shown = run(ui, [&] { w->button(u"cmdPrintS"_s)->click(); });
        QCOMPARE(shown.count, 0);
        // The refusal is shown only in the panel, and the add mode is kept.
        QCOMPARE(panel(), u"不在瀏覽模式,無法列印 "_s);
        QCOMPARE(w->formMode(), u"ADDNEWMODE"_s);
    }

    void accessKeysAndRight()
    {
        // cmdPrint carries the &P access key, and cmdPrintS has an access key of its own.
        QVERIFY(w->button(u"cmdPrint"_s)->text().startsWith(u"&P"_s));
        QVERIFY(!w->button(u"cmdPrintS"_s)->text().contains(u"&P"_s));
        QVERIFY(w->button(u"cmdPrintS"_s)->text().contains(u'&'));
        QVERIFY(!w->button(u"cmdPrintS"_s)->isHidden());
        platform::Connection menu;
        menu.open(m_fx.menu);
        // Takes the print right from the ADMIN group, then restarts the window so it reads its
        // rights anew.
        menu.execute(u"UPDATE ZM_Right SET PFlag = 'N' WHERE GrpID = 'ADMIN'"_s);
        cleanup();
        init();
        // The right is given back before the checks; the buttons stay hidden, so rights are read
        // when the window starts.
        menu.execute(u"UPDATE ZM_Right SET PFlag = 'Y' WHERE GrpID = 'ADMIN'"_s);
        QVERIFY(w->button(u"cmdPrint"_s)->isHidden());
        QVERIFY(w->button(u"cmdPrintS"_s)->isHidden());
    }
    // 異動記錄 lists the shown supplier's changes newest first; its list
    // prints through the list report like any grid.
    void historyListedAndPrinted()
    {
        platform::ScriptedInteraction ui;
        listSuppliers(*w, u"S0030"_s, u"S0030"_s);
        const QString before = w->box(u"txtRemark"_s)->text();
        // Two saved changes to the remark give two history rows, one for each save.
        for (const QString& remark : {u"第一次修改"_s, u"第二次修改"_s}) {
            click(u"cmdUpdate"_s);
            typeInto(w->box(u"txtRemark"_s), remark);
            click(u"cmdExec"_s);
            QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        }
        QStringList listed;
        {
            // Reads columns 3–7 of every history row, then closes the dialog.
            const auto hook = testenv::whenModal(u"fmSuppHist"_s, [&](QDialog& d) {
                const platform::Grid* grid = static_cast<fmSuppHist&>(d).fgList();
                for (int row = 1; row < grid->Rows(); ++row)
                    listed.append(QStringList {grid->TextMatrix(row, 3), grid->TextMatrix(row, 4),
                        grid->TextMatrix(row, 5), grid->TextMatrix(row, 6), grid->TextMatrix(row, 7)}
                                      .join(u'|'));
                d.reject();
            });
            click(u"cmdHistory"_s);
        }
        // Newest first: the second change heads the list, and the first change shows the remark as
        // it was before.
        QCOMPARE(listed,
            (QStringList {u"S0030|Remark|第一次修改|第二次修改|ZMSA"_s,
                u"S0030|Remark|"_s + before + u"|第一次修改|ZMSA"_s}));

        // A history window of its own, filled directly for S0030's record number and printed
        // without the supplier window.
        fmSuppHist history;
        history.QueryData(u"S0030"_s, w->box(u"txtRNo"_s)->text());
        const Shown shown = run(ui, [&] { history.cmdPrint_Click(); });
        QCOMPARE(shown.count, 1);
        const QString text = pdfText(shown.pdf);
        for (const QString& word :
            {u"廠商異動記錄"_s, u"廠商編號:S0030"_s, u"異動時間"_s, u"原內容"_s, u"新內容"_s})
            QVERIFY2(text.contains(word), qPrintable(word + u" missing in:\n"_s + text));
        // The newest change must come before the last mention of the first change in the printed
        // text.
        QVERIFY2(text.indexOf(u"第二次修改"_s) >= 0
                && text.indexOf(u"第二次修改"_s) < text.lastIndexOf(u"第一次修改"_s),
            qPrintable(text));
    }
};

QTEST_MAIN(TestSupplierPrint)
#include "tst_supplierprint.moc"
