/*
 * Qt Test suite that drives the print preview windows through their buttons, keys, wheel events
 * and file and printer commands, then checks the results. Most tests build a report with fill or
 * ResetPage and hand it to the one shared frmPrint instance, so page, zoom and report state carry
 * from test to test unless a test resets them. A ScriptedInteraction made inside a test records
 * file requests, message boxes, printer dialogs and print jobs, and answers them from values
 * queued beforehand. Tests of the real Qt file dialog poll for the active modal widget with a
 * QTimer, because the click that opens it blocks. Saved PDFs are read back with the external
 * pdfinfo and pdftotext tools, and outputs go to the temporary directory m_dir.
 */
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/gui/WidgetInteraction.h"
#include "print/PageView.h"
#include "print/Report.h"
#include "print/frmPrint.h"
#include "print/frmVSP7.h"
#include "print/frmVSPBlank.h"
#include "util/ProgramRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// The preview windows on real widgets offscreen, showing, printing and
// saving reports; documents read back from their pages and from real PDF
// files.
class TestPreview : public QObject
{
    Q_OBJECT

private:
    // Set up once in initTestCase with the "suite" main script; every later test depends on that
    // set-up having succeeded.
    testenv::Environment m_env;
    // Holds every file the tests write; QTemporaryDir removes it with its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;

    // All frmPrint tests act on this one instance, so a test that needs a known report, page or
    // zoom sets it up itself.
    static frmPrint& print() { return frmPrint::instance(); }

