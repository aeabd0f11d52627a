/*
 * Checks the self-update routines UpdateAP, UpdateDirFiles, UpdateEXE and MakePath against real
 * folders on disk. For each test function and data row, init resets the globals, deletes the log
 * and error files and makes a fresh release folder S and a target T that does not exist yet. A
 * test writes files with fixed modification times through writeFile, runs an update, and then
 * checks the tree, file contents and times to the second, and the log lines read back by logLines.
 * ScriptedInteraction stands in for message boxes: answers are queued before a call, and the boxes
 * shown are compared afterwards.
 */
#include "app/SelfUpdate.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using platform::MsgAnswer;

namespace {

// A fixed moment on a whole second, so that times can be set apart by less
// than one.
const QDateTime Base(QDate(2024, 3, 5), QTime(10, 20, 30));

bool writeFile(const QString& path, const QByteArray& content, const QDateTime& modified,
    QFileDevice::Permissions extra = {})
{
    // Parent folders are made first, so one call can lay out a whole tree such as S/EXE/MQ100.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // The flush must come before setFileTime; data still buffered and written at close would move
    // the modification time again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()
        || !file.flush())
        return false;
    // An empty extra leaves the permissions as created; otherwise the bits are added to the ones
    // the file already has.
    if (extra && !file.setPermissions(file.permissions() | extra))
        return false;
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray content(const QString& path)
{
    QFile file(path);
    // The marker makes a missing file differ from one that exists with empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QDateTime modified(const QString& path)
{
    return QFileInfo(path).lastModified();
}

// Every entry of a folder, hidden ones included: a temporary file left behind
// shows here.
QStringList entries(const QString& folder)
{
    QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The log lines without their time stamps, in the order written.
QStringList logLines()
{
    QFile file(gGlobal.LogFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The log is in the code page, and each record ends with CRLF; everything up to and including
    // " => " is the time stamp and is cut off.
    QStringList lines = platform::fromCodePage(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.mid(line.indexOf(u" => "_s) + 4);
    return lines;
}

QString ownName()
{
    // The running test binary's own file name, which the updates must never copy over, whatever
    // its case or suffix.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString timeText(const QDateTime& time)
{
    // Same layout as the UpdateTime and LocalTime fields in the log, whole seconds only.
    return time.toString(u"yyyy/MM/dd HH:mm:ss"_s);
}

} // namespace

class TestSelfUpdate : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    std::unique_ptr<QTemporaryDir> m_source; // a published release
    std::unique_ptr<QTemporaryDir> m_target; // the local suite tree
    // S is the release root. T is SUITE inside the target temporary folder and is left uncreated,
    // so each update must build it.
    QString S, T;

    void clearLog()
    {
        QFile::remove(gGlobal.LogFile);
        QFile::remove(gGlobal.ErrFile);
    }

private Q_SLOTS:
    // tree = true gives the environment a program tree, whose root UpdateAP uses when no target is
    // given.
    void initTestCase() { QVERIFY(m_env.setUp({.tree = true, .strictScripts = true})); }

    void init()
    {
        m_env.resetGlobals();
        clearLog();
        // New folders for every row, so files from one case never take part in the next.
        m_source = std::make_unique<QTemporaryDir>();
        m_target = std::make_unique<QTemporaryDir>();
        QVERIFY(m_source->isValid() && m_target->isValid());
        S = m_source->path();
        T = m_target->path() + u"/SUITE"_s; // not there yet
    }

    void suiteTreeFromRelease()
    {
        // The owner execute bit is set so the copy can be checked for it at the end.
        QVERIFY(writeFile(S + u"/EXE/MQ100"_s, "program 1", Base, QFileDevice::ExeOwner));
        QVERIFY(writeFile(S + u"/EXE/Setup.Exe"_s, "setup", Base.addSecs(-3600)));
        QVERIFY(writeFile(S + u"/DAT/ZMPARAM.INI"_s, "[PARAM]\r\nCustName=A\r\n", Base.addDays(-2)));
        // 200000 bytes under a non-Latin name checks a multi-block copy and a Unicode file name
        // together.
        QVERIFY(writeFile(S + u"/DAT/廠商.TXT"_s, QByteArray(200000, 'x'), Base));
        // A hidden source file must not be copied; the DAT listing below leaves it out.
        QVERIFY(writeFile(S + u"/DAT/.hidden"_s, "not published", Base));

        platform::ScriptedInteraction ui;
        UpdateAP(S, T);
        QStringList expected {u"ADDNEW:"_s + T + u"/EXE/MQ100"_s, u"ADDNEW:"_s + T + u"/EXE/Setup.Exe"_s,
            u"ADDNEW:"_s + T + u"/DAT/ZMPARAM.INI"_s, u"ADDNEW:"_s + T + u"/DAT/廠商.TXT"_s};
        QStringList lines = logLines();
        // Each folder's files in the order the system lists them, EXE first.
        QCOMPARE(lines.size(), 4);
        // Listing order within a folder depends on the system, so only "EXE lines first" is
        // checked directly, and the full set is compared after sorting.
        QVERIFY(lines[0].contains(u"/EXE/"_s) && lines[1].contains(u"/EXE/"_s));
        lines.sort();
        expected.sort();
        QCOMPARE(lines, expected);
        // LOG is made by the update even though the release has no such folder.
        QCOMPARE(entries(T), QStringList({u"DAT"_s, u"EXE"_s, u"LOG"_s}));
        QCOMPARE(entries(T + u"/EXE"_s), QStringList({u"MQ100"_s, u"Setup.Exe"_s}));
        QCOMPARE(entries(T + u"/DAT"_s), QStringList({u"ZMPARAM.INI"_s, u"廠商.TXT"_s}));
        for (const QString& file :
            {u"/EXE/MQ100"_s, u"/EXE/Setup.Exe"_s, u"/DAT/ZMPARAM.INI"_s, u"/DAT/廠商.TXT"_s}) {
            QCOMPARE(content(T + file), content(S + file));
            QCOMPARE(modified(T + file).toSecsSinceEpoch(), modified(S + file).toSecsSinceEpoch());
        }
        QVERIFY(QFileInfo(T + u"/EXE/MQ100"_s).isExecutable());

        // Unchanged release: nothing copied, nothing logged.
        clearLog();
        // Trailing slashes on both paths must lead to the same files; an empty log shows that
        // equal times caused no copy.
        UpdateAP(S + u'/', T + u'/');
        QCOMPARE(logLines(), QStringList());

        // One changed file is replaced, the rest stay. A reader of the old
        // file (a running program) keeps the old file: it is not overwritten.
        clearLog();
        QFile reader(T + u"/DAT/ZMPARAM.INI"_s);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        // The new time Base is two days later than the copied one, so this file counts as changed.
        QVERIFY(writeFile(S + u"/DAT/ZMPARAM.INI"_s, "[PARAM]\r\nCustName=B\r\n", Base));
        UpdateAP(S, T);
        // The open reader still sees the old bytes, so the update puts a new file in place rather
        // than rewriting the old one.
        QCOMPARE(reader.readAll(), QByteArray("[PARAM]\r\nCustName=A\r\n"));
        QCOMPARE(logLines(), QStringList({u"UPDATE:"_s + T + u"/DAT/ZMPARAM.INI"_s}));
        QCOMPARE(content(T + u"/DAT/ZMPARAM.INI"_s), QByteArray("[PARAM]\r\nCustName=B\r\n"));
        // No temporary file is left beside the replaced one.
        QCOMPARE(entries(T + u"/DAT"_s), QStringList({u"ZMPARAM.INI"_s, u"廠商.TXT"_s}));
        QVERIFY(ui.boxes.isEmpty());
    }

    void defaultTargetIsTheProgramsTree()
    {
        QVERIFY(writeFile(S + u"/EXE/MQ200"_s, "two", Base));
        QVERIFY(writeFile(S + u"/DAT/A.INI"_s, "a", Base));
        // With only a source, files go to the environment's program tree.
        UpdateAP(S);
        const QString root = m_env.tree().root;
        QCOMPARE(content(root + u"/EXE/MQ200"_s), QByteArray("two"));
        QCOMPARE(content(root + u"/DAT/A.INI"_s), QByteArray("a"));
        QVERIFY(logLines().contains(u"ADDNEW:"_s + root + u"/EXE/MQ200"_s));
    }

    // UpdateDirFiles copies when the whole-second times differ in either direction; UpdateEXE
    // copies only a newer source; neither copies within the same second. The -86400000 rows put
    // the source one day behind.
    void timesDecide_data()
    {
        QTest::addColumn<bool>("dirFiles"); // else UpdateEXE
        QTest::addColumn<int>("sourceAheadMs"); // source time minus target time
        QTest::addColumn<bool>("copied");
        QTest::newRow("UpdateDirFiles, older source") << true << -86400000 << true;
        QTest::newRow("UpdateDirFiles, newer source") << true << 2000 << true;
        QTest::newRow("UpdateDirFiles, same second") << true << 600 << false;
        QTest::newRow("UpdateEXE, older source") << false << -86400000 << false;
        QTest::newRow("UpdateEXE, newer source") << false << 2000 << true;
        QTest::newRow("UpdateEXE, same second") << false << 600 << false;
    }

    void timesDecide()
    {
        QFETCH(bool, dirFiles);
        QFETCH(int, sourceAheadMs);
        QFETCH(bool, copied);
        // The target is 100 ms past a whole second, so +600 ms stays in that second (Base+0.7 s)
        // while +2000 ms crosses two seconds.
        const QDateTime targetTime = Base.addMSecs(100);
        const QDateTime sourceTime = targetTime.addMSecs(sourceAheadMs);
        const QString from = S + u"/DAT"_s;
        const QString local = T + u"/DAT/A.INI"_s;
        QVERIFY(writeFile(from + u"/A.INI"_s, "release", sourceTime));
        QVERIFY(writeFile(local, "local", targetTime));
        platform::ScriptedInteraction ui;
        if (dirFiles) {
            QVERIFY(UpdateDirFiles(from, T + u"/DAT"_s));
            QCOMPARE(logLines(), copied ? QStringList({u"UPDATE:"_s + local}) : QStringList());
        } else {
            // UpdateEXE is given the DAT folder itself, and A.INI goes into T/DAT.
            UpdateEXE(from, T);
            QCOMPARE(logLines(),
                QStringList({u"A.INI, UpdateTime:"_s + timeText(sourceTime) + u", LocalTime:"_s
                    + timeText(targetTime)}));
        }
        QCOMPARE(content(local), copied ? QByteArray("release") : QByteArray("local"));
        // A copied file takes the source time; a skipped one keeps its own.
        QCOMPARE(modified(local).toSecsSinceEpoch(), (copied ? sourceTime : targetTime).toSecsSinceEpoch());
        // No temporary file is left whichever way the case goes.
        QCOMPARE(entries(T + u"/DAT"_s), QStringList({u"A.INI"_s}));
    }

    void updateExePlacesFiles()
    {
        const QString F = S + u"/REL"_s;
        QVERIFY(writeFile(F + u"/Setup.Exe"_s, "setup", Base));
        QVERIFY(writeFile(F + u"/ZMPARAM.INI"_s, "ini", Base));
        QVERIFY(writeFile(F + u"/tool"_s, "#!/bin/sh\n", Base, QFileDevice::ExeOwner));
        QVERIFY(writeFile(F + u"/REPORTEXE"_s, "report", Base));
        QVERIFY(writeFile(F + u"/notes.txt"_s, "notes", Base));
        // A source path ending in a backslash is accepted like a plain one.
        UpdateEXE(F + u'\\', T);
        // Files from one flat folder are sorted into EXE or DAT: Setup.Exe, REPORTEXE and the
        // executable tool go to EXE, and the INI and txt files to DAT.
        QCOMPARE(entries(T), QStringList({u"DAT"_s, u"EXE"_s, u"LOG"_s}));
        QCOMPARE(entries(T + u"/EXE"_s), QStringList({u"REPORTEXE"_s, u"Setup.Exe"_s, u"tool"_s}));
        QCOMPARE(entries(T + u"/DAT"_s), QStringList({u"ZMPARAM.INI"_s, u"notes.txt"_s}));
        QVERIFY(QFileInfo(T + u"/EXE/tool"_s).isExecutable());
        QStringList lines = logLines();
        lines.sort();
        // LocalTime:0 is written when there is no local copy yet.
        const QString times = u", UpdateTime:"_s + timeText(Base);
        QCOMPARE(lines,
            QStringList({u"REPORTEXE"_s + times + u", LocalTime:0"_s,
                u"Setup.Exe"_s + times + u", LocalTime:0"_s, u"ZMPARAM.INI"_s + times + u", LocalTime:0"_s,
                u"notes.txt"_s + times + u", LocalTime:0"_s, u"tool"_s + times + u", LocalTime:0"_s}));

        // Second run: every file looked at again, none copied.
        clearLog();
        // The local edit has the same time as the release, so it survives even though the contents
        // differ, and all five files are still logged.
        QVERIFY(writeFile(T + u"/DAT/notes.txt"_s, "edited here", Base));
        UpdateEXE(F, T);
        QCOMPARE(logLines().size(), 5);
        QVERIFY(logLines().contains(u"notes.txt"_s + times + u", LocalTime:"_s + timeText(Base)));
        QCOMPARE(content(T + u"/DAT/notes.txt"_s), QByteArray("edited here"));
    }

    void ownProgramNeverCopied_data()
    {
        QTest::addColumn<QString>("name");
        // Every spelling below must be skipped: any case, with or without an .exe suffix.
        const QString own = ownName();
        QTest::newRow("as it is") << own;
        QTest::newRow("upper case") << own.toUpper();
        QTest::newRow("with .exe") << own + u".exe"_s;
        QTest::newRow("upper case .EXE") << own.toUpper() + u".EXE"_s;
        QTest::newRow("mixed case") << own.left(1).toUpper() + own.mid(1) + u".Exe"_s;
    }

    void ownProgramNeverCopied()
    {
        QFETCH(QString, name);
        QVERIFY(writeFile(S + u"/EXE/"_s + name, "older build", Base));
        // The .bak neighbour shows that other files in the same folder still go through.
        QVERIFY(writeFile(S + u"/EXE/"_s + ownName() + u".bak"_s, "kept", Base));
        platform::ScriptedInteraction ui;
        UpdateAP(S, T);
        QCOMPARE(entries(T + u"/EXE"_s), QStringList({ownName() + u".bak"_s}));
        // UpdateEXE places the .bak in DAT and the program's own name nowhere.
        UpdateEXE(S + u"/EXE"_s, T + u"/OTHER"_s);
        QCOMPARE(entries(T + u"/OTHER/EXE"_s), QStringList());
        QCOMPARE(entries(T + u"/OTHER/DAT"_s), QStringList({ownName() + u".bak"_s}));
        QVERIFY(!logLines().join(u'\n').contains(u": older build"_s));
        for (const QString& line : logLines())
            QVERIFY2(!line.endsWith(u'/' + name) && !line.startsWith(name + u", "_s), qPrintable(line));
    }

    // A root as source or target (slash, backslash, double slash, a drive with or without a
    // backslash) draws one OK box. A missing, empty or file source stops with no box. In every row
    // nothing is written and T is never made.
    void rootsRefused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("box");
        QTest::newRow("source /") << u"/"_s << u"<T>"_s << true;
        QTest::newRow("source \\") << u"\\"_s << u"<T>"_s << true;
        QTest::newRow("target /") << u"<S>"_s << u"/"_s << true;
        QTest::newRow("target //") << u"<S>"_s << u"//"_s << true;
        QTest::newRow("target C:\\") << u"<S>"_s << u"C:\\"_s << true;
        QTest::newRow("target X:") << u"<S>"_s << u"X:"_s << true;
        QTest::newRow("source missing") << u"<S>/none"_s << u"<T>"_s << false;
        QTest::newRow("source empty") << QString() << u"<T>"_s << false;
        QTest::newRow("source a file") << u"<S>/EXE/MQ300"_s << u"<T>"_s << false;
    }

    void rootsRefused()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, box);
        QVERIFY(writeFile(S + u"/EXE/MQ300"_s, "three", Base));
        // Placeholders are filled only here, because S and T are known only after init.
        source.replace(u"<S>"_s, S);
        target.replace(u"<T>"_s, T);
        platform::ScriptedInteraction ui;
        // Only the root rows queue an answer, because a box is expected there alone.
        if (box)
            ui.answers = {MsgAnswer::Ok};
        UpdateAP(source, target);
        QCOMPARE(ui.boxes.size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(ui.boxes[0].text, u"Can Not Use root dir for update.."_s);
            QCOMPARE(ui.boxes[0].buttons, platform::MsgButtons::Ok);
        }
        QVERIFY(!QFileInfo::exists(T));
        // Nothing may land at the filesystem root either.
        QVERIFY(!QFileInfo::exists(u"/MQ300"_s) && !QFileInfo::exists(u"/EXE/MQ300"_s));
        QCOMPARE(logLines(), QStringList());
    }

    // Every row makes UpdateDirFiles fail. It returns false, shows one box naming itself and
    // writes the same text to the error file.
    void dirFilesFailures_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("source folder missing") << u"<S>/NONE"_s << u"<T>/EXE"_s;
        QTest::newRow("source is a file") << u"<S>/EXE/b"_s << u"<T>/EXE"_s;
        QTest::newRow("target folder missing") << u"<S>/EXE"_s << u"<T>/NONE"_s;
        // Here the target EXE holds a folder named b where file b would go.
        QTest::newRow("a folder in a file's place") << u"<S>/EXE"_s << u"<T>/EXE"_s;
    }

