/*
 * Keeps a per-supplier change history in the SuppHist table. CheckTable_SuppHist creates the table
 * in the connection's dialect on first use. RowTexts snapshots a row's fields as text,
 * ChangedFields pairs two snapshots field by field, and WriteSuppHist inserts one history row per
 * difference, stamped with the user, station and database time. SuppHistListSql and
 * RecentSBankChangesSql read it back: one a supplier's full history, the other the SBank rows
 * whose bank fields changed in the last 30 days.
 */
#include "data/ChangeHistory.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "platform/Database.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

// The bank account's fields whose change a remittance must not miss: the
// bank (its code carries the branch), its name and the account number.
constexpr const char16_t* WatchedBankFields = u"'BankKey', 'BankName', 'BankNo'";

} // namespace

QString CreateSuppHistSql(const QString& kind)
{
    // Only PG_SQL and SQLITE are matched; any other kind gets the IDENTITY form below.
    if (kind == u"PG_SQL")
        return u"CREATE TABLE SuppHist ( RNo serial PRIMARY KEY , TableName varchar(30) DEFAULT '' ,"
               " RecNo integer NULL , SuppNo text DEFAULT '' , FieldName varchar(30) DEFAULT '' ,"
               " OldValue text DEFAULT '' , NewValue text DEFAULT '' , UserID text DEFAULT '' ,"
               " Station text DEFAULT '' , LogDate timestamp(0) NULL )"_s;
    if (kind == u"SQLITE")
        return u"CREATE TABLE SuppHist ( RNo INTEGER PRIMARY KEY AUTOINCREMENT ,"
               " TableName NVARCHAR(30) DEFAULT '' , RecNo INTEGER NULL , SuppNo NVARCHAR(30) DEFAULT '' ,"
               " FieldName NVARCHAR(30) DEFAULT '' , OldValue TEXT DEFAULT '' ,"
               " NewValue TEXT DEFAULT '' , UserID NVARCHAR(30) DEFAULT '' ,"
               " Station NVARCHAR(60) DEFAULT '' , LogDate DATETIME NULL )"_s;
    return u"CREATE TABLE SuppHist ( RNo int IDENTITY (1, 1) NOT NULL PRIMARY KEY ,"
           " TableName nvarchar (30) NULL , RecNo int NULL , SuppNo nvarchar (30) NULL ,"
           " FieldName nvarchar (30) NULL , OldValue nvarchar (max) NULL , NewValue nvarchar (max) NULL ,"
           " UserID nvarchar (30) NULL , Station nvarchar (60) NULL , LogDate datetime NULL )"_s;
}

bool CheckTable_SuppHist(platform::Connection& connection)
{
    const auto there = [&] {
        try {
            // WHERE 1 <> 1 returns no rows, so this only tests that the table and its RNo column
            // can be queried; any error counts as absent.
            connection.openRecordset(u"SELECT RNo FROM SuppHist WHERE 1 <> 1"_s).close();
            return true;
        } catch (...) {
            return false;
        }
    };
    if (there())
        return true;
    try {
        connection.execute(CreateSuppHistSql(gDialect.Kind));
    } catch (...) {
        // Another workstation may have created it a moment ago.
        if (there())
            return true;
        // Reached only when creation failed and the table is still not there.
        LogError(u"CheckTable_SuppHist"_s);
        return false;
    }
    // The table works without its indexes.
    for (const QString& sql : {u"CREATE INDEX idx_SuppHist_SuppNo ON SuppHist (SuppNo, LogDate)"_s,
             u"CREATE INDEX idx_SuppHist_RecNo ON SuppHist (TableName, RecNo)"_s}) {
        // Each index failure is ignored, so an existing index or a refused CREATE INDEX leaves the
        // result true.
        try {
            connection.execute(sql);
        } catch (...) { }
    }
    return true;
}

QStringList RowTexts(
    platform::Connection& connection, const QString& table, const QStringList& fields, const QVariant& rno)
{
    platform::Recordset rs = connection.openRecordset(
        u"SELECT "_s + fields.join(u", "_s) + u" FROM "_s + table + u" WHERE RNo = "_s + SqlNum(rno));
    QStringList texts;
    // No row gives an empty list rather than a list of empties; ChangedFields reads both alike
    // through value().
    if (rs.eof())
        return texts;
    for (int i = 0; i < fields.size(); ++i)
        texts.append(rs.text(i));
    return texts;
}

QList<ChangedField> ChangedFields(
    const QStringList& fields, const QStringList& before, const QStringList& after)
{
    QList<ChangedField> changes;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // value(i) gives an empty string past the end, so a shorter snapshot compares as blanks:
        // an empty before against ["A",""] gives one change, from empty to A.
        const QString old = before.value(i);
        const QString now = after.value(i);
        if (old != now)
            changes.append({fields[i], old, now});
    }
    return changes;
}

void WriteSuppHist(platform::Connection& connection, const QString& table, const QVariant& recNo,
    const QString& suppNo, const QList<ChangedField>& changes)
{
    // The time comes from the dialect's NowFunc text spliced into the SQL, while the other eight
    // values are bound as parameters.
    const QString sql = u"INSERT INTO SuppHist ( TableName, RecNo, SuppNo, FieldName, OldValue, NewValue,"
                        " UserID, Station, LogDate ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, "_s
        + gDialect.NowFunc + u" )"_s;
    for (const ChangedField& change : changes) {
        connection.execute(sql,
            {table, recNo.toLongLong(), suppNo.trimmed(), change.field, change.before, change.after,
                gUser.UserID, gUser.Station});
    }
}

QString SuppHistListSql(const QString& suppNo, const QVariant& rno)
{
    // SUPP entries for rno are listed whatever SuppNo they carry, newest first, with RNo breaking
    // ties between equal times.
    return u"SELECT LogDate, TableName, RecNo, SuppNo, FieldName, OldValue, NewValue, UserID, Station"
           " FROM SuppHist WHERE SuppNo = "_s
        + SqlStr(suppNo) + u" OR ( TableName = 'SUPP' AND RecNo = "_s + SqlNum(rno)
        + u" ) ORDER BY LogDate DESC, RNo DESC"_s;
}

QStringList SuppHistCaptions()
{
    return {u"異動時間"_s, u"資料表"_s, u"紀錄序號"_s, u"廠商編號"_s, u"欄位"_s, u"原內容"_s, u"新內容"_s,
        u"異動人員"_s, u"工作站"_s};
}

QString RecentSBankChangesSql(const QString& kind)
{
    QString cutoff;
    // For SQLite the cutoff is local time as text in the Y/m/d H:M:S form; the other two dialects
    // compute it as a timestamp.
    if (kind == u"PG_SQL")
        cutoff = u"CAST(now() AS timestamp) - interval '30 days'"_s;
    else if (kind == u"SQLITE")
        cutoff = u"strftime('%Y/%m/%d %H:%M:%S','now','localtime','-30 days')"_s;
    else
        cutoff = u"DATEADD(day, -30, getdate())"_s;
    // The result has one row per SBank record with a watched-field change inside the window,
    // carrying that record's latest change time.
    return u"SELECT RecNo, max(LogDate) AS LastChange FROM SuppHist WHERE TableName = 'SBank'"
           " AND FieldName IN ("_s
        + QString::fromUtf16(WatchedBankFields) + u") AND LogDate >= "_s + cutoff + u" GROUP BY RecNo"_s;
}