    // A table report of the given number of pages, with its page headers,
    // taken by frmPrint.
    static void fill(int pages, const QString& title = {}, std::optional<int> csvColumns = {})
    {
        // The header's time is the moment of the fill; savePdf builds its expected file name from
        // header.printed.
        Report report
            = NewReport(ReportPage::Table, {u"測試公司"_s, QDateTime::currentDateTime()}, csvColumns);
        report.title = title;
        platform::PrintDocument& doc = *report.document;
        // newPage is called only between pages, so the document has exactly `pages` pages; fill(3)
        // writes paragraph 1, newPage, paragraph 2, newPage, paragraph 3.
        doc.startDoc();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                doc.newPage();
            doc.writeParagraph(u"本文 %1"_s.arg(page));
        }
        // The report is finished before setReport takes it by move, so the local report is not
        // used after this point.
        FinishReport(report);
        print().setReport(std::move(report));
    }

    // Returns an empty string when the program cannot start or does not finish within 30 seconds,
    // so a caller's contains check fails instead of hanging.
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(30000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}}));
        QVERIFY(m_dir.isValid());
        // The customer name that vsp7Headers expects to find in the page text.
        gGlobal.CustName = u"測試公司"_s;
    }

    // Runs once after the last test.
    void cleanupTestCase() { ReleaseKeptWindows(); }

    // The first separator character splits cells and the second ends the row, with or without a
    // final one; rows marked intact go through AddFGCells unsplit, including an empty cell.
    void copyGridRows_data()
    {
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QStringList>("added"); // one line, or cells when intact
        QTest::addColumn<bool>("intact");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("final row separator")
            << u"|;"_s << QStringList {u"a|b|c;"_s} << false << QStringList {u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("no final separator")
            << u"|;"_s << QStringList {u"a|b|c"_s} << false << QStringList {u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("report separators") << u"#;"_s << QStringList {u"甲#1,500#c|d;"_s} << false
                                           << QStringList {u"甲"_s, u"1,500"_s, u"c|d"_s};
        QTest::newRow("cells intact") << u"|;"_s << QStringList {u"x|y"_s, u"p;q"_s, u""_s} << true
                                      << QStringList {u"x|y"_s, u"p;q"_s, u""_s};
    }
    void copyGridRows()
    {
        QFETCH(QString, separators);
        QFETCH(QStringList, added);
        QFETCH(bool, intact);
        QFETCH(QStringList, cells);
        // A table report with 5 CSV columns, so the row must be 5 wide even when it has only 3
        // cells.
        Report report = NewReport(ReportPage::Table, {}, 5);
        report.document->setTableSeparators(separators);
        print().setReport(std::move(report));
        if (intact)
            print().AddFGCells(added);
        else
            print().AddFGLine(added.first());
        // Exactly one row must come out of one added line, whatever its final separator.
        const QList<QStringList>& lines = print().report().lines;
        QCOMPARE(lines.size(), 1);
        QCOMPARE(CsvWidth(print().report()), 5);
        // QStringList::value returns an empty string past the end, so columns 3 and 4 must be
        // empty; for "a|b|c;" the row is a, b, c, "", "".
        for (int col = 0; col < CsvWidth(print().report()); ++col)
            QCOMPARE(lines[0].value(col), cells.value(col));
    }

    // The CSV width grows to the widest added line but does not drop below the count given to
    // ResetPage; with no count it is 100 and the save button is hidden.
    void copyGridShape_data()
    {
        QTest::addColumn<std::optional<int>>("columns");
        QTest::addColumn<int>("widest");
        QTest::addColumn<int>("expectedCols");
        QTest::addColumn<bool>("saveShown");
        QTest::newRow("26 given, 33 added") << std::optional<int>(26) << 33 << 33 << true;
        QTest::newRow("26 given, 3 added") << std::optional<int>(26) << 3 << 26 << true;
        QTest::newRow("none given") << std::optional<int>() << 3 << 100 << false;
    }
    void copyGridShape()
    {
        QFETCH(std::optional<int>, columns);
        QFETCH(int, widest);
        QFETCH(int, expectedCols);
        QFETCH(bool, saveShown);
        // A line added first shows that ResetPage clears earlier lines.
        print().AddFGLine(u"old"_s);
        print().ResetPage(columns);
        QCOMPARE(print().report().lines.size(), 0);
        QStringList cells;
        for (int col = 0; col < widest; ++col)
            cells << QString::number(col);
        // Joined with '#', the cell separator that ResetPage sets ("#;"); 33 cells with 26 given
        // give a width of 33, 3 cells with 26 given stay at 26.
        print().AddFGLine(cells.join(u'#'));
        QCOMPARE(CsvWidth(print().report()), expectedCols);
        QCOMPARE(print().cmdSaveDoc()->isVisibleTo(&print()), saveShown);
        QCOMPARE(print().document().tableSeparators(), u"#;"_s);
    }

    // Label reports use zero margins and the physical page; ResetPage must replace both with table
    // settings rather than keep the label ones.
    void blankResetKeepsNoLabelMargins()
    {
        frmVSPBlank& blank = frmVSPBlank::instance();
        Report labels = NewReport(ReportPage::Blank);
        labels.document->setMargins(0, 0, 0, 0);
        labels.document->setPhysicalPage(true);
        blank.setReport(std::move(labels));
        QVERIFY(!blank.cmdSaveDoc()->isVisibleTo(&blank)); // labels have no CSV lines
        // ResetPage with a column count makes the save button visible again.
        blank.ResetPage(4);
        QVERIFY(blank.cmdSaveDoc()->isVisibleTo(&blank));
        // Positive margins show the zero label margins were not kept.
        QVERIFY(blank.document().marginLeft() > 0);
        QVERIFY(blank.document().marginTop() > 0);
        QVERIFY(!blank.document().physicalPage());
        QCOMPARE(blank.document().tableSeparators(), u"|;"_s);
        // With "|;" the trailing ';' ends the row, so the third cell is "c", not "c;".
        blank.AddFGLine(u"a|b|c;"_s);
        QCOMPARE(blank.report().lines.value(0).value(2), u"c"_s);
    }

    // Next on the last page and Previous on the first leave the page unchanged instead of stepping
    // off the document.
    void pageCommands_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("expected");
        QTest::newRow("next on last") << 3 << u"cmdNext"_s << 3;
        QTest::newRow("previous on first") << 1 << u"cmdPrevious"_s << 1;
        QTest::newRow("next") << 1 << u"cmdNext"_s << 2;
        QTest::newRow("previous") << 3 << u"cmdPrevious"_s << 2;
        QTest::newRow("first") << 3 << u"cmdFirst"_s << 1;
        QTest::newRow("last") << 1 << u"cmdLast"_s << 3;
    }
    void pageCommands()
    {
        QFETCH(int, start);
        QFETCH(QString, command);
        QFETCH(int, expected);
        fill(3);
        QCOMPARE(print().pageCount(), 3);
        print().setCurrentPage(start);
        // Buttons are found by object name; the command strings must match those names exactly.
        print().findChild<QPushButton*>(command)->click();
        QCOMPARE(print().currentPage(), expected);
    }

    // ResetPage leaves zoom mode 3 (the whole page, per zoomBox); each click on the tool bar
    // toggles between modes 3 and 0.
    void toolBarClickSwitchesZoom()
    {
        print().ResetPage();
        QCOMPARE(print().zoomMode(), 3);
        QTest::mouseClick(print().toolBar(), Qt::LeftButton);
        QCOMPARE(print().zoomMode(), 0);
        QTest::mouseClick(print().toolBar(), Qt::LeftButton);
        QCOMPARE(print().zoomMode(), 3);
    }

    // Enter on any part of the tool bar, or on the page, prints nothing: no
    // button is the default one. The window stays until 離開.
    void enterNeverPrints()
    {
        platform::ScriptedInteraction script;
        // With a printer listed, a print command would make a job without any dialog, so an empty
        // job list proves no print was started.
        script.printers = {u"Office"_s}; // a print would go out without a dialog
        fill(3);
        QStringList visited;
        // The hook runs while Show() is modal: focus must start on the page view, then 16 Tab
        // stops each get Return and keypad Enter, the window must stay up, and every focused
        // widget's name is recorded.
        const platform::ModalHookScope hook([&](QDialog& dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QCOMPARE(QApplication::focusWidget(), print().pageView());
            for (int i = 0; i < 16; ++i) {
                QWidget* focus = QApplication::focusWidget();
                visited.append(focus->objectName());
                QTest::keyClick(focus, Qt::Key_Return);
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
                QVERIFY(dialog.isVisible());
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            // Escape ends the modal Show, which is why the window is hidden afterwards.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        print().Show();
        QVERIFY(!print().isVisible());
        // These names prove the Tab walk reached both print buttons, the printer set-up button and
        // the page box.
        for (const QString& name : {u"cmdPrint"_s, u"cmdPrintPage"_s, u"cmdSetupPrinter"_s, u"txtPage"_s})
            QVERIFY2(visited.contains(name), qPrintable(visited.join(u' ')));
        QVERIFY(script.printJobs.isEmpty());
        QVERIFY(script.printerDialogs.isEmpty());
        // Page 1 still shown: Enter in the page box did not move the page either.
        QCOMPARE(print().currentPage(), 1);
    }

    // Page Up, Page Down, Home and End turn the pages wherever the focus is;
    // the page box follows ("2 / 5").
    void pageKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // Every key row runs twice, with focus on the page view ("vsp") and on the print button;
        // toLatin1 feeds addRow's %s format.
        for (const QString& focus : {u"vsp"_s, u"cmdPrint"_s}) {
            const QByteArray on = focus.toLatin1();
            QTest::addRow("%s, page down", on.constData()) << focus << 2 << int(Qt::Key_PageDown) << 3;
            QTest::addRow("%s, page down on the last", on.constData())
                << focus << 5 << int(Qt::Key_PageDown) << 5;
            QTest::addRow("%s, page up", on.constData()) << focus << 2 << int(Qt::Key_PageUp) << 1;
            QTest::addRow("%s, page up on the first", on.constData())
                << focus << 1 << int(Qt::Key_PageUp) << 1;
            QTest::addRow("%s, home", on.constData()) << focus << 4 << int(Qt::Key_Home) << 1;
            QTest::addRow("%s, end", on.constData()) << focus << 2 << int(Qt::Key_End) << 5;
        }
        // The page box gets only Page Up and Page Down rows.
        QTest::newRow("page box, page down") << u"txtPage"_s << 2 << int(Qt::Key_PageDown) << 3;
        QTest::newRow("page box, page up") << u"txtPage"_s << 2 << int(Qt::Key_PageUp) << 1;
    }

    void pageKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        fill(5);
        // The page is set before the window shows, so the page box must already show it when the
        // key arrives.
        print().setCurrentPage(start);
        print().show();
        QVERIFY(QTest::qWaitForWindowActive(&print()));
        QWidget* target = print().findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        // The key goes to whichever widget really has focus, not to target, in case setFocus went
        // elsewhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(print().currentPage(), expected);
        // The box shows "current / total", e.g. "3 / 5" after Page Down from page 2.
        QCOMPARE(print().txtPage()->text(), QString::number(expected) + u" / 5"_s);
        print().hide();
    }

    // A page number typed into the page box and confirmed shows that page;
    // one beyond the document is not taken.
    void pageBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("a page") << u"3"_s << 3;
        QTest::newRow("the last") << u"4"_s << 4;
        // 9 is past the 4 pages and 0 is no page, so in both cases page 1 stays.
        QTest::newRow("beyond the last") << u"9"_s << 1;
        QTest::newRow("no page 0") << u"0"_s << 1;
    }

    void pageBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        fill(4);
        print().show();
        QVERIFY(QTest::qWaitForWindowActive(&print()));
        QSpinBox* box = print().txtPage();
        QCOMPARE(box->text(), u"1 / 4"_s);
        box->setFocus();
        // Selecting all first makes the typed digits replace the box's text instead of adding to
        // it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(print().currentPage(), expected);
        QCOMPARE(box->text(), QString::number(expected) + u" / 4"_s);
        // The box must also follow a page change made by a button, not only by typing.
        print().cmdLast()->click();
        QCOMPARE(box->text(), u"4 / 4"_s);
        print().hide();
    }

    // The zoom box: the steps from 50 to 400 %, the page's width and the
    // whole page, chosen with the keys; the box shows what the view does.
    void zoomBox_data()
    {
        // Mode 0 is a fixed percentage, 1 the page's width and 3 the whole page; zoom -1 means no
        // percentage is checked.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("zoom");
        QTest::newRow("50 %") << u"50%"_s << 0 << 50;
        QTest::newRow("100 %") << u"100%"_s << 0 << 100;
        QTest::newRow("400 %") << u"400%"_s << 0 << 400;
        QTest::newRow("page width") << u"適合寬度"_s << 1 << -1;
        QTest::newRow("whole page") << u"整頁"_s << 3 << -1;
    }

    void zoomBox()
    {
        QFETCH(QString, choice);
        QFETCH(int, mode);
        QFETCH(int, zoom);
        fill(2);
        // A fixed window size gives the width and height checks a known viewport.
        print().resize(900, 700);
        print().show();
        QVERIFY(QTest::qWaitForWindowExposed(&print()));
        QComboBox* box = print().cboZoom();
        QCOMPARE(box->currentText(), u"整頁"_s);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up); // away from the whole page first
        // Walking up to the top and then down to the bottom finds the choice wherever it sits, and
        // each step is a key press, so the box's own handling applies the zoom.
        while (box->currentText() != choice && box->currentIndex() > 0)
            QTest::keyClick(box, Qt::Key_Up);
        while (box->currentText() != choice && box->currentIndex() < box->count() - 1)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), choice);
        QCOMPARE(print().zoomMode(), mode);
        if (zoom > 0)
            QCOMPARE(print().zoom(), zoom);
        QWidget* paper = print().pageView()->widget();
        const int room = print().pageView()->viewport()->width();
        // Page width: the paper must fit the viewport's width within 30 pixels. Whole page: its
        // height must fit. A percentage: shownZoom*100/zoom must be 100, e.g. a shown 400 at 400 %
        // gives 40000/400 = 100.
        if (mode == 1) {
            QVERIFY2(
                paper->width() <= room && paper->width() >= room - 30, qPrintable(QString::number(room)));
        } else if (mode == 3) {
            QVERIFY(paper->height() <= print().pageView()->viewport()->height());
        } else {
            const int full = print().pageView()->shownZoom() * 100 / zoom;
            QCOMPARE(full, 100);
        }
        print().hide();
    }

    // Ctrl with the wheel (and Ctrl with + and -) steps the zoom through
    // 50, 75, 100, 150, 200 and 400 %; the wheel alone only scrolls.
    void ctrlWheelZooms_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        // 120 is one wheel notch: 100 steps up to 150 or down to 75, 80 between steps goes to 100
        // or 75, 240 moves two steps to 200, and 60 is too little to move.
        QTest::newRow("up") << 100 << 120 << int(Qt::ControlModifier) << 150;
        QTest::newRow("down") << 100 << -120 << int(Qt::ControlModifier) << 75;
        QTest::newRow("between steps, up") << 80 << 120 << int(Qt::ControlModifier) << 100;
        QTest::newRow("between steps, down") << 80 << -120 << int(Qt::ControlModifier) << 75;
        QTest::newRow("two notches") << 100 << 240 << int(Qt::ControlModifier) << 200;
        QTest::newRow("half a notch") << 100 << 60 << int(Qt::ControlModifier) << 100;
        QTest::newRow("at the top") << 400 << 120 << int(Qt::ControlModifier) << 400;
        QTest::newRow("at the bottom") << 50 << -120 << int(Qt::ControlModifier) << 50;
        QTest::newRow("no Ctrl") << 100 << 120 << int(Qt::NoModifier) << 100;
    }

    void ctrlWheelZooms()
    {
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        fill(2);
        print().show();
        QVERIFY(QTest::qWaitForWindowExposed(&print()));
        // A fixed percentage is set so the wheel starts from a known step in mode 0.
        print().setZoom(start);
        print().setZoomMode(0);
        QWidget* viewport = print().pageView()->viewport();
        const QPointF at = viewport->rect().center();
        // Only the angle delta is set (no pixel delta), and the event goes straight to the
        // viewport, where the view handles the wheel.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(print().zoom(), expected);
        QCOMPARE(print().zoomMode(), 0);
        // After the wheel the mode is still 0, and the combo box shows the new step as e.g.
        // "150%".
        QCOMPARE(print().cboZoom()->currentText(), QString::number(expected) + u'%');

        // The same steps from the keyboard.
        if (modifiers == Qt::ControlModifier && delta == 120) {
            print().setZoom(start);
            print().pageView()->setFocus();
            QTest::keyClick(print().pageView(), Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(print().zoom(), expected);
            QTest::keyClick(print().pageView(), Qt::Key_Minus, Qt::ControlModifier);
            QVERIFY(print().zoom() < expected || expected == 50);
        }
        print().hide();
    }

    void vsp7Headers()
    {
        // frmVSP7 shows no tool bar; two short lines make one page whose text carries the customer
        // name and the page counter "頁次:1/1".
        frmVSP7& bare = frmVSP7::instance();
        QVERIFY(bare.toolBar()->isHidden());
        bare.PrintTXT(u"一\n二"_s);
        QCOMPARE(bare.pageCount(), 1);
        const QStringList texts = bare.document().pageStrings(1);
        QVERIFY(texts.contains(u"測試公司"_s));
        QVERIFY(texts.contains(u"頁次:1/1"_s));
        bare.hide();
    }

    void saveDoc_data()
    {
        QTest::addColumn<QString>("answer"); // empty: cancelled
        QTest::addColumn<bool>("written");
        QTest::newRow("cancelled") << QString() << false;
        QTest::newRow("saved") << u"list.csv"_s << true;
    }
    void saveDoc()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        platform::ScriptedInteraction script;
        // An empty answer gives an empty path, which the scripted dialog returns as a cancel.
        const QString path = answer.isEmpty() ? QString() : m_dir.filePath(answer);
        // Removes a file an earlier row wrote, so the existence check reflects this row only.
        QFile::remove(m_dir.filePath(u"list.csv"_s));
        script.files << path;
        print().ResetPage(3);
        // Splits on '#' into 名稱, 1,500 and say "hi"; in the CSV the cell with a comma is quoted
        // and the quotes are doubled.
        print().AddFGLine(u"名稱#1,500#say \"hi\";"_s);
        // Added unsplit: the cell with CR LF is quoted, while '|' and ';' go out as they are
        // because the CSV separator is ','.
        print().AddFGCells({u"a\r\nb"_s, u"x|y"_s, u"p;q"_s});
        print().cmdSaveDoc()->click();
        QCOMPARE(script.fileRequests.size(), 1);
        // The filter is in the suite's "description|pattern|" form; the dialog gets a non-empty
        // suggested name.
        QCOMPARE(script.fileRequests.first().filter, u"csv檔案(*.csv)|*.csv|所有檔案|*.*|"_s);
        QVERIFY(!script.fileRequests.first().fileName.isEmpty());
        QCOMPARE(QFile::exists(m_dir.filePath(u"list.csv"_s)), written);
        if (!written)
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each row ends with CR LF and the whole file is encoded with platform::toCodePage, not
        // UTF-8.
        QCOMPARE(file.readAll(),
            platform::toCodePage(u"名稱,\"1,500\",\"say \"\"hi\"\"\"\r\n\"a\r\nb\",x|y,p;q\r\n"_s));
    }

    // A missing folder or an empty name fails without a message; only a file that cannot be
    // written shows one box.
    void saveCsvFolderAndName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("messages");
        QTest::newRow("saved") << u"ok"_s << u"r33"_s << true << 0;
        QTest::newRow("no folder") << u"missing"_s << u"r33"_s << false << 0;
        QTest::newRow("no name") << u"ok"_s << QString() << false << 0;
        QTest::newRow("unwritable") << u"locked"_s << u"r33"_s << false << 1;
    }
    void saveCsvFolderAndName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, saved);
        QFETCH(int, messages);
        platform::ScriptedInteraction script;
        // The "ok" folder exists for the saved row; "missing" is never made.
        QDir(m_dir.path()).mkpath(u"ok"_s);
        // A folder that cannot take files, whoever runs the test: a
        // directory named like the file blocks it.
        QDir(m_dir.path()).mkpath(u"locked/r33.CSV"_s);
        // 26 columns given but 33 cells added, so the written row has all 33 cells.
        print().ResetPage(26);
        QStringList cells;
        for (int col = 1; col <= 33; ++col)
            cells << QString::number(col);
        print().AddFGLine(cells.join(u'#'));
        const QString dir = m_dir.filePath(folder);
        QCOMPARE(print().SaveCSV(dir, name), saved);
        QCOMPARE(script.boxes.size(), messages);
        // SaveCSV adds the upper-case ".CSV" extension to the name.
        const QString target = QDir(dir).filePath(name + u".CSV"_s);
        QCOMPARE(QFileInfo(target).isFile(), saved);
        if (!saved)
            return;
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Digits and commas only, so Latin-1 matches the code page bytes; the row ends with CR LF.
        QCOMPARE(file.readAll(), cells.join(u',').toLatin1() + "\r\n");
    }

    void savePdf_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("pages"); // 0: no file
        QTest::addColumn<int>("messages");
        QTest::newRow("saved") << u"report.pdf"_s << 2 << 0;
        QTest::newRow("cancelled") << QString() << 0 << 0;
        QTest::newRow("unwritable folder") << u"no/such/folder/report.pdf"_s << 0 << 1;
    }
    void savePdf()
    {
        QFETCH(QString, answer);
        QFETCH(int, pages);
        QFETCH(int, messages);
        platform::ScriptedInteraction script;
        const QString path = answer.isEmpty() ? QString() : m_dir.filePath(answer);
        QFile::remove(m_dir.filePath(u"report.pdf"_s));
        script.files << path;
        // The title PDFTEST starts the suggested file name and must appear in the PDF's text.
        fill(2, u"PDFTEST"_s);
        print().cmdSavePdf()->click();
        QCOMPARE(script.fileRequests.size(), 1);
        // The name carries the print time, so that saves do not overwrite.
        QCOMPARE(script.fileRequests.first().fileName,
            u"PDFTEST_"_s + print().report().header.printed.toString(u"yyyyMMdd_hhmm"_s) + u".pdf"_s);
        QCOMPARE(script.boxes.size(), messages);
        for (const platform::MessageBoxRequest& box : std::as_const(script.boxes))
            QCOMPARE(box.text.count(path), 1); // the failure names the file once
        // A file may exist only when a path was chosen and the save succeeded.
        QCOMPARE(!path.isEmpty() && QFile::exists(path), pages > 0);
        if (pages == 0)
            return;
        // \b keeps "Pages: 2" from also matching 20 or 23; "-" makes pdftotext write to standard
        // output, where the "2/2" page counter must appear.
        QVERIFY(run(u"pdfinfo"_s, {path}).contains(QRegularExpression(u"Pages:\\s+2\\b"_s)));
        const QString text = run(u"pdftotext"_s, {path, u"-"_s});
        QVERIFY2(text.contains(u"PDFTEST"_s), qPrintable(text));
        QVERIFY2(text.contains(u"2/2"_s), qPrintable(text));
    }

    // The real save dialog: the suite's "description|pattern|" filters become
    // the dialog's own, and it opens in a folder of the user's, never "/".
    void realSaveDialogFiltersAndFolder_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("filters");
        // "csv檔案(*.csv)|*.csv|" keeps its description, which already holds the pattern, while
        // "所有檔案|*.*|" becomes "所有檔案 (*)".
        QTest::newRow("存檔") << true << QStringList {u"csv檔案(*.csv)"_s, u"所有檔案 (*)"_s};
        QTest::newRow("存PDF") << false << QStringList {u"PDF檔案(*.pdf)"_s, u"所有檔案 (*)"_s};
    }
    // Real dialogs for this test's scope; the 10 ms timer waits for the QFileDialog that the click
    // opens, records its filters and folder, stops itself and rejects.
    void realSaveDialogFiltersAndFolder()
    {
        QFETCH(bool, csv);
        QFETCH(QStringList, filters);
        platform::WidgetInteraction dialogs;
        const platform::InteractionScope realDialogs(dialogs);
        // A CSV column count is given so the CSV save button is shown.
        fill(1, {}, 3);
        QStringList shown;
        QString folder;
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            shown = dialog->nameFilters();
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        answer.start();
        (csv ? print().cmdSaveDoc() : print().cmdSavePdf())->click();
        QCOMPARE(shown, filters);
        // The folder the dialog opened in must exist and must not be the root folder.
        QVERIFY2(folder != u"/"_s && QDir(folder).exists(), qPrintable(folder));
    }

    // A name that Qt's own save dialog would take apart ('"' quotes a list of
    // names, '/' and '~' lead elsewhere) is refused with a box, and the
    // dialog asks again in the folder it showed, with the name as typed.
    void realSaveDialogKeepsToTheFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain name") << u"報表.csv"_s << false;
        QTest::newRow("quote inside") << u"報表\"x.csv"_s << true;
        QTest::newRow("quoted other folder") << u"a\"../b.csv\""_s << true;
        QTest::newRow("two quoted names") << u"\"a.csv\" \"b.csv\""_s << true;
        QTest::newRow("home folder") << u"~/t.csv"_s << true;
        QTest::newRow("sub folder") << u"sub/t.csv"_s << true;
    }
    void realSaveDialogKeepsToTheFolder()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        const QString folder = m_dir.filePath(u"chosen"_s);
        QVERIFY(QDir().mkpath(folder + u"/sub"_s));
        // The dialog itself is called directly on a WidgetInteraction below, while the refusal box
        // is recorded here.
        platform::ScriptedInteraction script; // the box
        // The first dialog gets the typed name, a second one "good.csv"; any dialog after those is
        // rejected.
        QStringList names {typed, u"good.csv"_s};
        QList<QStringList> shown; // the folder and name each dialog opened with
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // fileNameEdit is the name field of Qt's widget file dialog; until it exists the timer
            // just tries again on its next tick.
            auto* nameBox = dialog ? dialog->findChild<QLineEdit*>(u"fileNameEdit"_s) : nullptr;
            if (!nameBox)
                return;
            shown.append({dialog->directory().absolutePath(), nameBox->text()});
            if (names.isEmpty()) {
                dialog->reject();
                return;
            }
            nameBox->setText(names.takeFirst());
            // The typed name is accepted through the meta-object system, as if confirmed in the
            // dialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        answer.start();
        platform::WidgetInteraction dialogs;
        platform::FileDialogRequest request;
        request.directory = folder;
        request.fileName = u"報表輸出"_s;
        request.filter = u"csv檔案(*.csv)|*.csv|所有檔案|*.*|"_s;
        const QString path = dialogs.fileDialog(request);
        answer.stop();
        // The result joins the folder and the accepted name with '/'.
        QCOMPARE(path, folder + u'/' + (refused ? u"good.csv"_s : typed));
        QCOMPARE(script.boxes.size(), refused ? 1 : 0);
        // A refused name costs one extra dialog, which must open in the same folder with the name
        // as typed.
        QCOMPARE(shown.size(), refused ? 2 : 1);
        QCOMPARE(shown[0], (QStringList {folder, u"報表輸出"_s}));
        if (!refused)
            return;
        QVERIFY2(script.boxes[0].text.contains(typed), qPrintable(script.boxes[0].text));
        QVERIFY2(script.boxes[0].text.contains(folder), qPrintable(script.boxes[0].text));
        QCOMPARE(shown[1], (QStringList {folder, typed}));
    }

    // With no printer, both print commands show a printer dialog and print nothing; with one,
    // cmdPrint prints pages 1-3 and cmdPrintPage only the current page 2, without a dialog.
    void printCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("printerInstalled");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("toPage");
        QTest::newRow("print, no printer") << u"cmdPrint"_s << false << 1 << 0 << 0 << 0;
        QTest::newRow("print") << u"cmdPrint"_s << true << 0 << 1 << 1 << 3;
        QTest::newRow("this page") << u"cmdPrintPage"_s << true << 0 << 1 << 2 << 2;
        QTest::newRow("this page, no printer") << u"cmdPrintPage"_s << false << 1 << 0 << 0 << 0;
        QTest::newRow("choose printer") << u"cmdSetupPrinter"_s << true << 1 << 0 << 0 << 0;
    }
    void printCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, printerInstalled);
        QFETCH(int, dialogs);
        QFETCH(int, jobs);
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        platform::ScriptedInteraction script;
        if (printerInstalled)
            script.printers << u"Office"_s;
        // Queued for the only dialog any row can show; nullopt cancels it, so no job follows.
        script.printerAnswers << std::nullopt; // a dialog, if shown, is cancelled
        fill(3);
        // Page 2 is current, so "this page" can be told from the whole document.
        print().setCurrentPage(2);
        print().findChild<QPushButton*>(command)->click();
        QCOMPARE(script.printerDialogs.size(), dialogs);
        QCOMPARE(script.printJobs.size(), jobs);
        if (dialogs > 0)
            QCOMPARE(script.printerDialogs.first().maxPage, 3);
        if (jobs > 0) {
            QCOMPARE(script.printJobs.first().fromPage, fromPage);
            QCOMPARE(script.printJobs.first().toPage, toPage);
        }
        // None of the rows, cancelled ones included, shows a message box.
        QVERIFY(script.boxes.isEmpty());
    }

    // The dialog's answer chooses pages 2-3 and a file; onPrint renders that range into a
    // QPdfWriter, giving a 2-page PDF whose counters still count 3 pages.
    void printIntoPdfThroughDialog()
    {
        platform::ScriptedInteraction script;
        const QString path = m_dir.filePath(u"printed.pdf"_s);
        platform::PrinterDialogRequest chosen;
        chosen.fromPage = 2;
        chosen.toPage = 3;
        chosen.outputFile = path;
        script.printerAnswers << chosen;
        script.onPrint = [](const platform::PrintRequest& request) {
            QPdfWriter writer(request.outputFile);
            return request.render(writer, request.fromPage, request.toPage);
        };
        fill(3);
        print().cmdSetupPrinter()->click();
        QCOMPARE(script.printJobs.size(), 1);
        QCOMPARE(script.printJobs.first().outputFile, path);
        QVERIFY(run(u"pdfinfo"_s, {path}).contains(QRegularExpression(u"Pages:\\s+2\\b"_s)));
        const QString text = run(u"pdftotext"_s, {path, u"-"_s});
        QVERIFY2(
            text.contains(u"2/3"_s) && text.contains(u"3/3"_s) && !text.contains(u"1/3"_s), qPrintable(text));
    }

    void setupPrinterOnEmptyDocument()
    {
        platform::ScriptedInteraction script;
        // Releasing the instance gives a new window with no report, so there is no page to print.
        frmPrint::release(); // nothing drawn yet
        QCOMPARE(print().pageCount(), 0);
        print().cmdSetupPrinter()->click();
        // On an empty document the set-up command shows no printer dialog and starts no job.
        QVERIFY(script.printerDialogs.isEmpty());
        QVERIFY(script.printJobs.isEmpty());
    }

    // A report already handed on leaves the window with an empty one.
    void handedOnReportShowsNothing()
    {
        // Filled first so the window has pages the empty report must replace.
        fill(2);
        Report report = NewReport(ReportPage::Table);
        // After the move, report is moved-from and kept holds the document, so setReport receives
        // a report with no pages.
        const Report kept = std::move(report);
        print().setReport(std::move(report));
        QCOMPARE(print().pageCount(), 0);
        QVERIFY(kept.document);
    }

    void printFailureRestoresButton_data()
    {
        QTest::addColumn<platform::MsgAnswer>("answer");
        QTest::newRow("no") << platform::MsgAnswer::No;
        QTest::newRow("yes") << platform::MsgAnswer::Yes;
    }
    // onPrint returning false makes the print fail; the failure asks Yes or No, and with either
    // answer the print button must be enabled again and no override cursor left set.
    void printFailureRestoresButton()
    {
        QFETCH(platform::MsgAnswer, answer);
        platform::WidgetInteraction widgets;
        // Real widget interaction is scoped first, then the scripted one is made for the printer,
        // the print and the box.
        const platform::InteractionScope realPointer(widgets);
        platform::ScriptedInteraction script;
        script.printers << u"Office"_s;
        script.onPrint = [](const platform::PrintRequest&) { return false; };
        script.answers << answer;
        fill(1);
        print().cmdPrint()->click();
        QCOMPARE(script.printJobs.size(), 1);
        QCOMPARE(script.boxes.size(), 1);
        QCOMPARE(script.boxes.first().buttons, platform::MsgButtons::YesNo);
        QVERIFY(print().cmdPrint()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The name must match a listed printer exactly: "Label" is found as the second entry, but
    // "label" is not.
    void blankPrinterInstalled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("installed");
        QTest::newRow("second") << u"Label"_s << true;
        QTest::newRow("case differs") << u"label"_s << false;
        QTest::newRow("missing") << u"Other"_s << false;
    }
    void blankPrinterInstalled()
    {
        QFETCH(QString, name);
        QFETCH(bool, installed);
        platform::ScriptedInteraction script;
        script.printers << u"Office"_s << u"Label"_s;
        QCOMPARE(frmVSPBlank::instance().IsPrinterInstalled(name), installed);
    }

    void blankPrintFile()
    {
        platform::ScriptedInteraction script;
        const QString path = m_dir.filePath(u"lines.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written in the code page with CR LF line ends, as PrintFile reads it.
        file.write(platform::toCodePage(u"第一行\r\n第二行\r\n"_s));
        file.close();
        frmVSPBlank& blank = frmVSPBlank::instance();
        // A readable file opens the blank window with its lines on page 1.
        blank.PrintFile(path);
        QVERIFY(blank.isVisible());
        QVERIFY(blank.document().pageStrings(1).join(u' ').contains(u"第二行"_s));
        blank.hide();
        // A file that does not exist shows one message box.
        blank.PrintFile(m_dir.filePath(u"absent.txt"_s));
        QCOMPARE(script.boxes.size(), 1);
    }

    void showIsModalUntilExit()
    {
        fill(2);
        bool shown = false;
        // The hook runs inside Show(), so Show returns only after the exit button is clicked.
        const platform::ModalHookScope hook([&](QDialog& dialog) {
            shown = dialog.isVisible() || &dialog == &print();
            print().cmdExit()->click();
        });
        print().Show();
        QVERIFY(shown);
        QVERIFY(!print().isVisible());
        // Leaving the window hides it but keeps the report's pages.
        QCOMPARE(print().pageCount(), 2); // the document stays
    }

    void missingLogoIsNoError()
    {
        platform::ScriptedInteraction script;
        // Releasing makes the next print() build a new window, which reads LogoFile as set here.
        frmPrint::release();
        gGlobal.LogoFile = m_dir.filePath(u"nologo.bmp"_s);
        // A logo file that does not exist gives an empty image and no message box.
        QVERIFY(print().imgLogo().isNull());
        QVERIFY(script.boxes.isEmpty());
        QCOMPARE(print().windowTitle(), u"報表預覽畫面"_s);
        // Cleared so windows built by later tests do not look for this file.
        gGlobal.LogoFile.clear();
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in the order they are declared;
// the .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
