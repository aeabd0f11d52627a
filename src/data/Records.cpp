#include "data/Records.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a query into *rs (or a local set) and tells whether a record came back.
bool fetch(const QString& sql, platform::Recordset* rs)
{
    platform::Recordset local = gCnn().openRecordset(sql);
    const bool found = !local.eof();
    if (rs)
        *rs = std::move(local);
    return found;
}

QString number(const QVariant& value)
{
    return SqlNum(value);
}

} // namespace

bool DelByRNo(const QString& table, const QVariant& rno)
{
    try {
        if (Val(rno.toString()) < 1)
            return false;
        return gCnn().execute(u"DELETE FROM "_s + table + u" WHERE RNo = "_s + number(rno)) == 1;
    } catch (...) {
        ReportError(u"DelByRNo"_s);
        return false;
    }
}

bool getRec(const QString& table, const QString& condition, platform::Recordset* rs)
{
    try {
        return fetch(u"Select * "_s + u" From "_s + table + u" Where "_s + condition, rs);
    } catch (...) {
        ReportError(u"getRec"_s);
        return false;
    }
}

bool getRecByRNo(const QString& table, const QVariant& rno, platform::Recordset* rs)
{
    try {
        return fetch(u"Select * "_s + u" From "_s + table + u" Where RNo = "_s + number(rno), rs);
    } catch (...) {
        ReportError(u"getRecByRNo"_s);
        return false;
    }
}

bool getRst(const QString& sql, platform::Recordset* rs)
{
    try {
        return fetch(sql, rs);
    } catch (...) {
        ReportError(u"getRst"_s);
        return false;
    }
}

bool QryByKey(const QString& table, const QString& column, const QString& value, platform::Recordset* rs)
{
    try {
        // The key is numeric: only its numeric value reaches the statement.
        return fetch(u"SELECT * from "_s + table + u" WHERE "_s + column + u" = "_s + SqlNum(value), rs);
    } catch (...) {
        ReportError(u"QryByKey"_s);
        return false;
    }
}

bool QryByKeyText(const QString& table, const QString& column, const QString& text, platform::Recordset* rs)
{
    try {
        return fetch(u"SELECT * from "_s + table + u" WHERE "_s + column + u" = "_s + SqlStrClean(text), rs);
    } catch (...) {
        ReportError(u"QryByKeyText"_s);
        return false;
    }
}

bool DelByKey(const QString& table, const QString& column, const QString& text)
{
    try {
        gCnn().execute(u"DELETE From "_s + table + u" WHERE "_s + column + u" = "_s + SqlStr(text));
        return true;
    } catch (...) {
        ReportError(u"DelByKey"_s);
        return false;
    }
}

bool DelByPKey(const QString& table, const QString& column, const QString& text, platform::Connection* connection)
{
    try {
        // Apostrophes are doubled here too, so the text can never end the literal.
        QString escaped = text;
        escaped.replace(u'\'', u"''"_s);
        platform::Connection& cnn = connection ? *connection : gCnn();
        cnn.execute(u"DELETE FROM "_s + table + u" WHERE "_s + column + u" = '"_s + escaped + u"' "_s);
        return true;
    } catch (...) {
        ReportError(u"DelByPKey"_s);
        return false;
    }
}

bool DelTable(const QString& table, const QString& condition, platform::Connection* connection)
{
    try {
        QString sql = u"DELETE From "_s + table;
        if (!condition.isEmpty())
            sql += u" WHERE "_s + condition;
        platform::Connection& cnn = connection ? *connection : gCnn();
        cnn.execute(sql);
        return true;
    } catch (...) {
        ReportError(u"DelTable"_s);
        return false;
    }
}

long GetRecCount(const QString& sql)
{
    try {
        platform::Recordset rs = gCnn().openRecordset(sql);
        long count = 0;
        for (; !rs.eof(); rs.moveNext())
            ++count;
        return count;
    } catch (...) {
        ReportError(u"basADODB_GetRecCount"_s);
        return 0;
    }
}

long GetNextRNo(const QString& table)
{
    try {
        gSQL = u"Select Max(RNo) + 1 NewRNo From "_s + table;
        platform::Recordset rs = gCnn().openRecordset(gSQL);
        return rs.eof() ? 0 : long(Val(rs.text(u"NewRNo"_s)));
    } catch (...) {
        return 0;
    }
}

QString FieldDscp(const QVariant& value)
{
    try {
        return platform::variantText(value);
    } catch (...) {
        ReportError(u"basADODB_FieldDscp"_s);
        return {};
    }
}