    void dirFilesFailures()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
            QVERIFY(writeFile(S + u"/EXE/"_s + name, name.toLatin1().repeated(70000), Base));
        // The folder b, with a file inside, stands where file b would be copied.
        QVERIFY(QDir().mkpath(T + u"/EXE/b"_s)); // b cannot be written
        QVERIFY(writeFile(T + u"/EXE/b/keep"_s, "keep", Base));
        from.replace(u"<S>"_s, S);
        to.replace(u"<T>"_s, T);
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QVERIFY(!UpdateDirFiles(from, to));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.contains(u"處理程序: (UpdateDirFiles)"_s));
        QFile err(gGlobal.ErrFile);
        QVERIFY(err.open(QIODevice::ReadOnly));
        QVERIFY(platform::fromCodePage(err.readAll()).contains(u"處理程序: (UpdateDirFiles)"_s));
        // Whatever was copied before the error is whole; nothing else is there.
        QVERIFY(!QFileInfo::exists(T + u"/NONE"_s));
        QVERIFY(QFileInfo(T + u"/EXE/b"_s).isDir());
        QCOMPARE(content(T + u"/EXE/b/keep"_s), QByteArray("keep"));
        // Any file copied before the stop must be a complete copy with its ADDNEW line, and b must
        // still be the untouched folder.
        for (const QString& name : entries(T + u"/EXE"_s)) {
            QVERIFY2(name == u"a"_s || name == u"b"_s || name == u"c"_s, qPrintable(name));
            if (name != u"b"_s) {
                QCOMPARE(content(T + u"/EXE/"_s + name), content(S + u"/EXE/"_s + name));
                QVERIFY(logLines().contains(u"ADDNEW:"_s + T + u"/EXE/"_s + name));
            }
        }
        // One log line per copied file. In the "target folder missing" row, T/EXE holds only b, so
        // 1 entry minus 1 gives 0 lines.
        QCOMPARE(logLines().size(), entries(T + u"/EXE"_s).size() - 1);
    }

    void failedPassIsLogged()
    {
        // UpdateAP runs the EXE pass and then the DAT pass. The EXE pass fails on the folder b, is
        // logged as "Update Dir Failed" with its source folder, and the DAT pass still runs.
        QVERIFY(writeFile(S + u"/EXE/b"_s, "b", Base));
        QVERIFY(writeFile(S + u"/DAT/D.INI"_s, "d", Base));
        QVERIFY(QDir().mkpath(T + u"/EXE/b"_s));
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        UpdateAP(S, T);
        QCOMPARE(ui.boxes.size(), 1); // the report of UpdateDirFiles
        QCOMPARE(logLines(),
            QStringList({u"Update Dir Failed:"_s + S + u"/EXE"_s, u"ADDNEW:"_s + T + u"/DAT/D.INI"_s}));
        QCOMPARE(content(T + u"/DAT/D.INI"_s), QByteArray("d"));
    }

    void updateExeIgnoresFailures()
    {
        const QString F = S + u"/REL"_s;
        QVERIFY(writeFile(F + u"/b.INI"_s, "b", Base));
        QVERIFY(writeFile(F + u"/c.INI"_s, "c", Base));
        // A folder stands where b.INI would go. UpdateEXE shows no box and goes on to c.INI.
        QVERIFY(QDir().mkpath(T + u"/DAT/b.INI"_s));
        platform::ScriptedInteraction ui; // strict: a box fails the test
        UpdateEXE(F, T);
        QVERIFY(QFileInfo(T + u"/DAT/b.INI"_s).isDir());
        QCOMPARE(content(T + u"/DAT/c.INI"_s), QByteArray("c"));
        QCOMPARE(entries(T + u"/DAT"_s), QStringList({u"b.INI"_s, u"c.INI"_s}));
        QCOMPARE(logLines().size(), 2); // the file that stayed is logged too
        // A missing or empty source makes nothing at all, not even the target folder.
        UpdateEXE(S + u"/NONE"_s, T + u"/X"_s);
        UpdateEXE(QString(), T + u"/X"_s);
        QVERIFY(!QFileInfo::exists(T + u"/X"_s));
    }

    void makePath_data()
    {
        QTest::addColumn<QString>("path");
        // An empty made means nothing new may appear in the scratch folder.
        QTest::addColumn<QString>("made"); // relative to the scratch folder, "" none
        QTest::addColumn<bool>("result");
        QTest::newRow("three levels") << u"<D>/A/B/C"_s << u"A/B/C"_s << true;
        // Backslashes count as separators.
        QTest::newRow("backslashes") << u"<D>\\A\\B"_s << u"A/B"_s << true;
        QTest::newRow("trailing slash") << u"<D>/A/"_s << u"A"_s << true;
        QTest::newRow("exists") << u"<D>"_s << QString() << true;
        // A drive prefix is refused outright.
        QTest::newRow("drive part") << u"C:\\A\\B"_s << QString() << false;
        // A path through an existing file fails.
        QTest::newRow("through a file") << u"<D>/file/A"_s << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }

    void makePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, made);
        QFETCH(bool, result);
        const QString D = m_target->path();
        QVERIFY(writeFile(D + u"/file"_s, "x", Base));
        // Were the drive-style path taken as a relative name, it would appear in D and fail the
        // listing check.
        QVERIFY(QDir::setCurrent(D)); // a relative path lands here
        QCOMPARE(MakePath(path.replace(u"<D>"_s, D)), result);
        QStringList expected {u"file"_s};
        if (!made.isEmpty())
            expected.prepend(made.left(1)); // "A" sorts before "file"
        QCOMPARE(entries(D), expected);
        if (!made.isEmpty())
            QVERIFY(QFileInfo(D + u'/' + made).isDir());
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
