/*
 * Runs small ready-made SELECT and DELETE statements built from a table name, a key column and a
 * value, on the shared connection from gCnn() or, for two of the deletes, on a connection the
 * caller passes. Most functions hand their body to Reported with an operation name and the value
 * to give on failure: false, 0 or empty text. The queries go through fetch, which says whether a
 * row came back and can hand the open recordset to the caller. Numeric keys pass through SqlNum,
 * and texts pass through SqlStr, SqlStrClean or local apostrophe doubling.
 */
#include "data/Records.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a query into *rs (or a local set) and tells whether a record came back.
bool fetch(const QString& sql, platform::Recordset* rs)
{
    // The result is opened into a local first, so the caller's *rs is replaced only once the query
    // has succeeded.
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
    return Reported(u"DelByRNo"_s, false, [&] {
        // Numbers such as 0 or -3 return false before any SQL is sent.
        if (Val(rno.toString()) < 1)
            return false;
        // A key that matches no row gives a count of 0 and so false.
        return gCnn().execute(u"DELETE FROM "_s + table + u" WHERE RNo = "_s + number(rno)) == 1;
    });
}

bool getRec(const QString& table, const QString& condition, platform::Recordset* rs)
{
    // The condition is pasted in as it stands, so the caller must quote any values in it.
    return Reported(u"getRec"_s, false,
        [&] { return fetch(u"Select * "_s + u" From "_s + table + u" Where "_s + condition, rs); });
}

bool getRecByRNo(const QString& table, const QVariant& rno, platform::Recordset* rs)
{
    return Reported(u"getRecByRNo"_s, false,
        [&] { return fetch(u"Select * "_s + u" From "_s + table + u" Where RNo = "_s + number(rno), rs); });
}

bool getRst(const QString& sql, platform::Recordset* rs)
{
    return Reported(u"getRst"_s, false, [&] { return fetch(sql, rs); });
}

bool QryByKey(const QString& table, const QString& column, const QString& value, platform::Recordset* rs)
{
    return Reported(u"QryByKey"_s, false, [&] {
        // The key is numeric: only its numeric value reaches the statement.
        return fetch(u"SELECT * from "_s + table + u" WHERE "_s + column + u" = "_s + SqlNum(value), rs);
    });
}

bool QryByKeyText(const QString& table, const QString& column, const QString& text, platform::Recordset* rs)
{
    return Reported(u"QryByKeyText"_s, false, [&] {
        return fetch(u"SELECT * from "_s + table + u" WHERE "_s + column + u" = "_s + SqlStrClean(text), rs);
    });
}

bool DelByKey(const QString& table, const QString& column, const QString& text)
{
    return Reported(u"DelByKey"_s, false, [&] {
        // True whenever the statement runs, even if no row matched.
        gCnn().execute(u"DELETE From "_s + table + u" WHERE "_s + column + u" = "_s + SqlStr(text));
        return true;
    });
}

bool DelByPKey(
    const QString& table, const QString& column, const QString& text, platform::Connection* connection)
{
    return Reported(u"DelByPKey"_s, false, [&] {
        // Apostrophes are doubled here too, so the text can never end the literal.
        QString escaped = text;
        escaped.replace(u'\'', u"''"_s);
        // A null connection falls back to the shared gCnn().
        platform::Connection& cnn = connection ? *connection : gCnn();
        cnn.execute(u"DELETE FROM "_s + table + u" WHERE "_s + column + u" = '"_s + escaped + u"' "_s);
        return true;
    });
}

bool DelTable(const QString& table, const QString& condition, platform::Connection* connection)
{
    return Reported(u"DelTable"_s, false, [&] {
        QString sql = u"DELETE From "_s + table;
        // An empty condition deletes every row of the table.
        if (!condition.isEmpty())
            sql += u" WHERE "_s + condition;
        platform::Connection& cnn = connection ? *connection : gCnn();
        cnn.execute(sql);
        return true;
    });
}

long GetRecCount(const QString& sql)
{
    return Reported(u"basADODB_GetRecCount"_s, 0, [&] {
        platform::Recordset rs = gCnn().openRecordset(sql);
        long count = 0;
        // Counts by walking the whole result, so the cost grows with the number of rows.
        for (; !rs.eof(); rs.moveNext())
            ++count;
        return count;
    });
}

long GetNextRNo(const QString& table)
{
    // Unreported: 0 already tells the caller that no number came.
    try {
        gSQL = u"Select Max(RNo) + 1 NewRNo From "_s + table;
        platform::Recordset rs = gCnn().openRecordset(gSQL);
        // If the highest RNo is 41, this gives 42, and 0 means no number came back.
        return rs.eof() ? 0 : long(Val(rs.text(u"NewRNo"_s)));
    } catch (...) {
        return 0;
    }
}

QString FieldDscp(const QVariant& value)
{
    return Reported(u"basADODB_FieldDscp"_s, {}, [&] { return platform::variantText(value); });
}
