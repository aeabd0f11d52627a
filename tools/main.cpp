// zmmenu: the suite-menu stand-in. Prepares suite databases and folders,
// keeps connection profiles, users, groups and rights, and logs a user in
// so that a program of the suite can take the user over.

#include "app/Global.h"
#include "import/AccessReader.h"
#include "import/OdbcReader.h"
#include "platform/Database.h"
#include "platform/UserSettings.h"
#include "tools/AccessImport.h"
#include "tools/Accounts.h"
#include "tools/DemoTree.h"
#include "tools/Profiles.h"
#include "tools/SchemaSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace zmmenu;

namespace {

// Both streams are created on first use and kept for the whole process, so every command writes
// through the same buffered stream. The text reaches the terminal at the Qt::endl or Qt::flush
// that ends each message.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Options used by several commands live at namespace scope; commands() states which command
// accepts each of them and which requires it.
const QCommandLineOption connectionOption(u"connection"_s, u"Connection text of the database."_s, u"text"_s);
const QCommandLineOption menuOption(u"menu"_s, u"Connection text of the menu database."_s, u"text"_s);
const QCommandLineOption passwordOption(u"password"_s, u"Password."_s, u"password"_s);
const QCommandLineOption paramFileOption(u"param-file"_s,
    u"ZMPARAM.INI whose PARAM/PwdKey scrambles passwords (default: ../DAT/ZMPARAM.INI beside zmmenu)."_s,
    u"path"_s);
const QCommandLineOption sqlDirOption(u"sql-dir"_s,
    u"Folder of the SQL files (default: ../share/mq724/db beside an installed zmmenu, else %1)."_s.arg(
        QStringLiteral(ZMMENU_SQL_DIR)),
    u"dir"_s);

// Hands each command the parser of the current run together with its positional arguments. parser
// is a reference, valid only while runCommand's parser exists.
struct Args
{
    const QCommandLineParser& parser;
    QStringList positional;

