/*
 * Holds the application's single database connection and derives its SQL dialect. gCnnHolder owns
 * the connection, and gCnn hands out a reference to it. InitGCNT resolves the connection text,
 * either straight from the settings file on a developer host or from the profile's stored text
 * plus the password returned by Encrypt. It then opens the text through ConnectADO and calls
 * SetDBType, which fills gDialect and gGlobal.DateQuote. QuotDate reads that DateQuote, so its
 * literals follow whichever dialect was set last.
 */
#include "data/Connection.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "platform/Interaction.h"
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"
#include "util/SettingsKeys.h"

using namespace Qt::StringLiterals;

std::unique_ptr<platform::Connection>& gCnnHolder()
{
    // A function-local static, created on the first call and shared by every caller afterwards.
    static std::unique_ptr<platform::Connection> connection;
    return connection;
}

platform::Connection& gCnn()
{
    auto& holder = gCnnHolder();
    if (!holder)
        holder = std::make_unique<platform::Connection>(); // closed: every use raises
    return *holder;
}

QString WithPasswordClause(const QString& connectionText, const QString& password)
{
    // An existing Password= anywhere, in any case, leaves the text untouched, so applying this
    // twice never adds a second clause.
    if (connectionText.contains(u"Password=", Qt::CaseInsensitive))
        return connectionText;
    // Only a find from the second character on counts.
    if (connectionText.indexOf(u".Jet."_s, 1, Qt::CaseInsensitive) >= 1)
        return connectionText + u";Jet OLEDB:Database Password="_s + platform::ConnectionText::quote(password)
            + u';';
    return connectionText + u";Password="_s + platform::ConnectionText::quote(password) + u';';
}

bool InitGCNT(const QString& profileKey)
{
    return Reported(u"InitGCNT"_s, false, [&] {
        if (ChkDevHost()) {
            // On a developer host the settings-file text is used as it stands, with no password
            // clause added.
            gCNT = ReadIni(gGlobal.ParamFile, settings::GCNT);
            if (!ConnectADO(gCNT, gCnnHolder())) {
                platform::msgBox(u"連線失敗!"_s + u"\r\n"_s + platform::maskPassword(gCNT));
                // The program is ended, and false is still returned to any code that runs after
                // endProgram.
                platform::endProgram(1);
                return false;
            }
            SetDBType(&gCnn());
            return true;
        }
        // An empty profileKey falls back to the APID setting.
        const QString key = profileKey.isEmpty() ? settings::get(settings::APID) : profileKey;
        gCNT = settings::get(settings::ADOCntStr, key);
        gDBPWD = Encrypt(settings::get(settings::DBPWD, key), ScramblerKey());
        if (gCNT.isEmpty()) {
            platform::msgBox(u"未設定連線字串!"_s + u"\r\n"_s + u"請系統管理人員檢查主選單系統設定"_s,
                platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            platform::endProgram(1);
            return false;
        }
        // From here on gCNT holds the password clause, which is why the failure text below masks
        // it.
        gCNT = WithPasswordClause(gCNT, gDBPWD);
        if (!ConnectADO(gCNT, gCnnHolder())) {
            // The text as it was used, with the password masked.
            platform::msgBox(u"連線失敗!"_s + u"\r\n"_s + platform::maskPassword(gCNT) + u"\r\n"_s,
                platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            platform::endProgram(1);
            return false;
        }
        SetDBType(&gCnn());
        return true;
    });
}

bool ConnectADO(const QString& connectionText, std::unique_ptr<platform::Connection>& connection)
{
    return Logged(u"ConnectADO"_s, false, [&] {
        connection = std::make_unique<platform::Connection>();
        connection->setConnectionTimeout(10);
        connection->setCommandTimeout(0);
        connection->open(connectionText);
        return true;
    });
}

void SetDBType(platform::Connection* connection, const QString& kind)
{
    Reported(u"basADODB_SetDBType"_s, [&] {
        platform::Connection& cnn = connection ? *connection : gCnn();
        QString kindText;
        // The provider name the connection read back from its engine, unless
        // the text names PostgreSQL after its first character.
        if (platform::namesPostgreSql(cnn.connectionString(), 1))
            kindText = u"POSTGRE"_s;
        else
            kindText = cnn.provider().left(7).toUpper();
        // A non-empty kind wins over both derived values.
        if (!kind.isEmpty())
            kindText = kind;

        const QString sqlServerIdentity = u" SELECT @@IDENTITY AS 'NewRNo' "_s;
        const QString pgIdentity = u" SELECT lastval() AS NewRNo "_s;
        if (kindText == u"SQLOLED") {
            gDialect = {u"MS_SQL"_s, u"getDate()"_s, sqlServerIdentity};
            gGlobal.DateQuote = u"'"_s;
        } else if (kindText == u"MSDAORA") {
            gDialect = {u"ORACLE"_s, u"SYSDATE"_s, sqlServerIdentity};
            gGlobal.DateQuote = u"TO_DATE"_s;
        } else if (kindText == u"MSDASQL" || kindText == u"POSTGRE") {
            gDialect = {u"PG_SQL"_s, u"now()"_s, pgIdentity};
            gGlobal.DateQuote = u"'"_s;
        } else if (kindText == u"MICROSO") {
            gDialect = {u"ACCESS"_s, u"now()"_s, sqlServerIdentity};
            gGlobal.DateQuote = u"#"_s;
        } else if (kindText == u"SQLITE") {
            // The embedded engine keeps dates as text in the one sortable form.
            gDialect = {u"SQLITE"_s, u"strftime('%Y/%m/%d %H:%M:%S','now','localtime')"_s,
                u" SELECT last_insert_rowid() AS NewRNo "_s};
            gGlobal.DateQuote = u"'"_s;
        } else {
            gDialect = {u"SQL_DB"_s, u"getDate()"_s, sqlServerIdentity};
            gGlobal.DateQuote = u"'"_s;
        }
    });
}

QString QuotDate(const QVariant& value, const QString& provider)
{
    return Reported(u"QuotDate"_s, QString(), [&]() -> QString {
        const std::optional<QDateTime> date = ReadAsDate(value);
        // A value that does not read as a date gives the unquoted word NULL, ready to splice into
        // a statement.
        if (!date)
            return u"NULL"_s;
        const QString text = date->toString(u"yyyy/MM/dd HH:mm:ss"_s);
        // The Oracle form is chosen either by the provider argument or by the dialect's DateQuote,
        // so callers may leave provider empty. Access wraps the text in #, and the other dialects
        // wrap it in single quotes.
        if (provider == u"MSDAORA" || gGlobal.DateQuote == u"TO_DATE")
            return u"TO_DATE('"_s + text + u"','YYYY/MM/DD HH24:MI:SS')"_s;
        return gGlobal.DateQuote + text + gGlobal.DateQuote;
    });
}
