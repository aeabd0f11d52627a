#include "data/Params.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "platform/Os.h"
#include "util/SqlText.h"

#include <optional>

using namespace Qt::StringLiterals;

bool getParamValue(const QString& paramId, QString* value)
{
    bool result = false;
    platform::Recordset rs;
    try {
        gSQL = u"Select * "_s + u" from xxPARAM"_s + u" WHERE ParamID = "_s + SqlStrClean(paramId);
        if (gDialect.Kind == u"PG_SQL")
            gSQL += u" or upper(ParamID) = "_s + SqlStrClean(paramId.toUpper());
        rs = gCnn().openRecordset(gSQL);
        if (!rs.eof()) {
            const QString found = rs.text(u"ParamValue"_s);
            if (value)
                *value = found;
            result = !found.isEmpty();
        }
        rs.close();
    } catch (...) {
        LogError(u"getParamValue"_s);
        rs.close();
    }
    return result;
}

bool SetParamValue(const QString& paramId, const QString& value)
{
    try {
        gSQL = u"Update xxPARAM "_s + u" Set ParamValue = "_s + SqlStr(value) + u" , UpdDate = "_s
            + gDialect.NowFunc + u" WHERE ParamID = "_s + SqlStr(paramId);
        if (gDialect.Kind == u"PG_SQL")
            gSQL += u" or upper(ParamID) = "_s + SqlStrClean(paramId.toUpper());
        if (gCnn().execute(gSQL) > 0)
            return true;
        gSQL = u"INSERT INTO xxPARAM (ParamID, ParamValue, FileDate) "_s + u" VALUES ( "_s + SqlStrClean(paramId)
            + u" , "_s + SqlStrClean(value) + u" , "_s + gDialect.NowFunc + u')';
        return gCnn().execute(gSQL) > 0;
    } catch (...) {
        ReportError(u"SetParamValue"_s);
        return false;
    }
}

QString ParamValue(const QString& paramId)
{
    try {
        platform::Recordset rs = gCnn().openRecordset(u"Select * "_s + u" from xxPARAM"_s + u" WHERE ParamID = "_s
                                                      + SqlStrClean(paramId));
        return rs.eof() ? QString() : rs.text(u"ParamValue"_s);
    } catch (...) {
        ReportError(u"ParamValue"_s);
        return {};
    }
}

QString XXNoText(const QString& noBy, long number)
{
    if (number <= 999)
        return noBy + u'-' + QString::number(number).rightJustified(3, u'0');
    return noBy + QString::number(number).rightJustified(4, u'0');
}

bool getNoMDB(const QString& noCode, const QString& noBy, long* noNext)
{
    return getNoMDB(gCnn(), noCode, noBy, noNext);
}

bool getNoMDB(platform::Connection& cnn, const QString& noCode, const QString& noBy, long* noNext)
{
    return Reported(u"getNoMDB"_s, false, [&] {
        // A caller's open transaction takes the number in with its own writes.
        std::optional<platform::TransactionGuard> guard;
        if (!cnn.inTransaction())
            guard.emplace(cnn);
        const QString where = u" Where NoCode = "_s + SqlStr(noCode) + u"   And NoBy = "_s + SqlStr(noBy);
        QString select = u"Select * From xxNO"_s + where;
        if (gDialect.Kind == u"PG_SQL")
            select += u" FOR UPDATE"_s;
        platform::Recordset rs = cnn.openRecordset(select);
        const QString clock = QuotDate(platform::now());
        long number = 1;
        if (!rs.eof()) {
            number = long(Val(rs.text(u"NoNext"_s)));
            rs.close();
            cnn.execute(u"UPDATE xxNO SET NoNext = "_s + QString::number(number + 1) + u", UpdDate = "_s + clock + where);
        } else {
            rs.close();
            cnn.execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext, FileDate, UpdDate) VALUES ("_s + SqlStr(noCode)
                        + u", "_s + SqlStr(noBy) + u", 2, "_s + clock + u", "_s + clock + u')');
        }
        if (guard)
            guard->commit();
        if (noNext)
            *noNext = number;
        return true;
    });
}

bool getNoNext(const QString& noCode, const QString& noBy, long* noNext, QString* noText)
{
    try {
        // The database procedure of the server editions.
        QString call = u"EXEC getNoNext "_s + SqlStr(noCode) + u", "_s + SqlStr(noBy);
        platform::Recordset rs = gCnn().openRecordset(call);
        if (rs.eof())
            return false;
        if (noText)
            *noText = rs.text(u"@pNoStr"_s);
        if (noNext)
            *noNext = long(Val(rs.text(u"@pNoNext"_s)));
        return true;
    } catch (...) {
        ReportError(u"getNoNext"_s);
        return false;
    }
}

bool getXXNo(const QString& noCode, const QString& noBy, long* noNext, QString* noText)
{
    try {
        bool ok = false;
        if (gDialect.NowFunc != u"now()" && gDialect.Kind != u"SQLITE") {
            ok = getNoNext(noCode, noBy, noNext, noText);
        } else {
            long number = 0;
            ok = getNoMDB(noCode, noBy, &number);
            if (ok) {
                if (noNext)
                    *noNext = number;
                if (noText)
                    *noText = XXNoText(noBy, number);
            }
        }
        if (!ok) {
            const QString message = u"編號程序錯誤-"_s + u"NoCode:"_s + noCode + u"/NoBy:"_s + noBy;
            if (noText)
                *noText = message;
            WriteAPLog(u"BASADODB"_s, u"getXXNo"_s, message);
        }
        return true;
    } catch (...) {
        ReportError(u"basADODB_getXXNo"_s);
        return false;
    }
}