    QString value(const QCommandLineOption& option) const { return parser.value(option); }
    bool isSet(const QCommandLineOption& option) const { return parser.isSet(option); }
};

// An installed tool finds the schema files where `cmake --install` put them;
// one run from the build tree uses the source tree's.
QString sqlDirOf(const Args& args)
{
    // The installed folder counts only when zmmsg.sql is in it, so a share folder without that
    // file falls back to the path compiled in as ZMMENU_SQL_DIR.
    if (args.isSet(sqlDirOption))
        return args.value(sqlDirOption);
    const QString installed = QCoreApplication::applicationDirPath() + u"/../share/mq724/db"_s;
    if (QFileInfo(installed + u"/zmmsg.sql"_s).isFile())
        return QDir(installed).absolutePath();
    return QStringLiteral(ZMMENU_SQL_DIR);
}

// run receives the parsed Args and returns the process exit code. Each entry of required is
// checked with isSet on a parser that knows only options, so it must be listed there as well.
struct Command
{
    QString name; // one or two words
    QStringList arguments; // positional arguments, all required
    QString summary;
    QList<QCommandLineOption> options;
    QList<QCommandLineOption> required;
    std::function<int(const Args&)> run;
    int optionalArguments = 0; // the last ones of arguments may be left out
};

QString paramFile(const Args& args)
{
    // --param-file wins; otherwise the settings file in ../DAT beside the program is used.
    return args.isSet(paramFileOption) ? args.value(paramFileOption) : defaultParamFile();
}

// schemaOption and seedOption are statics local to commands(), so they are passed in.
int initDb(const Args& args, const QCommandLineOption& schemaOption, const QCommandLineOption& seedOption)
{
    const QString text = args.value(connectionOption);
    const Schema schema = schemaFromName(args.value(schemaOption));
    // An unknown schema name or a missing seed file raises AppError here, which runCommand turns
    // into exit code 1.
    const InitDbResult result = initDatabase(text, schema, sqlDirOf(args), args.isSet(seedOption));
    out() << args.value(schemaOption) << u" schema: "_s << result.statements << u" statements on "_s
          << platform::maskPassword(text) << Qt::endl;
    if (args.isSet(seedOption)) {
        // --seed given but nothing seeded means the guard table already held rows.
        if (result.seeded.isEmpty())
            out() << u"Seed data skipped: "_s << seedGuardTable(schema) << u" already holds rows."_s
                  << Qt::endl;
        else
            out() << u"Seed data: "_s << result.seeded.join(u", "_s) << Qt::endl;
    }
    return 0;
}

int groupAdd(const Args& args)
{
    platform::Connection menu;
    menu.open(args.value(menuOption));
    // Both positional entries exist, because runCommand demands every argument this command lists
    // (GRP and NAME).
    const Saved saved = addGroup(menu, args.positional[0], args.positional[1]);
    out() << u"Group "_s << args.positional[0].trimmed()
          << (saved == Saved::Added ? u" added."_s : u" updated."_s) << Qt::endl;
    return 0;
}

int userAdd(const Args& args, const QCommandLineOption& nameOption, const QCommandLineOption& groupOption)
{
    // Set before any account call, because addUser scrambles the password with whatever key is
    // current at that moment.
    useSuiteScramblerKey(paramFile(args));
    platform::Connection menu;
    menu.open(args.value(menuOption));
    const Saved saved = addUser(menu, args.positional[0], args.value(nameOption), args.value(groupOption),
        args.value(passwordOption));
    out() << u"User "_s << args.positional[0].trimmed()
          << (saved == Saved::Added ? u" added."_s : u" updated."_s) << Qt::endl;
    return 0;
}

int userPasswd(const Args& args)
{
    useSuiteScramblerKey(paramFile(args));
    platform::Connection menu;
    menu.open(args.value(menuOption));
    setUserPassword(menu, args.positional[0], args.positional[1]);
    out() << u"Password of "_s << args.positional[0].trimmed() << u" changed."_s << Qt::endl;
    return 0;
}

int userList(const Args& args)
{
    platform::Connection menu;
    menu.open(args.value(menuOption));
    const QList<UserInfo> users = listUsers(menu);
    // Fixed column widths of 21, 21 and 20 characters. leftJustified pads but does not cut, so a
    // longer value pushes the later columns right.
    out() << u"UserID"_s.leftJustified(21) << u"GrpID"_s.leftJustified(21)
          << u"PwdUpdDate"_s.leftJustified(20) << u"UserName"_s << Qt::endl;
    for (const UserInfo& user : users)
        out() << user.userId.leftJustified(21) << user.grpId.leftJustified(21)
              << user.pwdUpdDate.leftJustified(20) << user.userName << Qt::endl;
    return 0;
}

int rightSet(const Args& args, const QCommandLineOption& flagsOption)
{
    platform::Connection menu;
    menu.open(args.value(menuOption));
    // The letters are parsed before setRight, so a bad letter raises before anything is written.
    const ProgramRights flags = parseRightFlags(args.value(flagsOption));
    const Saved saved = setRight(menu, args.positional[0], args.positional[1], flags);
    out() << u"Rights of "_s << args.positional[0].trimmed() << u" for "_s << args.positional[1].trimmed()
          << (saved == Saved::Added ? u" added."_s : u" updated."_s) << Qt::endl;
    return 0;
}

int loginCommand(const Args& args, const QCommandLineOption& runOption)
{
    useSuiteScramblerKey(paramFile(args));
    QString message;
    // login reports a refusal through its return value and message rather than by raising, so it
    // is printed here and exits with 1.
    if (!login(args.value(menuOption), args.positional[0], args.value(passwordOption), &message)) {
        err() << u"zmmenu: "_s << message << Qt::endl;
        return 1;
    }
    out() << u"Logged in "_s << gUser.UserID << u" (group "_s << gUser.GrpID << u"); hand-over written to "_s
          << platform::userSettingsFile() << Qt::endl;
    if (args.isSet(runOption)) {
        const QString program = args.value(runOption);
        // The program path is wrapped in double quotes for SetIDRun; a false return ends the
        // command with exit code 1 after the log-in itself succeeded.
        if (!SetIDRun(u'"' + program + u'"')) {
            err() << u"zmmenu: cannot start "_s << program << Qt::endl;
            return 1;
        }
        out() << u"Started "_s << program << Qt::endl;
    }
    return 0;
}

int profileSet(const Args& args)
{
    useSuiteScramblerKey(paramFile(args));
    // Without --password the value is empty, and an empty DBPWD entry is stored.
    setProfile(args.positional[0], args.value(connectionOption), args.value(passwordOption));
    out() << u"Profile "_s << args.positional[0] << u" stored"_s
          << (args.value(passwordOption).isEmpty() ? u" (no password)."_s
                                                   : u" with its password scrambled."_s)
          << Qt::endl;
    return 0;
}

int profileUse(const Args& args)
{
    // No scrambler key is needed here: the call only records which stored profile is in use.
    useProfile(args.positional[0]);
    out() << u"Profile "_s << args.positional[0] << u" is now in use."_s << Qt::endl;
    return 0;
}

int profileList(const Args&)
{
    const QList<ProfileInfo> profiles = listProfiles();
    for (const ProfileInfo& profile : profiles)
        out() << (profile.current ? u"* "_s : u"  "_s) << profile.key << u"  "_s << profile.maskedText
              << (profile.hasPassword ? u"  (password stored)"_s : QString()) << Qt::endl;
    if (profiles.isEmpty())
        out() << u"No connection profiles in "_s << platform::userSettingsFile() << Qt::endl;
    return 0;
}

int demoTree(const Args& args, const QCommandLineOption& exeOption)
{
    const DemoTreeResult result = makeDemoTree(args.positional[0], sqlDirOf(args), args.value(exeOption));
    out() << u"Program:   "_s << result.exeFile << Qt::endl
          << u"Messages:  "_s << result.msgFile << Qt::endl
          << u"Settings:  "_s << result.paramFile << u" ("_s << result.paramKeysWritten << u" keys added)"_s
          << Qt::endl;
    return 0;
}

// Grouped so that commands() can keep one static instance and hand it to importAccess whole.
// code-page carries CP950 as its default value.
struct ImportOptions
{
    QCommandLineOption codePage {
        u"code-page"_s, u"Code page of a JET3 file's texts (default CP950)."_s, u"name"_s, u"CP950"_s};
    QCommandLineOption tables {u"tables"_s, u"Only these source tables (A,B)."_s, u"names"_s};
    QCommandLineOption replace {u"replace"_s, u"Replace the rows of target tables that hold some."_s};
    QCommandLineOption acceptLosses {
        u"accept-losses"_s, u"Import even when some values cannot be decoded (they are listed)."_s};
    QCommandLineOption fromOdbc {
        u"from-odbc"_s, u"Read an ODBC source (SQL Server through FreeTDS) instead of a file."_s, u"text"_s};
};

int importAccess(const Args& args, const ImportOptions& o)
{
    const bool odbc = args.isSet(o.fromOdbc);
    // Exactly one source must be given. With both --from-odbc and FILE, or with neither, the two
    // sides compare equal and the command stops with usage code 2.
    if (odbc == !args.positional.isEmpty()) {
        err() << u"zmmenu import-access: give either FILE or --from-odbc"_s << Qt::endl;
        return 2;
    }
    AccessImportRequest request;
    request.connectionText = args.value(connectionOption);
    request.sqlDir = sqlDirOf(args);
    request.options.replace = args.isSet(o.replace);
    request.options.acceptLosses = args.isSet(o.acceptLosses);
    if (args.isSet(o.tables))
        request.options.tables = args.value(o.tables).split(u',', Qt::SkipEmptyParts);
    // Progress only where someone watches it.
    if (isatty(STDERR_FILENO)) {
        // The carriage return redraws the same line. A negative total means the count is unknown,
        // so only done is shown. The line ends once done reaches total.
        request.options.progress = [](const QString& table, qint64 done, qint64 total) {
            err() << u"\r"_s << table << u": "_s << done;
            if (total >= 0)
                err() << u'/' << total;
            err() << u"   "_s << Qt::flush;
            if (done == total)
                err() << Qt::endl;
        };
    }
    // Owns whichever reader is chosen and must outlive importInto, which receives it by reference.
    std::unique_ptr<mqimport::ImportSource> source;
    QString from;
    if (odbc) {
        source = mqimport::openOdbcSource(args.value(o.fromOdbc));
        // The ODBC text is masked before it is shown.
        from = platform::maskPassword(args.value(o.fromOdbc));
    } else {
        auto reader = std::make_unique<mqimport::AccessReader>(args.positional[0], args.value(o.codePage));
        // format() is read before the pointer is moved into source.
        from = args.positional[0] + u" ("_s + reader->format() + u')';
        source = std::move(reader);
    }
    const mqimport::ImportResult result = importInto(*source, request);
    out() << u"已匯入 "_s << from << u" → "_s << platform::maskPassword(request.connectionText) << Qt::endl;
    printImportReport(out(), result);
    return 0;
}

QList<Command> commands()
{
    // Static locals: the lambdas below capture nothing and can name these only because they have
    // static storage. They must also outlive the list that is returned.
    static const ImportOptions importOptions;
    static const QCommandLineOption schemaOption(u"schema"_s, u"suite, menu or zmmsg."_s, u"name"_s);
    static const QCommandLineOption seedOption(
        u"seed"_s, u"Add the demo data while SUPP (menu: ZM_User) is empty."_s);
    static const QCommandLineOption nameOption(u"name"_s, u"User name."_s, u"name"_s);
    static const QCommandLineOption groupOption(u"group"_s, u"Group ID."_s, u"group"_s);
    static const QCommandLineOption flagsOption(
        u"flags"_s, u"Letters of the rights granted: R A Q U D P."_s, u"letters"_s);
    static const QCommandLineOption runOption(u"run"_s, u"Program to start after the log-in."_s, u"path"_s);
    static const QCommandLineOption exeOption(u"exe"_s, u"The MQ724 executable to copy in."_s, u"path"_s);

    // Fields follow Command's order: name, positional arguments, summary, accepted options,
    // required options, handler and, for import-access only, one optional trailing argument.
    return {
        {u"init-db"_s, {}, u"Create the schema (and demo data) of a database."_s,
            {connectionOption, schemaOption, sqlDirOption, seedOption}, {connectionOption, schemaOption},
            [](const Args& a) { return initDb(a, schemaOption, seedOption); }},
        {u"profile set"_s, {u"KEY"_s}, u"Store a connection profile; the password is kept scrambled."_s,
            {connectionOption, passwordOption, paramFileOption}, {connectionOption}, profileSet},
        {u"profile use"_s, {u"KEY"_s}, u"Make a stored profile the one the programs connect with."_s, {}, {},
            profileUse},
        {u"profile list"_s, {}, u"List the stored profiles (passwords masked)."_s, {}, {}, profileList},
        {u"group add"_s, {u"GRP"_s, u"NAME"_s}, u"Add a group, or rename it."_s, {menuOption}, {menuOption},
            groupAdd},
        {u"user add"_s, {u"USERID"_s}, u"Add a user, or change an existing one."_s,
            {menuOption, nameOption, groupOption, passwordOption, paramFileOption},
            {menuOption, groupOption, passwordOption},
            [](const Args& a) { return userAdd(a, nameOption, groupOption); }},
        {u"user passwd"_s, {u"USERID"_s, u"PASSWORD"_s}, u"Change a user's password."_s,
            {menuOption, paramFileOption}, {menuOption}, userPasswd},
        {u"user list"_s, {}, u"List the users."_s, {menuOption}, {menuOption}, userList},
        {u"right set"_s, {u"GRP"_s, u"PROGID"_s}, u"Set a group's rights for a program."_s,
            {menuOption, flagsOption}, {menuOption, flagsOption},
            [](const Args& a) { return rightSet(a, flagsOption); }},
        {u"login"_s, {u"USERID"_s}, u"Log a user in and hand the user over to the next program."_s,
            {menuOption, passwordOption, runOption, paramFileOption}, {menuOption, passwordOption},
            [](const Args& a) { return loginCommand(a, runOption); }},
        {u"demo-tree"_s, {u"DIR"_s}, u"Lay out a suite folder tree (EXE, DAT, LOG) with the program in it."_s,
            {exeOption, sqlDirOption}, {exeOption}, [](const Args& a) { return demoTree(a, exeOption); }},
        {u"import-access"_s, {u"FILE"_s},
            u"Import an old suite database (Access file or ODBC source) into a database."_s,
            {connectionOption, importOptions.codePage, importOptions.tables, importOptions.replace,
                importOptions.acceptLosses, importOptions.fromOdbc, sqlDirOption},
            {connectionOption}, [](const Args& a) { return importAccess(a, importOptions); }, 1},
    };
}

// Each command line pads "name arguments" to 28 characters before its summary.
void printUsage(QTextStream& stream)
{
    stream << u"Usage: zmmenu COMMAND [arguments] [options]   (zmmenu COMMAND --help for its options)"_s
           << Qt::endl
           << Qt::endl;
    const QList<Command> all = commands();
    for (const Command& command : all)
        stream << u"  "_s << QString(command.name + u' ' + command.arguments.join(u' ')).leftJustified(28)
               << command.summary << Qt::endl;
}

int runCommand(const Command& command, const QStringList& rest)
{
    // A fresh parser for each call knows only this command's options, so options of other commands
    // are rejected as unknown.
    QCommandLineParser parser;
    parser.setApplicationDescription(command.summary);
    const QCommandLineOption helpOption = parser.addHelpOption();
    parser.addOptions(command.options);
    for (const QString& argument : command.arguments)
        parser.addPositionalArgument(argument, {});
    // The program name goes back in front, since parse treats the first entry as the program. A
    // parse error gives usage code 2.
    if (!parser.parse(QStringList {u"zmmenu"_s} + rest)) {
        err() << u"zmmenu "_s << command.name << u": "_s << parser.errorText() << Qt::endl;
        return 2;
    }
    // addHelpOption also registers help-all, which is checked here by name.
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        // The parser names the program by its full path; show the command instead.
        QString help = parser.helpText();
        // Everything before " [options]" is replaced. Example: "Usage: /usr/bin/zmmenu [options]
        // KEY" becomes "Usage: zmmenu profile set [options] KEY".
        help.replace(0, help.indexOf(u" [options]"_s), u"Usage: zmmenu "_s + command.name);
        out() << help;
        return 0;
    }

