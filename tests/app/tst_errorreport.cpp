/*
 * Checks error reporting and logging: the error entry written by ReportError and LogError, the
 * Yes/No question from ReportErrorAsk, the wait cursor's lifetime, WriteLog lines and the
 * size-based deletion of both files. init resets the globals, deletes both files and fixes the
 * platform clock, so every timestamp in an expected text is known in advance; cleanup passes an
 * empty function to return to the real clock. Expected texts are converted to the code page and
 * compared byte for byte. ScriptedInteraction stands in for the UI, recording boxes, beeps and
 * cursor changes.
 */
#include "app/ErrorReport.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/Os.h"
#include "util/ProgramRecords.h"

#include <QFile>

using namespace Qt::StringLiterals;
using platform::AppError;
using platform::MsgAnswer;

class TestErrorReport : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.setUp({.strictScripts = true})); }

    void init()
    {
        m_env.resetGlobals();
        QFile::remove(gGlobal.ErrFile);
        QFile::remove(gGlobal.LogFile);
        // The error entry shows this instant as two-digit year/month/day with a comma, and the log
        // shows it with a four-digit year and dashes.
        platform::setClock([] { return QDateTime(QDate(2016, 7, 13), QTime(9, 5, 31)); });
    }

    void cleanup() { platform::setClock({}); }

    void entryIsByteExact_data()
    {
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("numberText");
        // A non-negative number gets a leading blank where a minus sign would go; a negative one
        // is printed as it is.
        QTest::newRow("positive gets a blank") << 13L << u" 13"_s;
        QTest::newRow("zero gets a blank") << 0L << u" 0"_s;
        QTest::newRow("database error") << -2147217900L << u"-2147217900"_s;
    }

    void entryIsByteExact()
    {
        QFETCH(long, number);
        QFETCH(QString, numberText);
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        // ReportError is called inside the catch with only a handler name, yet the entry still
        // carries the raised number and message.
        try {
            platform::raise(number, u"型態不符合"_s);
        } catch (...) {
            ReportError(u"InitGlobal"_s);
        }
        // An entry is a stamped header line with a trailing blank, then the handler in
        // parentheses, the code, the message label, the message indented by five blanks, and an
        // empty line, all with CRLF.
        const QString expected = u"**記錄時間 - 16/07/13, 09:05:31 \r\n"_s + u"處理程序: (InitGlobal)\r\n"_s
            + u"執行錯誤, 代碼: "_s + numberText + u"\r\n訊息: \r\n     型態不符合\r\n\r\n"_s;
        QCOMPARE(readAll(gGlobal.ErrFile), platform::toCodePage(expected));
        // The box shows lines 2-6 with the warning icon.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Warning);
        QCOMPARE(ui.boxes[0].text, expected.mid(expected.indexOf(u"處理程序"_s)));
        // Each report beeps once, besides the box.
        QCOMPARE(ui.beeps, 1);
    }

    void entriesAppendAndNameMaySpanLines()
    {
        platform::ScriptedInteraction ui;
        // A handler name with CRLF inside is written unchanged between the parentheses.
        LogError(u"FGLoad\r\npvSQL:Select * From SUPP"_s, AppError {-1, u"x"_s});
        LogError(u"LocalMsg"_s, AppError {5, u"y"_s});
        const QString text = platform::fromCodePage(readAll(gGlobal.ErrFile));
        QVERIFY(text.contains(u"處理程序: (FGLoad\r\npvSQL:Select * From SUPP)\r\n"_s));
        // Entries are appended, so two calls leave two stamped headers.
        QCOMPARE(text.count(u"**記錄時間 - "_s), 2);
        QVERIFY(ui.boxes.isEmpty()); // LogError is silent
    }

    void askGivesTheAnswer_data()
    {
        QTest::addColumn<MsgAnswer>("pressed");
        QTest::addColumn<MsgAnswer>("result");
        QTest::newRow("yes") << MsgAnswer::Yes << MsgAnswer::Yes;
        QTest::newRow("no") << MsgAnswer::No << MsgAnswer::No;
        // Closing the box any other way than Yes or No counts as No.
        QTest::newRow("box failed") << MsgAnswer::Cancel << MsgAnswer::No;
    }

    void askGivesTheAnswer()
    {
        QFETCH(MsgAnswer, pressed);
        QFETCH(MsgAnswer, result);
        platform::ScriptedInteraction ui;
        ui.answers = {pressed};
        QCOMPARE(ReportErrorAsk(u"cmdPrint"_s, AppError {482, u"Printer error"_s}), result);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].buttons, platform::MsgButtons::YesNo);
        // The question follows the entry after an empty line, and the box offers Yes and No.
        QVERIFY(ui.boxes[0].text.endsWith(u"\r\n\r\n  是否要繼續執行作業?"_s));
    }

    // The wait pointer is taken back once, however its scope ends; a script
    // counts it and passes it on to the handler it covers.
    void waitCursorEndsWithItsScope_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("restores"); // the error report's "all back"
        QTest::newRow("scope ends") << u"scope"_s << 1 << 0;
        QTest::newRow("released early, twice") << u"release"_s << 1 << 0;
        QTest::newRow("exception") << u"throw"_s << 1 << 0;
        QTest::newRow("reported error") << u"reported"_s << 1 << 1;
        QTest::newRow("not shown") << u"off"_s << 0 << 0;
    }

    void waitCursorEndsWithItsScope()
    {
        QFETCH(QString, end);
        QFETCH(int, shown);
        QFETCH(int, restores);
        // covered is created before ui. The loop at the end checks that the same counts reached
        // both scripts.
        platform::ScriptedInteraction covered;
        platform::ScriptedInteraction ui;
        if (end == u"reported")
            ui.answers = {MsgAnswer::Ok};
        const auto work = [&] {
            // Passing false, in the "off" row, shows no wait pointer, so there is nothing to end.
            platform::WaitCursor wait(end != u"off");
            if (end == u"release") {
                // A second release must not end the pointer again; row 410 expects exactly one
                // end.
                wait.release();
                wait.release();
            }
            if (end == u"throw" || end == u"reported")
                platform::raise(5, u"Invalid procedure call"_s);
        };
        // Reported runs work and reports the thrown error. The report's own restore of the pointer
        // is the single cursorRestores counted in that row.
        if (end == u"reported")
            Reported(u"cmdTest"_s, work);
        else if (end == u"throw")
            QVERIFY_THROWS_EXCEPTION(AppError, work());
        else
            work();
        for (const platform::ScriptedInteraction* script : {&ui, &covered}) {
            QCOMPARE(script->waitCursors, shown);
            QCOMPARE(script->waitCursorEnds, shown);
            QCOMPARE(script->cursorRestores, restores);
        }
    }

    void writeLogLine()
    {
        WriteLog(u"更新Supp-新增欄位:(PayCount)"_s);
        WriteLog(u"second"_s);
        // Each log line is the timestamp, " => ", the text and CRLF, appended in call order.
        QCOMPARE(readAll(gGlobal.LogFile),
            platform::toCodePage(u"2016-07-13 09:05:31 => 更新Supp-新增欄位:(PayCount)\r\n"_s
                + u"2016-07-13 09:05:31 => second\r\n"_s));
    }

    void missingLogFolderIsSilent()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        // Neither folder exists, so both writes fail.
        gGlobal.LogFile = m_env.file(u"no/such/MQ724.LOG"_s);
        gGlobal.ErrFile = m_env.file(u"no/such/MQ724.ERR"_s);
        WriteLog(u"lost"_s);
        ReportError(u"X"_s, AppError {1, u"d"_s});
        // The log file is not created, and no box is shown for it.
        QVERIFY(!QFile::exists(gGlobal.LogFile));
        // The single box comes from ReportError, even though its entry could not be written.
        QCOMPARE(ui.boxes.size(), 1); // the report still shows its box
    }

    void clearBigDeletesOnlyAboveTheLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        // The limit is 102400 bytes: a file of exactly that size is kept, and one byte more is
        // deleted.
        QTest::newRow("exactly 100 KB") << 102400 << true;
        QTest::newRow("one byte more") << 102401 << false;
    }

    void clearBigDeletesOnlyAboveTheLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, kept);
        // Both files get the same size, so one row checks ClearBigErr and ClearBigLog against the
        // same limit.
        for (const QString& path : {gGlobal.ErrFile, gGlobal.LogFile}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size, 'x'));
        }
        ClearBigErr();
        ClearBigLog();
        QCOMPARE(QFile::exists(gGlobal.ErrFile), kept);
        QCOMPARE(QFile::exists(gGlobal.LogFile), kept);
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
