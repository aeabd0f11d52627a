/*
 * Drives printing from the supplier window and the preview against a CUPS queue the test runs.
 * init opens a fresh supplier window with the queue accepting, and cleanup drops it. Inside a
 * WidgetInteraction scope, jobs reach the real queue while a ScriptedInteraction records message
 * boxes and print jobs and supplies the answers. A taken job is checked through the PDF that
 * cups-pdf writes, read back with pdftotext; a refused one through the warning box, the lines
 * added to the error file and the status panel.
 */
#include "app/Global.h"
#include "common/CupsServer.h"
#include "common/gui/SupplierFixture.h"
#include "data/Messages.h"
#include "platform/CodePage.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "platform/gui/WidgetInteraction.h"
#include "print/frmPrint.h"
#include "print/frmVSPBlank.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Printing on a real CUPS queue (the cups-pdf back end, on a scheduler of
// the test's own), through the supplier window and the preview windows as
// a user does it: a job the queue takes arrives as a PDF file; a job the
// queue refuses is reported and never told as printed.
class TestCupsPrint : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    testenv::CupsServer m_cups;
    platform::WidgetInteraction m_widgets; // the real printing below the scripts
    // Owns the window w points into; cleanup resets it, so w is valid only between init and
    // cleanup.
    Started m_started;
    fmMQ724* w = nullptr;

    // The status panel's caption, where the outcome of printing is reported.
    QString panel() const { return w->elaMsg()->caption(); }

    void clickTitle(int col)
    {
        platform::Grid* grid = w->fgList();
        // Scrolling first brings the section into the viewport; otherwise its position could fall
        // outside it and the click would miss.
        grid->scrollTo(grid->model()->index(0, col));
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(
            header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static QString pdfText(const QString& pdf)
    {
        QProcess p;
        // -layout keeps the printed columns in line, and "-" sends the text to standard output; a
        // missing tool or a 60 s timeout gives empty text.
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QString errorFile()
    {
        QFile file(gGlobal.ErrFile);
        // Empty when the file cannot be opened; otherwise decoded from the code page.
        return file.open(QIODevice::ReadOnly) ? platform::fromCodePage(file.readAll()) : QString();
    }

    // Lists three suppliers, prints two chosen columns (&P列印, Yes) and, in
    // the preview, clicks the command before closing it.
    void printFromPreview(const QString& command)
    {
        listSuppliers(*w, u"S0001"_s, u"S0003"_s);
        QTest::mouseClick(w->button(u"cmdPrint"_s), Qt::LeftButton); // answered Yes: choose columns
        clickTitle(1);
        clickTitle(3);
        bool shown = false;
        const auto hook = testenv::whenModal(u"frmPrint"_s, [&](QDialog&) {
            shown = true;
            frmPrint& preview = frmPrint::instance();
            // The button is found by its object name; Exit then closes the preview so the cmdExec
            // click returns.
            preview.findChild<QPushButton*>(command)->click();
            preview.cmdExit()->click();
        });
        QTest::mouseClick(w->button(u"cmdExec"_s), Qt::LeftButton);
        QVERIFY(shown);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fx.setUp());
        MQ_REQUIRE_CUPS(m_cups);
    }

    void init()
    {
        // Refused rows turn accepting off, so each test turns it back on.
        QVERIFY(m_cups.setAccepting(true));
        m_started = m_fx.start();
        w = m_started.window.get();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void cleanup()
    {
        // The window is dropped before kept windows are released.
        m_started = Started();
        ReleaseKeptWindows();
    }

    void queueIsTheDefaultPrinter()
    {
        const platform::InteractionScope real(m_widgets);
        QCOMPARE(platform::printerNames().value(0), m_cups.queue());
    }

    void printedOrRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<QString>("procedure"); // of the error report; "" none
        // The refusal box: Yes/No when printing the whole report (answered No), OK for a single
        // page.
        QTest::addColumn<platform::MsgButtons>("buttons");
        QTest::newRow("print, taken") << u"cmdPrint"_s << true << QString() << platform::MsgButtons::Ok;
        QTest::newRow("this page, taken")
            << u"cmdPrintPage"_s << true << QString() << platform::MsgButtons::Ok;
        QTest::newRow("print, refused")
            << u"cmdPrint"_s << false << u"frmPrint_cmdPrint_Click"_s << platform::MsgButtons::YesNo;
        QTest::newRow("this page, refused")
            << u"cmdPrintPage"_s << false << u"frmPrint_cmdPrintPage_Click"_s << platform::MsgButtons::Ok;
    }
    void printedOrRefused()
    {
        QFETCH(QString, command);
        QFETCH(bool, accepting);
        QFETCH(QString, procedure);
        QFETCH(platform::MsgButtons, buttons);
        if (!accepting) {
            QVERIFY(m_cups.setAccepting(false));
            QVERIFY2(m_cups.acceptState().contains(u"not accepting"_s), qPrintable(m_cups.acceptState()));
        }
        const qsizetype pdfsBefore = m_cups.pdfFiles().size();
        const QString errorsBefore = errorFile();
        const platform::InteractionScope real(m_widgets);
        platform::ScriptedInteraction ui;
        ui.realPrinting = true;
        // The first answer says Yes to the column question; the second answers the refusal box, if
        // one comes.
        ui.answers = {platform::MsgAnswer::Yes,
            buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::No : platform::MsgAnswer::Ok};
        printFromPreview(command);
        QCOMPARE(ui.printJobs.size(), 1);
        QCOMPARE(ui.printJobs.first().printerName, QString()); // the default printer, without a dialog
        QVERIFY(ui.printerDialogs.isEmpty());
        if (accepting) {
            QCOMPARE(ui.boxes.size(), 1); // the column question alone
            QCOMPARE(panel(), LocalMsg(u"PrintOK"_s));
            // cups-pdf writes the file some time after the job is taken, so the test waits up to
            // 90 s.
            QTRY_VERIFY_WITH_TIMEOUT(m_cups.pdfFiles().size() > pdfsBefore, 90000);
            // Read once the back end has written it whole.
            QTRY_VERIFY_WITH_TIMEOUT(pdfText(m_cups.pdfFiles().last()).contains(u"S0003"_s), 30000);
            const QString text = pdfText(m_cups.pdfFiles().last());
            // The column title, the first and last supplier, and a cell from the grid's row 3,
            // column 3.
            for (const QString& expected :
                {u"廠商代號"_s, u"S0001"_s, u"S0003"_s, w->fgList()->TextMatrix(3, 3)})
                QVERIFY2(text.contains(expected), qPrintable(expected + u" in:\n"_s + text));
            // A taken job appends nothing to the error file.
            QCOMPARE(errorFile(), errorsBefore);
            return;
        }
        // The column question, then the refusal warning.
        QCOMPARE(ui.boxes.size(), 2);
        const platform::MessageBoxRequest& box = ui.boxes[1];
        QCOMPARE(box.buttons, buttons);
        QCOMPARE(box.icon, platform::MsgIcon::Warning);
        for (const QString& expected : {procedure, m_cups.queue(), u"not accepting"_s})
            QVERIFY2(box.text.contains(expected), qPrintable(box.text));
        // The error file grows from test to test, so only the text this test appended is checked.
        const QString added = errorFile().mid(errorsBefore.size());
        QVERIFY2(added.contains(u"處理程序: ("_s + procedure + u')'), qPrintable(added));
        QVERIFY2(added.contains(m_cups.queue()), qPrintable(added));
        QVERIFY(panel() != LocalMsg(u"PrintOK"_s));
        QCOMPARE(panel(), LocalMsg(u"ErrorPrint"_s));
        // The print button stays enabled after a refusal, so the user can try again.
        QVERIFY(frmPrint::instance().cmdPrint()->isEnabled());
    }

    // The label and check-list preview prints through the same seam: its
    // refused job is reported under its own name.
    void blankPreviewReportsRefusal()
    {
        QVERIFY(m_cups.setAccepting(false));
        const platform::InteractionScope real(m_widgets);
        platform::ScriptedInteraction ui;
        ui.realPrinting = true;
        // No column question comes here, so the only answer is the one given to the refusal box.
        ui.answers = {platform::MsgAnswer::No};
        Report report = NewReport(ReportPage::Blank);
        report.document->startDoc();
        report.document->writeParagraph(u"標籤"_s);
        FinishReport(report);
        frmVSPBlank& preview = frmVSPBlank::instance();
        preview.setReport(std::move(report));
        const platform::ModalHookScope hook([&](QDialog&) {
            preview.cmdPrint()->click();
            preview.cmdExit()->click();
        });
        preview.Show();
        QCOMPARE(ui.printJobs.size(), 1);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.boxes[0].text.contains(u"frmVSPBlank_cmdPrint_Click"_s), qPrintable(ui.boxes[0].text));
        QCOMPARE(preview.printOutcome(), PreviewWindow::PrintOutcome::Failed);
    }
};

QTEST_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"
