/*
 * Reads and writes rows of xxPARAM and hands out running numbers from xxNO, always on gCnn and
 * mostly through the shared gSQL text. getXXNo picks the numbering path by dialect. Dialects whose
 * NowFunc is now() use getNoMDB's single upsert on xxNO, as does SQLite; the others call the
 * database procedure getNoNext. UpdateDB_xxNO prepares xxNO for that upsert by adding a unique
 * index on (NoCode, NoBy), but only when no pair appears twice. writeParam serves both the single
 * setter and the transactional list setter.
 */
#include "data/Params.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "platform/Os.h"
#include "util/SqlText.h"

#include <optional>

using namespace Qt::StringLiterals;

bool getParamValue(QStringView paramId, QString* value)
{
    return Logged(u"getParamValue"_s, false, [&] {
        gSQL = u"Select * "_s + u" from xxPARAM"_s + u" WHERE ParamID = "_s + SqlStrClean(paramId.toString());
        // On PostgreSQL the upper-cased ID also matches. When both spellings exist, the first row
        // returned is the one used.
        if (gDialect.Kind == u"PG_SQL")
            gSQL += u" or upper(ParamID) = "_s + SqlStrClean(paramId.toString().toUpper());
        platform::Recordset rs = gCnn().openRecordset(gSQL);
        if (rs.eof())
            return false;
        const QString found = rs.text(u"ParamValue"_s);
        if (value)
            *value = found;
        // A row with an empty value gives false, although *value has then been set to "".
        return !found.isEmpty();
    });
}

namespace {

// Writes one parameter row, changed or added; false when neither took.
bool writeParam(QStringView paramId, const QString& value)
{
    // The update is tried first. Only when it touches no row is a new row inserted, and that
    // insert sets FileDate but not UpdDate.
    gSQL = u"Update xxPARAM "_s + u" Set ParamValue = "_s + SqlStr(value) + u" , UpdDate = "_s
        + gDialect.NowFunc + u" WHERE ParamID = "_s + SqlStr(paramId.toString());
    if (gDialect.Kind == u"PG_SQL")
        gSQL += u" or upper(ParamID) = "_s + SqlStrClean(paramId.toString().toUpper());
    if (gCnn().execute(gSQL) > 0)
        return true;
    gSQL = u"INSERT INTO xxPARAM (ParamID, ParamValue, FileDate) "_s + u" VALUES ( "_s
        + SqlStrClean(paramId.toString()) + u" , "_s + SqlStrClean(value) + u" , "_s + gDialect.NowFunc
        + u')';
    return gCnn().execute(gSQL) > 0;
}

} // namespace

bool SetParamValue(QStringView paramId, const QString& value)
{
    return Reported(u"SetParamValue"_s, false, [&] { return writeParam(paramId, value); });
}

bool SetParamValues(const QList<std::pair<QString, QString>>& values)
{
    return Reported(u"SetParamValue"_s, false, [&] {
        // Each value is written in turn. A failed one raises before commit, so none of the list is
        // committed by this call.
        platform::TransactionGuard guard(gCnn());
        for (const auto& [paramId, value] : values) {
            if (!writeParam(paramId, value))
                platform::raise(platform::ErrDbCommand, u"xxPARAM: "_s + paramId + u" 未能存檔"_s);
        }
        guard.commit();
        return true;
    });
}

// Unlike getParamValue, there is no upper-case match on PostgreSQL. A missing row and a failure
// both give an empty text.
QString ParamValue(QStringView paramId)
{
    return Reported(u"ParamValue"_s, {}, [&] {
        platform::Recordset rs = gCnn().openRecordset(
            u"Select * "_s + u" from xxPARAM"_s + u" WHERE ParamID = "_s + SqlStrClean(paramId.toString()));
        return rs.eof() ? QString() : rs.text(u"ParamValue"_s);
    });
}

QString XXNoText(const QString& noBy, long number)
{
    // "A" with 7 gives A-007. With 1234 it gives A1234, and with 12345 it gives A12345.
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
        // One statement takes the number. The key on (NoCode, NoBy) makes a
        // second workstation starting the same series wait for the first and
        // then count on from its row instead of adding another.
        const QString clock = QuotDate(platform::now());
        // The stored NoNext stays one above the number handed out. A new series stores 2 and hands
        // out 1. A stored 5 becomes 6 and hands out 5, and a NULL becomes 1 and hands out 0.
        const QString sql = u"INSERT INTO xxNO (NoCode, NoBy, NoNext, FileDate, UpdDate) VALUES ("_s
            + SqlStr(noCode) + u", "_s + SqlStr(noBy) + u", 2, "_s + clock + u", "_s + clock + u')'
            + u" ON CONFLICT (NoCode, NoBy) DO UPDATE SET NoNext = COALESCE(xxNO.NoNext, 0) + 1, UpdDate = "_s
            + clock + u" RETURNING NoNext"_s;
        // A caller's open transaction takes the number in with its own writes;
        // otherwise the commit is checked before the number is handed out.
        std::optional<platform::TransactionGuard> guard;
        // The guard exists only for a call made outside a transaction. Inside one, the caller's
        // commit or rollback decides the number's fate.
        if (!cnn.inTransaction())
            guard.emplace(cnn);
        platform::Recordset rs = cnn.openRecordset(sql);
        if (rs.eof())
            platform::raise(platform::ErrDbCommand, u"No running number returned"_s);
        // Val reads the returned text, and the subtraction undoes the one-ahead storage.
        const long number = long(Val(rs.text(0))) - 1;
        rs.close();
        if (guard)
            guard->commit();
        if (noNext)
            *noNext = number;
        return true;
    });
}