    Args args {parser, parser.positionalArguments()};
    // Accepts from arguments.size() minus optionalArguments up to arguments.size(): import-access
    // takes 0 or 1, init-db exactly 0, user passwd exactly 2.
    if (args.positional.size() > command.arguments.size()
        || args.positional.size() < command.arguments.size() - command.optionalArguments) {
        err() << u"zmmenu "_s << command.name << u": expected "_s << command.arguments.join(u' ') << Qt::endl;
        return 2;
    }
    // The first missing required option is reported and the command does not run.
    for (const QCommandLineOption& option : command.required) {
        if (!parser.isSet(option)) {
            err() << u"zmmenu "_s << command.name << u": --"_s << option.names().constFirst()
                  << u" is required"_s << Qt::endl;
            return 2;
        }
    }
    // Only AppError is caught; it becomes exit 1 with its description masked. Any other exception
    // leaves main.
    try {
        return command.run(args);
    } catch (const platform::AppError& error) {
        err() << u"zmmenu "_s << command.name << u": "_s << platform::maskPassword(error.description)
              << Qt::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"zmmenu"_s);

    const QStringList arguments = QCoreApplication::arguments();
    const QList<Command> all = commands();
    // Names are matched word by word against the leading arguments. "zmmenu user add X" splits
    // "user add" into two words, matches arguments 1 and 2, and passes ["X"] to that command's
    // parser. The first match in commands() order wins.
    for (const Command& command : all) {
        const QStringList words = command.name.split(u' ');
        if (arguments.mid(1, words.size()) == words)
            return runCommand(command, arguments.mid(1 + words.size()));
    }
    // Top-level help is given only when it is the sole argument. Anything else that matches no
    // command prints the usage to stderr and exits with 2.
    if (arguments.size() == 2 && (arguments[1] == u"--help" || arguments[1] == u"-h")) {
        printUsage(out());
        return 0;
    }
    printUsage(err());
    return 2;
}
