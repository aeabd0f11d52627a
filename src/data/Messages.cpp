/*
 * Looks up message texts in a separate catalogue database, and reads codes and writes log rows on
 * gCnn. InitMsgDB checks the file named in the settings, refuses files that accessFileKind
 * recognises, and opens a connection holding one parameterised command. LocalMsg and ZMMSG differ
 * only in the name passed to Logged. Both run that command through lookUp, which keeps its record
 * set in the shared Catalogue until the next look-up, InitMsgDB or CloseMsgDB.
 */
#include "data/Messages.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "util/AccessFile.h"
#include "util/SqlText.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Catalogue
{
    std::unique_ptr<platform::Connection> gMsgCnn;
    std::unique_ptr<platform::Command> gMsgCmd;
    platform::Recordset last; // the record set of the last look-up
};

Catalogue& catalogue()
{
    static Catalogue c;
    return c;
}

QString lookUp(
    const QString& errorName, const QString& msgId, const QString& p1, const QString& p2, const QString& p3)
{
    return Logged(errorName, {}, [&] {
        Catalogue& c = catalogue();
        // Before InitMsgDB has succeeded this raises, and Logged turns the throw into an empty
        // text.
        if (!c.gMsgCmd)
            platform::raise(91, u"Object variable or With block variable not set"_s);
        // Only the first 30 characters are looked up, so a 35-character ID is found by its prefix.
        // When there is no row, the full ID is returned.
        c.last = c.gMsgCmd->run(msgId.left(30));
        if (c.last.eof())
            return msgId;
        QString result = c.last.text(u"MsgText"_s);
        // A later placeholder is replaced only when every earlier text is given.
        if (!p1.isNull()) {
            result.replace(u"%%1"_s, p1);
            if (!p2.isNull()) {
                result.replace(u"%%2"_s, p2);
                if (!p3.isNull())
                    result.replace(u"%%3"_s, p3);
            }
        }
        return result;
    });
}

} // namespace

bool InitMsgDB()
{
    return Reported(u"InitMsgDB"_s, false, [&] {
        const QString name = ReadIni(gGlobal.ParamFile, settings::ZMMSG);
        const QString path = ProgramFolder() + u'/' + name;
        if (!FileExists(path)) {
            platform::msgBox(u"Error Open MSGDB"_s + u':' + path, platform::MsgButtons::Ok,
                platform::MsgIcon::Information);
            return false;
        }
        // The old suite's catalogue is an Access file: say how to convert it.
        if (accessFileKind(path) != AccessFileKind::None) {
            platform::msgBox(
                accessFileAdvice(path, u"訊息檔"_s), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            return false;
        }
        Catalogue& c = catalogue();
        // The record set and command are dropped before the connection they were made on is
        // replaced. The same order is kept in CloseMsgDB.
        c.last = {};
        c.gMsgCmd.reset();
        c.gMsgCnn = std::make_unique<platform::Connection>();
        c.gMsgCnn->setCommandTimeout(5);
        c.gMsgCnn->open(u"Provider=Microsoft.Jet.OLEDB.4.0;data source="_s + path + u';');
        c.gMsgCmd = std::make_unique<platform::Command>(*c.gMsgCnn, u"Select * From Msg Where MsgID = ?"_s);
        return true;
    });
}

void CloseMsgDB()
{
    Catalogue& c = catalogue();
    c.last = {};
    c.gMsgCmd.reset();
    c.gMsgCnn.reset();
}

QString LocalMsg(const QString& msgId, const QString& p1, const QString& p2, const QString& p3)
{
    return lookUp(u"LocalMsg"_s, msgId, p1, p2, p3);
}

QString ZMMSG(const QString& msgId, const QString& p1, const QString& p2, const QString& p3)
{
    return lookUp(u"ZMMSG"_s, msgId, p1, p2, p3);
}

std::optional<QString> CodeDscpOrRaise(const QString& codeType, const QString& code)
{
    gSQL = u"Select * "_s + u" from xxCODE "_s;
    // PostgreSQL compares upper-cased values on both sides, so "ab" finds code "AB". Other
    // dialects compare the given texts as they are.
    if (gDialect.Kind != u"PG_SQL")
        gSQL += u" WHERE CodeType = "_s + SqlStrClean(codeType) + u"   AND Code = "_s + SqlStrClean(code);
    else
        gSQL += u" WHERE upper(CodeType) = "_s + SqlStrClean(codeType.toUpper()) + u"   AND upper(Code) = "_s
            + SqlStrClean(code.toUpper());
    platform::Recordset rs = gCnn().openRecordset(gSQL);
    if (rs.eof())
        return std::nullopt;
    // Several matching rows give the first row's Dscp.
    return rs.text(u"Dscp"_s);
}

bool getCodeDscp(const QString& codeType, const QString& code, QString* dscp)
{
    return Reported(u"getCodeDscp"_s, false, [&] {
        const std::optional<QString> found = CodeDscpOrRaise(codeType, code);
        // A null dscp still reports whether the code exists.
        if (found && dscp)
            *dscp = *found;
        return found.has_value();
    });
}

void WriteAPLog(const QString& progId, const QString& actionId, const QString& logMsg, const QString& remark)
{
    Reported(u"WriteAPLog"_s, [&] {
        // Only a null text drops the column. An empty but non-null remark writes an empty Remark.
        const bool withRemark = !remark.isNull();
        QString sql = u"INSERT INTO xxAPLOG ( "_s + u" UserID, "_s + u" LoginWS, "_s + u" ProgID, "_s
            + u" ActionID, "_s + u" LogMsg, "_s;
        if (withRemark)
            sql += u" Remark, "_s;
        sql += u" FileDate "_s + u" ) VALUES ( "_s;
        sql += SqlStr(gUser.UserID) + u", "_s + SqlStr(gUser.Station) + u", "_s + SqlStr(progId) + u", "_s
            + SqlStr(actionId) + u", "_s + SqlStr(logMsg) + u", "_s;
        if (withRemark)
            sql += SqlStr(remark) + u", "_s;
        // FileDate comes from the server clock spliced in unquoted.
        sql += gDialect.NowFunc + u") "_s;
        gCnn().execute(sql);
    });
}