bool getNoNext(const QString& noCode, const QString& noBy, long* noNext, QString* noText)
{
    return Reported(u"getNoNext"_s, false, [&] {
        // The database procedure of the server editions.
        QString call = u"EXEC getNoNext "_s + SqlStr(noCode) + u", "_s + SqlStr(noBy);
        // The procedure's result row carries the formatted number and the counter in the columns
        // @pNoStr and @pNoNext.
        platform::Recordset rs = gCnn().openRecordset(call);
        if (rs.eof())
            return false;
        if (noText)
            *noText = rs.text(u"@pNoStr"_s);
        if (noNext)
            *noNext = long(Val(rs.text(u"@pNoNext"_s)));
        return true;
    });
}

bool getXXNo(const QString& noCode, const QString& noBy, long* noNext, QString* noText)
{
    return Reported(u"basADODB_getXXNo"_s, false, [&] {
        bool ok = false;
        // SQL Server, Oracle and SQL_DB use the procedure. ACCESS, PG_SQL and SQLITE take the xxNO
        // upsert.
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
        // A failure writes its message into noText and xxAPLOG. The result below is true either
        // way, so callers see a failure only through noText.
        if (!ok) {
            const QString message = u"編號程序錯誤-"_s + u"NoCode:"_s + noCode + u"/NoBy:"_s + noBy;
            if (noText)
                *noText = message;
            WriteAPLog(u"BASADODB"_s, u"getXXNo"_s, message);
        }
        return true;
    });
}

namespace {

struct XXNoSchema
{
    bool table = false;
    bool key = false;
};

XXNoSchema xxNoSchema(platform::Connection& cnn)
{
    // Only SQLite and PostgreSQL reach this point. The names are compared in lower case, which
    // matches how PostgreSQL folds unquoted names.
    const QString sql = cnn.backend() == platform::Backend::PostgreSQL
        ? u"SELECT (to_regclass('xxno') IS NOT NULL)::int AS HasTable,"
          " (to_regclass('ux_xxno_codeby') IS NOT NULL)::int AS HasKey"_s
        : u"SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'xxno') AS "
          u"HasTable,"
          " (SELECT count(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = 'ux_xxno_codeby') AS HasKey"_s;
    platform::Recordset rs = cnn.openRecordset(sql);
    return {Val(rs.text(0)) > 0, Val(rs.text(1)) > 0};
}

} // namespace

bool UpdateDB_xxNO()
{
    platform::Connection& cnn = gCnn();
    try {
        // Server editions number through their own procedure.
        if (cnn.backend() != platform::Backend::SQLite && cnn.backend() != platform::Backend::PostgreSQL)
            return false;
        const XXNoSchema schema = xxNoSchema(cnn);
        if (!schema.table)
            return false;
        // An index already in place returns true at once, so repeated calls do no work.
        if (schema.key)
            return true;

        platform::TransactionGuard guard(cnn);
        QStringList pairs;
        platform::Recordset rs = cnn.openRecordset(
            u"SELECT NoCode, NoBy, count(*) AS N FROM xxNO WHERE NoCode IS NOT NULL AND NoBy IS NOT NULL"
            " GROUP BY NoCode, NoBy HAVING count(*) > 1 ORDER BY NoCode, NoBy"_s);
        // Each duplicate pair becomes text like NoCode:X/NoBy:Y(2筆) for the log.
        for (; !rs.eof(); rs.moveNext())
            pairs.append(u"NoCode:"_s + rs.text(0) + u"/NoBy:"_s + rs.text(1) + u'(' + rs.text(2) + u"筆)"_s);
        rs.close();
        if (!pairs.isEmpty()) {
            // Which row of a pair holds the right next number is for a person
            // to decide; until the key is in place getNoMDB refuses to number
            // rather than hand out a number twice.
            const QString list = pairs.join(u", "_s);
            LogError(u"UpdateDB_xxNO"_s, {platform::ErrDbCommand, u"xxNO 編號重複, 未新增唯一鍵: "_s + list});
            WriteLog(u"更新xxNO-新增唯一鍵失敗:(NoCode, NoBy) 重複: "_s + list);
            return false;
        }
        // The new unique index and the removal of the old one are committed together.
        cnn.execute(u"CREATE UNIQUE INDEX IF NOT EXISTS ux_xxNO_CodeBy ON xxNO (NoCode, NoBy)"_s);
        cnn.execute(u"DROP INDEX IF EXISTS idx_xxNO_CodeBy"_s);
        guard.commit();
        WriteLog(u"更新xxNO-新增唯一鍵:(NoCode, NoBy)"_s);
        return true;
    } catch (...) {
        // Besides the error file, the log keeps the outcome of every schema step.
        LogError(u"UpdateDB_xxNO"_s);
        WriteLog(u"更新xxNO-新增唯一鍵失敗:(NoCode, NoBy)"_s);
        return false;
    }
}
