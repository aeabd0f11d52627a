/*
 * Opens connections in several ways and reports on them. ConnectADB, ConnectMDB and ConnectSQL
 * each build or take a connection text and open a fresh platform::Connection through openInto.
 * SetINIGCNT and InitINIgCNT instead read the settings file, may ask for a password, and open
 * through ConnectADO into the shared gCnn holder before setting the dialect from it.
 * GetDBServerDate picks its statement by the first seven letters of gCnn's provider. ShowADOErrors
 * turns a connection's error list into one message box.
 */
#include "data/ConnectMore.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "platform/Os.h"
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"
#include "util/SettingsKeys.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

// The holder is replaced before the open, so when open throws the holder keeps the new, unopened
// connection and not whatever it held before.
void openInto(std::unique_ptr<platform::Connection>& holder, const QString& text, int timeout)
{
    holder = std::make_unique<platform::Connection>();
    holder->setConnectionTimeout(timeout);
    holder->setCommandTimeout(0);
    holder->open(text);
}

bool openFromIni(const QString& name, bool sqlServerOnly)
{
    // A throw inside the body gives the fallback false. Note that gCNT, and gDBPWD when asked, are
    // written before the open is tried.
    return Logged(name, false, [&] {
        gCNT = ReadIni(gGlobal.ParamFile, settings::GCNT);
        const bool hasPassword = gCNT.contains(u"Password=", Qt::CaseInsensitive);
        // Without sqlServerOnly a text lacking Password= always asks. With it, SQLOLE must also be
        // found from the second character on: "Provider=SQLOLEDB;..." finds it at 9 and asks,
        // while a text starting with SQLOLE (index 0) does not.
        const bool ask
            = !hasPassword && (!sqlServerOnly || gCNT.indexOf(u"SQLOLE"_s, 1, Qt::CaseInsensitive) >= 1);
        if (ask) {
            // The prompt is the text itself; a PWD= clause in it stays hidden.
            gDBPWD = platform::passwordBox(
                platform::maskPassword(gCNT), u"資料庫連線密碼"_s, QString::fromUtf16(PasswordPlaceholder));
            // The clause goes into gCNT itself, so the global then carries the password that was
            // typed.
            gCNT += u";Password="_s + platform::ConnectionText::quote(gDBPWD) + u';';
        }
        if (!ConnectADO(gCNT, gCnnHolder()))
            return false;
        // The dialect is set only after a successful open, and always from gCnn.
        SetDBType(&gCnn());
        return true;
    });
}

} // namespace

bool ConnectADB(const QString& connectionText)
{
    return Reported(u"ConnectADB"_s, false, [&] {
        // A 7-second connection time-out, shorter than the 10 that ConnectADO uses.
        openInto(gCnnHolder(), connectionText, 7);
        return true;
    });
}

bool ConnectMDB(const QString& path, std::unique_ptr<platform::Connection>& connection)
{
    return Reported(u"ConnectMDB"_s, false, [&] {
        openInto(connection,
            u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s + platform::ConnectionText::quote(path)
                + u";Jet OLEDB:Database Password=;"_s,
            3);
        return true;
    });
}

QString ConnectSQLText(
    const QString& server, const QString& database, const QString& userId, const QString& password)
{
    using platform::ConnectionText;
    return u"Provider=SQLOLEDB;Data Source="_s + ConnectionText::quote(server) + u";Initial Catalog="_s
        + ConnectionText::quote(database) + u";User ID="_s + ConnectionText::quote(userId) + u";Password="_s
        + ConnectionText::quote(password) + u';';
}

bool ConnectSQL(const QString& server, const QString& database, const QString& userId,
    const QString& password, std::unique_ptr<platform::Connection>& connection)
{
    try {
        // The wait cursor lasts until the function is left, on both the success and the failure
        // path.
        const platform::WaitCursor wait;
        openInto(connection, ConnectSQLText(server, database, userId, password), 7);
        return true;
    } catch (...) {
        // The report names the server and database, and the result is false whatever the user
        // answers.
        ReportErrorAsk(u"ConnectSQL"_s + server + u'-' + database);
        return false;
    }
}

bool SetINIGCNT()
{
    return openFromIni(u"basADODB_SetINIGCNT"_s, false);
}

bool InitINIgCNT()
{
    return openFromIni(u"basADODB_InitINIgCNT"_s, true);
}

QVariant GetDBServerDate()
{
    return Reported(u"GetDBServerDate"_s, QVariant(), [&]() -> QVariant {
        platform::Connection& cnn = gCnn();
        // Examples: "SQLOLEDB.1" becomes SQLOLED, and "Microsoft.Jet.OLEDB.4.0" becomes MICROSO. A
        // six-letter provider stays as it is, which is why SQLITE can match.
        const QString head = cnn.provider().left(7).toUpper();
        QString sql;
        if (head == u"SQLOLED")
            sql = u"Select getdate() as SysDate"_s;
        else if (head == u"MSDAORA")
            sql = u"Select SysDate From Dual"_s;
        else if (head == u"MICROSO")
            sql = u"Select Now() as SysDate"_s;
        else if (head == u"MSDASQL")
            return platform::now();
        else if (head == u"SQLITE")
            sql = u"Select "_s + gDialect.NowFunc + u" as SysDate"_s; // the stored text form
        else if (head == u"POSTGRE")
            // The wall clock NowFunc writes into timestamp columns.
            sql = u"Select CAST("_s + gDialect.NowFunc + u" AS timestamp) as SysDate"_s;
        else
            return {};
        platform::Recordset rs = cnn.openRecordset(sql);
        if (rs.eof())
            return {};
        const QVariant value = rs.value(0);
        // A date that comes back as text is parsed. Text that does not read as a date gives null
        // rather than the raw string.
        if (value.metaType().id() == QMetaType::QString) {
            const std::optional<QDateTime> date = ReadAsDate(value);
            return date ? QVariant(*date) : QVariant();
        }
        return value;
    });
}

void ShowADOErrors(const platform::Connection& connection)
{
    try {
        const QList<platform::AppError> errors = connection.errors();
        if (errors.isEmpty())
            return;
        // The database layer keeps each error's number and text; the engine's
        // own code, when it gave one, ends the text in parentheses.
        static const QRegularExpression code(u"\\(([0-9A-Z]{5}|-?\\d+)\\)\\s*$"_s);
        QString text;
        for (const platform::AppError& error : errors) {
            QString sqlState;
            QString native;
            const QRegularExpressionMatch m = code.match(error.description);
            if (m.hasMatch()) {
                const QString found = m.captured(1);
                bool numeric = false;
                found.toLong(&numeric);
                (numeric ? native : sqlState) = found;
            }
            text += u"錯誤代號: "_s + QString::number(error.number) + CrLf;
            text += u"   說明: "_s + error.description + CrLf;
            text += u"   來源: "_s + connection.provider() + CrLf;
            text += u"   SQL State: "_s + sqlState + CrLf;
            text += u"   Native Error: "_s + native + CrLf;
        }
        // The count line follows all the per-error blocks.
        text += CrLf + CrLf + u"    ADO Error Count: "_s + QString::number(errors.size());
        platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    } catch (...) {
        // Showing the errors must not raise another one.
    }
}
