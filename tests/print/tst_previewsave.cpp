#include "common/TestEnv.h"
#include "platform/Interaction.h"
#include "platform/gui/WidgetInteraction.h"
#include "print/Report.h"
#include "print/frmPrint.h"
#include "util/ProgramRecords.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Saving and printing a report from the preview: the names and folder the
// save dialog proposes, and long work that shows progress and can be
// stopped, leaving no file behind and no clicks to run afterwards.
class TestPreviewSave : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    QTemporaryDir m_dir;

    static frmPrint& print() { return frmPrint::instance(); }

    // A report of many pages and CSV lines, printed at the time given.
    static void fill(const QString& title, const QDateTime& printed, int pages = 40)
    {
        Report report = NewReport(ReportPage::Table, {u"測試公司"_s, printed}, 3);
        report.title = title;
        platform::PrintDocument& doc = *report.document;
        doc.startDoc();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                doc.newPage();
            doc.writeParagraph(u"本文 %1"_s.arg(page));
            for (int line = 0; line < 20; ++line)
                report.lines.append({QString::number(page), QString::number(line)});
        }
        FinishReport(report);
        print().setReport(std::move(report));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}}));
        QVERIFY(m_dir.isValid());
        gGlobal.CustName = u"測試公司"_s;
    }

    void cleanupTestCase() { ReleaseKeptWindows(); }

    // The name holds the report and its print time; after a save the next
    // dialog opens in that folder, for PDF and CSV files alike.
    void proposedNameAndFolder()
    {
        const QDateTime printed(QDate(2026, 12, 13), QTime(15, 30, 12));
        fill(u"廠商資料表"_s, printed, 2);
        const QString folder = m_dir.filePath(u"月報"_s);
        QVERIFY(QDir().mkpath(folder));
        platform::ScriptedInteraction ui;
        ui.files = {QDir(folder).filePath(u"a.pdf"_s), QDir(folder).filePath(u"b.csv"_s),
            QDir(folder).filePath(u"c.pdf"_s)};
        print().cmdSavePdf()->click();
        print().cmdSaveDoc()->click();
        print().cmdSavePdf()->click();
        QCOMPARE(ui.boxes.size(), 0);
        QCOMPARE(ui.fileRequests.size(), 3);
        QCOMPARE(ui.fileRequests[0].fileName, u"廠商資料表_20261213_1530.pdf"_s);
        QCOMPARE(ui.fileRequests[1].fileName, u"廠商資料表_20261213_1530.csv"_s);
        QCOMPARE(ui.fileRequests[1].directory, QFileInfo(folder).absoluteFilePath());
        QCOMPARE(ui.fileRequests[2].directory, QFileInfo(folder).absoluteFilePath());
        for (const QString& name : {u"a.pdf"_s, u"b.csv"_s, u"c.pdf"_s})
            QVERIFY(QFile::exists(QDir(folder).filePath(name)));

        // A folder that has gone since is not proposed.
        QVERIFY(QDir(folder).removeRecursively());
        platform::ScriptedInteraction later;
        later.files = {QString()};
        print().cmdSavePdf()->click();
        QCOMPARE(later.fileRequests.size(), 1);
        QVERIFY(later.fileRequests[0].directory.isEmpty());
    }

    // Stopped part-way, a save leaves no file and says nothing.
    void stoppedSaveLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PDF") << u"stopped.pdf"_s;
        QTest::newRow("CSV") << u"stopped.csv"_s;
    }

    void stoppedSaveLeavesNoFile()
    {
        QFETCH(QString, name);
        fill(u"長報表"_s, QDateTime::currentDateTime());
        const QString path = m_dir.filePath(name);
        const bool pdf = name.endsWith(u".pdf"_s);
        platform::ScriptedInteraction ui;
        ui.files = {path};
        ui.cancelProgressAt = 10;
        (pdf ? print().cmdSavePdf() : print().cmdSaveDoc())->click();
        QCOMPARE(ui.progress.size(), 1);
        QCOMPARE(ui.progressEnds, 1);
        QVERIFY(ui.progressSteps.last() < ui.progress[0].total);
        QCOMPARE(ui.boxes.size(), 0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(name).size(), 0);
    }

    // A print run stopped part-way is no failure to report.
    void stoppedPrint()
    {
        fill(u"長報表"_s, QDateTime::currentDateTime());
        platform::ScriptedInteraction ui;
        ui.printers = {u"lp"_s};
        ui.cancelProgressAt = 5;
        int drawn = 0;
        ui.onPrint = [&](const platform::PrintRequest& request) {
            QPdfWriter pdf(m_dir.filePath(u"printed.pdf"_s));
            const bool done = request.render(pdf, request.fromPage, request.toPage);
            drawn = ui.progressSteps.isEmpty() ? 0 : int(ui.progressSteps.last());
            return done;
        };
        print().cmdPrint()->click();
        QCOMPARE(ui.printJobs.size(), 1);
        QVERIFY(drawn >= 5 && drawn < 40);
        QCOMPARE(ui.boxes.size(), 0);
    }

    // While long work runs the windows paint, but a click or key meant for
    // another window is dropped, not run in the middle of the work or after
    // it; the progress dialog's own 取消 still answers.
    void inputWaitsForNoWork()
    {
        platform::WidgetInteraction real;
        platform::InteractionScope scope(real);
        QWidget window;
        auto* button = new QPushButton(u"&X 執行"_s, &window);
        (new QVBoxLayout(&window))->addWidget(button);
        int runs = 0;
        connect(button, &QPushButton::clicked, [&] { ++runs; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        {
            platform::Progress progress(u"工作中..."_s, 1000);
            QTest::mouseClick(button, Qt::LeftButton);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
            QVERIFY(progress.advance(500));
            auto* dialog = window.findChild<QProgressDialog*>();
            if (!dialog) {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* found = qobject_cast<QProgressDialog*>(top))
                        dialog = found;
                }
            }
            QVERIFY(dialog);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            auto* cancel = dialog->findChild<QPushButton*>();
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QVERIFY(!progress.advance(600));
        }
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestPreviewSave)
#include "tst_previewsave.moc"
