/*
 * The SUPP supplier table in storage. The list query and the insert and update statements are
 * built from SuppColumns. At start-up, UpdateDB brings older schemas up to date. Transactional
 * add, update, delete and renumber paths write the rows. Before its transaction opens, each write
 * probes whether SuppNameKey and the history table exist (suppKeeping). Inside the transaction it
 * then writes the row, refreshes the name key and records the change in the history. Schema steps
 * each run in their own transaction through ApplySchemaChange, so one failure leaves the next to
 * run. Deletion and renumbering can compare an impact the user confirmed with a fresh count, and
 * return ImpactChanged instead of writing.
 */
#include "supplier/fdSUPP.h"

#include "app/ErrorReport.h"
#include "data/ChangeHistory.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "data/TableStore.h"
#include "platform/Interaction.h"
#include "util/SqlText.h"

#include <optional>

using namespace Qt::StringLiterals;

// Built once, at static initialisation, from every column's select piece followed by " From SUPP".
const QString SuppBaseSQL = ListQueryOf(SuppColumns, TableText(SuppBaseTail));

QStringList SuppCaptions()
{
    return CaptionsOf(SuppColumns);
}

QString SuppFormatString()
{
    // The grid captions in column order, joined with '|' to form the grid's format string.
    return SuppCaptions().join(u'|');
}

QString AddSuppSql(const SuppRecord& record)
{
    return StoreInsertSql(u"INSERT INTO SUPP ( "_s, StoreColumnsOf(SuppColumns, record));
}

QString UpdSuppSql(const SuppRecord& record)
{
    // The WHERE side uses the record's RNo, so the RNo must already be set.
    return StoreUpdateSql(u"UPDATE SUPP SET "_s, StoreColumnsOf(SuppColumns, record), record[SuppRNo]);
}

bool ADD_SUPP(SuppRecord& record, platform::Connection& connection)
{
    // StoreInsert receives the address of the record's RNo slot along with the statement.
    return StoreInsert(u"ADD_SUPP"_s, AddSuppSql(record), connection, &record[SuppRNo]);
}

bool UPD_SUPP(const SuppRecord& record, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SUPP"_s, UpdSuppSql(record), connection);
}

namespace {

// Probes and changes that some engines refuse run outside any transaction:
// on PostgreSQL a failed statement aborts the transaction around it.
bool runs(platform::Connection& cnn, const QString& sql)
{
    // The recordset is discarded, and any exception, whatever its cause, counts as the statement
    // not running.
    try {
        cnn.openRecordset(sql);
        return true;
    } catch (...) {
        return false;
    }
}

// Old supplier tables lack the payment days.
void addPayCount(platform::Connection& cnn)
{
    // "where 1 <> 1" returns no rows, so success only shows that the column exists, and then
    // nothing changes.
    if (runs(cnn, u"select PayCount from Supp where 1 <> 1 "_s))
        return;
    const bool added = ApplySchemaChange(
        cnn, [](platform::Connection& c) { c.execute(u"ALTER TABLE Supp ADD [PayCount] MONEY null  "_s); });
    // Both outcomes go to the text log.
    WriteLog(added ? u"更新Supp-新增欄位:(PayCount)"_s : u"更新Supp-新增欄位失敗:(PayCount)"_s);
}

// Only SQL Server knows this form; the other engines' schemas declare BNo
// with ten characters already and would refuse it at every start.
void setBNoWidth(platform::Connection& cnn)
{
    // gDialect.Kind, not the connection's backend, decides whether this step runs.
    if (gDialect.Kind != u"MS_SQL")
        return;
    ApplySchemaChange(cnn, [](platform::Connection& c) {
        c.execute(u"ALTER TABLE SUPP ALTER COLUMN BNO Nvarchar(10) null "_s);
    });
}

bool found(platform::Connection& cnn, const QString& sql)
{
    return !cnn.openRecordset(sql).eof();
}

bool hasIndex(platform::Connection& cnn, const QString& name)
{
    // PostgreSQL folds unquoted names to lower case, so the name is lowered for to_regclass, which
    // yields null for an unknown relation. SQLite's sqlite_master is searched with both sides
    // lowered, and any other backend gets the SQLite query.
    const QString sql = cnn.backend() == platform::Backend::PostgreSQL
        ? u"SELECT (to_regclass("_s + SqlStr(name.toLower()) + u") IS NOT NULL)::int"_s
        : QString(u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = "_s
            + SqlStr(name.toLower()));
    return Val(cnn.openRecordset(sql).text(0)) > 0;
}

bool hasSuppNoKey(platform::Connection& cnn)
{
    // The index is created as ux_SUPP_SuppNo; hasIndex lowers names, so the spelling here matches
    // it.
    return hasIndex(cnn, u"ux_supp_suppno"_s);
}

// Older databases let two workstations save one supplier number twice.
// Which of two rows is the right one is for a person to decide: duplicates
// are reported and the key waits, nothing is merged.
void addSuppNoKey(platform::Connection& cnn)
{
    // Only SQLite and PostgreSQL get the key; other engines return at once.
    if (cnn.backend() != platform::Backend::SQLite && cnn.backend() != platform::Backend::PostgreSQL)
        return;
    try {
        if (hasSuppNoKey(cnn))
            return;
        platform::TransactionGuard guard(cnn);
        QStringList numbers;
        platform::Recordset rs
            = cnn.openRecordset(u"SELECT SuppNo, count(*) AS N FROM SUPP WHERE SuppNo IS NOT NULL"
                                " GROUP BY SuppNo HAVING count(*) > 1 ORDER BY SuppNo"_s);
        // Example entry: two rows numbered A01 give "A01(2筆)". Rows with a null SuppNo are not
        // counted.
        for (; !rs.eof(); rs.moveNext())
            numbers.append(rs.text(0) + u'(' + rs.text(1) + u"筆)"_s);
        rs.close();
        // Any duplicate stops the step: it goes to both logs and the index is not created.
        if (!numbers.isEmpty()) {
            const QString list = numbers.join(u", "_s);
            LogError(u"UpdateDB"_s, {platform::ErrDbCommand, u"SUPP 廠商編號重複, 未新增唯一鍵: "_s + list});
            WriteLog(u"更新Supp-新增唯一鍵失敗:(SuppNo) 重複: "_s + list);
            return;
        }
        cnn.execute(u"CREATE UNIQUE INDEX IF NOT EXISTS ux_SUPP_SuppNo ON SUPP (SuppNo)"_s);
        // The plain index idx_SUPP_SuppNo is dropped only after the unique one exists, in the same
        // transaction.
        cnn.execute(u"DROP INDEX IF EXISTS idx_SUPP_SuppNo"_s);
        guard.commit();
        WriteLog(u"更新Supp-新增唯一鍵:(SuppNo)"_s);
    } catch (...) {
        // A failure anywhere, including the index check, is logged and the step ends without
        // raising, so UpdateDB goes on.
        LogError(u"UpdateDB"_s);
        WriteLog(u"更新Supp-新增唯一鍵失敗:(SuppNo)"_s);
    }
}

// The duplicate check looks suppliers up by business number and by the
// normalised name, which the stores keep beside the name. Rows written
// before, or by other programs of the suite, carry none yet (null): they
// get theirs here, so the check finds them too.
void addNameKey(platform::Connection& cnn)
{
    const bool pg = cnn.backend() == platform::Backend::PostgreSQL;
    if (!pg && cnn.backend() != platform::Backend::SQLite)
        return;
    // The column is added only if the probe fails: PostgreSQL gets text, SQLite NVARCHAR(200).
    if (!runs(cnn, u"select SuppNameKey from SUPP where 1 <> 1 "_s)) {
        const bool added = ApplySchemaChange(cnn, [pg](platform::Connection& c) {
            c.execute(pg ? u"ALTER TABLE SUPP ADD SuppNameKey text NULL"_s
                         : u"ALTER TABLE SUPP ADD SuppNameKey NVARCHAR(200) NULL"_s);
        });
        WriteLog(added ? u"更新Supp-新增欄位:(SuppNameKey)"_s : u"更新Supp-新增欄位失敗:(SuppNameKey)"_s);
        // Without the column there is nothing to fill or index.
        if (!added)
            return;
    }
    ApplySchemaChange(cnn, [](platform::Connection& c) {
        QList<std::pair<QString, QString>> rows;
        // Every row lacking a key is read into memory before the first UPDATE runs.
        for (platform::Recordset rs
             = c.openRecordset(u"SELECT RNo, SuppName FROM SUPP WHERE SuppNameKey IS NULL"_s);
             !rs.eof(); rs.moveNext())
            rows.append({rs.text(0), rs.text(1)});
        for (const auto& [rno, name] : rows)
            c.execute(u"UPDATE SUPP SET SuppNameKey = ? WHERE RNo = "_s + SqlNum(rno), {SuppNameKeyOf(name)});
        for (const auto& [index, column] : {std::pair {u"idx_SUPP_BNo"_s, u"BNo"_s},
                 std::pair {u"idx_SUPP_SuppNameKey"_s, u"SuppNameKey"_s}}) {
            // Indexes on BNo and SuppNameKey serve the duplicate lookup, which matches on either
            // column; each index is created only if hasIndex does not find it.
            if (!hasIndex(c, index))
                c.execute(u"CREATE INDEX "_s + index + u" ON SUPP ("_s + column + u")"_s);
        }
    });
}

// What the writes below keep besides the row, known before their
// transaction begins: a probe that fails inside one would end it on
// PostgreSQL.
struct SuppKeeping
{
    // True when SUPP has the SuppNameKey column.
    bool nameKey = false;
    // True when CheckTable_SuppHist reports the supplier history table present.
    bool history = false;
};

SuppKeeping suppKeeping(platform::Connection& cnn)
{
    // Both probes run here, before any transaction, so a failing one cannot end it.
    return {runs(cnn, u"select SuppNameKey from SUPP where 1 <> 1 "_s), CheckTable_SuppHist(cnn)};
}

void keepNameKey(const SuppKeeping& keeping, const SuppRecord& record, platform::Connection& cnn)
{
    // Only when the column exists: the key is recomputed from the record's name after each insert
    // or update.
    if (keeping.nameKey)
        cnn.execute(u"UPDATE SUPP SET SuppNameKey = ? WHERE RNo = "_s + SqlNum(record[SuppRNo]),
            {SuppNameKeyOf(record[SuppSuppName].toString())});
}

// The row's change into the history: before and after as stored.
void keepHistory(const SuppKeeping& keeping, const QStringList& before, const QVariant& rno,
    const QString& number, platform::Connection& cnn)
{
    if (!keeping.history)
        return;
    // "After" is read back from the database, so the history shows stored values rather than the
    // record as passed; an insert passes an empty "before" list.
    const QStringList fields = SuppHistFields();
    const QStringList after = RowTexts(cnn, u"SUPP"_s, fields, rno);
    WriteSuppHist(cnn, u"SUPP"_s, rno, number, ChangedFields(fields, before, after));
}

// Raised again with the table it was working on named.
[[noreturn]] void raiseNamingTable(const QString& table)
{
    const platform::AppError error = platform::currentError();
    // The error number is kept; only the description gains the table, e.g. "資料表 SIN: " in front.
    platform::raise(error.number, u"資料表 "_s + table + u": "_s + error.description);
}

// Another row holds the number: the key refused the statement.
QString numberTakenElsewhere(const QString& number, const QVariant& rno, platform::Connection& cnn)
{
    // The number is trimmed and the row itself is excluded by RNo. An empty string means no other
    // row holds the number.
    const bool taken = found(cnn,
        u"SELECT RNo FROM SUPP WHERE SuppNo = "_s + SqlStr(number.trimmed()) + u" AND RNo <> "_s
            + SqlNum(rno.toString()));
    return taken ? u"廠商編號重覆,請檢查錯誤"_s : QString();
}

} // namespace

bool ApplySchemaChange(
    platform::Connection& connection, const std::function<void(platform::Connection&)>& change)
{
    // Commits only if the change returns normally; any exception is logged under "UpdateDB" and
    // yields false.
    return Logged(u"UpdateDB"_s, false, [&] {
        platform::TransactionGuard transaction(connection);
        change(connection);
        transaction.commit();
        return true;
    });
}

// Each step stands on its own: one that fails leaves the next to run.
void UpdateDB()
{
    // Order: PayCount, BNo width, the unique SuppNo key, the name key, the history table, then the
    // xxNO update.
    platform::Connection& cnn = gCnn();
    addPayCount(cnn);
    setBNoWidth(cnn);
    addSuppNoKey(cnn);
    addNameKey(cnn);
    CheckTable_SuppHist(cnn);
    UpdateDB_xxNO();
}

QStringList SuppHistFields()
{
    QStringList fields;
    for (const SuppColumn& c : SuppColumns) {
        // Columns with order -1 (RNo, FileDate, UpdDate) and the two user IDs are left out,
        // leaving 28 names spelt as stored (TEL, AreaId).
        if (c.order >= 0 && c.field != SuppUserID && c.field != SuppUpdUserID)
            fields.append(TableText(c.name));
    }
    return fields;
}

bool SuppNoTaken(const QString& number, platform::Connection& connection)
{
    // Exact match on the number as given, with no trimming; the ORDER BY does not change the
    // yes-or-no result.
    return found(connection,
        u"Select SuppNo From Supp "_s + u" WHERE SuppNo = "_s + SqlStr(number) + u" ORDER BY Suppno "_s);
}

bool FindSupp(const QString& number, QString* name, platform::Connection& connection)
{
    platform::Recordset rs
        = connection.openRecordset(u"Select * From Supp Where SuppNo = "_s + SqlStr(number));
    if (rs.eof())
        return false;
    // The name is filled only when a pointer is given; nullptr just tests existence.
    if (name)
        *name = rs.text(u"SuppName"_s);
    return true;
}

QString SuppNameOf(const QString& number, platform::Connection& connection)
{
    platform::Recordset rs
        = connection.openRecordset(u"Select SuppName From Supp "_s + u" Where SuppNO = "_s + SqlStr(number));
    // Empty when no supplier has the number.
    return rs.eof() ? QString() : rs.text(u"SuppName"_s);
}

bool PayTypeDscp(const QString& code, QString* dscp, platform::Connection& connection)
{
    // Payment-type descriptions live in xxCODE under CodeType 'PayType'.
    platform::Recordset rs = connection.openRecordset(
        u"Select * FROM xxCODE"_s + u" WHERE CodeType = 'PayType'"_s + u"   AND Code = "_s + SqlStr(code));
    if (rs.eof())
        return false;
    if (dscp)
        *dscp = rs.text(u"Dscp"_s);
    return true;
}

SuppUse SuppInUse(const QString& number, platform::Connection& connection)
{
    const QString where = u" Where SUPPNo = "_s + SqlStr(number);
    // SIN is asked first, so a supplier with both purchases and quotations reports Purchases.
    if (found(connection, u"Select * from SIN "_s + where))
        return SuppUse::Purchases;
    if (found(connection, u"Select * from SUPP_PO "_s + where))
        return SuppUse::Quotations;
    return SuppUse::None;
}

RenumberResult RenumberSupp(const QString& oldNo, const QString& newNo, platform::Connection& connection,
    const SuppImpact* confirmed, SuppImpact* found)
{
    // Both numbers are trimmed before any check or statement; an empty one returns before the
    // database is touched.
    const QString from = oldNo.trimmed();
    const QString to = newNo.trimmed();
    if (from.isEmpty())
        return RenumberResult::NoOldNumber;
    if (to.isEmpty())
        return RenumberResult::NoNewNumber;

    // Probed before the transaction opens, as the writes below require.
    const SuppKeeping keeping = suppKeeping(connection);
    const QString where = u" WHERE SuppNo = "_s + SqlStr(from);
    // Held in an optional so the catch can end the transaction before querying again.
    std::optional<platform::TransactionGuard> transaction(std::in_place, connection);
    try {
        // Also refuses a new number equal to the old one.
        if (FindSupp(to, nullptr, connection))
            return RenumberResult::NewNumberOnFile;
        // With a confirmed impact, the counts are taken again inside the transaction. Any
        // difference returns ImpactChanged, with the new counts in found when given, and nothing
        // is written.
        if (confirmed) {
            const SuppImpact now = RenumberImpact(from, connection);
            if (now != *confirmed) {
                if (found)
                    *found = now;
                return RenumberResult::ImpactChanged;
            }
        }
        // These tables, with SLIP_I below, are exactly those flagged renumbered in CarryingTables;
        // SUPP_PO keeps the old number.
        for (const auto& [table, piece] : {std::pair {u"SUPP"_s, u"UPDATE Supp Set SuppNo = "_s},
                 std::pair {u"SIN"_s, u"UPDATE SIN Set SuppNo = "_s},
                 std::pair {u"SOUT"_s, u"UPDATE SOUT Set SuppNo = "_s},
                 std::pair {u"Supp_S"_s, u"UPDATE Supp_S Set SuppNo = "_s},
                 std::pair {u"SIN_T"_s, u"UPDATE SIN_T Set SuppNo = "_s},
                 std::pair {u"BANK_I"_s, u"UPDATE BANK_I Set SuppNo = "_s},
                 std::pair {u"SBANK"_s, u"UPDATE SBANK  Set SuppNo = "_s}}) {
            try {
                // Each statement has its own catch, so the raised error names the table that
                // failed.
                connection.execute(piece + SqlStr(to) + where);
            } catch (...) {
                raiseNamingTable(table);
            }
        }
        // Voucher lines carry the supplier as "S" + number.
        try {
            // Example: renumbering A01 to B02 turns SubNo SA01 into SB02 where SubID is 'S'.
            connection.execute(u"UPDATE SLIP_I Set SubNo = "_s + SqlStr(QString(u"S"_s + to))
                + u" WHERE SubNO = "_s + SqlStr(QString(u"S"_s + from)) + u"   And SubID = 'S' "_s);
        } catch (...) {
            raiseNamingTable(u"SLIP_I"_s);
        }
        // One history entry goes in per row now holding the new number, recording only the SuppNo
        // change from old to new.
        if (keeping.history) {
            QStringList renumbered;
            for (platform::Recordset rs
                 = connection.openRecordset(u"SELECT RNo FROM SUPP WHERE SuppNo = "_s + SqlStr(to));
                 !rs.eof(); rs.moveNext())
                renumbered.append(rs.text(0));
            for (const QString& rno : renumbered)
                WriteSuppHist(connection, u"SUPP"_s, rno, to, {{u"SuppNo"_s, from, to}});
        }
        transaction->commit();
        return RenumberResult::Done;
    } catch (...) {
        // Rolled back before the caller shows anything. The key refuses a
        // number that another workstation gave at the same time.
        const platform::AppError error = platform::currentError();
        transaction.reset();
        // If the new number now exists, the failure is reported as NewNumberOnFile. A failing
        // lookup counts as false, and the original error is rethrown.
        if (Logged(u"RenumberSupp"_s, false, [&] { return FindSupp(to, nullptr, connection); }))
            return RenumberResult::NewNumberOnFile;
        throw error;
    }
}

DeleteResult DeleteSuppTrans(const QVariant& rno, const QString& number, platform::Connection& connection,
    const SuppImpact* confirmed, SuppImpact* found)
{
    const SuppKeeping keeping = suppKeeping(connection);
    platform::TransactionGuard transaction(connection);
    if (confirmed) {
        // A difference returns ImpactChanged, with the new counts in found when given, and nothing
        // is deleted.
        const SuppImpact now = RecountImpact(*confirmed, number, connection);
        if (now != *confirmed) {
            if (found)
                *found = now;
            return DeleteResult::ImpactChanged;
        }
    }
    // The row is read before the delete, so the history can show what was removed.
    const QStringList before = RowTexts(connection, u"SUPP"_s, SuppHistFields(), rno);
    // Any affected-row count other than one returns NotFound without committing. Only the SUPP row
    // is deleted; other tables keep their rows.
    if (connection.execute(u"DELETE FROM "_s + u"supp"_s + u" WHERE RNo = "_s + SqlNum(rno)) != 1)
        return DeleteResult::NotFound;
    keepHistory(keeping, before, rno, number, connection);
    transaction.commit();
    return DeleteResult::Done;
}

bool AddSuppTrans(SuppRecord& record, platform::Connection& connection)
{
    // BNo is stored with half-width digits, the same form the duplicate lookup compares.
    record[SuppBNo] = BNoHalfWidth(record[SuppBNo].toString());
    const SuppKeeping keeping = suppKeeping(connection);
    QVariant rno;
    const bool saved = SaveInTransaction(
        u"ADD_SUPP"_s, connection,
        [&] {
            rno = ExecuteInsert(AddSuppSql(record), connection);
            // A copy carrying the new RNo feeds the name key; the caller's record gets the RNo
            // only after the save succeeds.
            SuppRecord added = record;
            added[SuppRNo] = rno;
            keepNameKey(keeping, added, connection);
            keepHistory(keeping, {}, rno, record[SuppSuppNo].toString(), connection);
            return QString();
        },
        [&] { return numberTakenElsewhere(record[SuppSuppNo].toString(), 0, connection); });
    if (saved)
        record[SuppRNo] = rno;
    return saved;
}

bool UpdSuppTrans(const SuppRecord& record, platform::Connection& connection)
{
    // The record's own number serves as the listed one.
    return UpdSuppTrans(record, record[SuppSuppNo].toString(), connection);
}

bool UpdSuppTrans(const SuppRecord& given, const QString& listedNo, platform::Connection& connection)
{
    // Copied so BNo can be converted without touching the caller's record.
    SuppRecord record = given;
    record[SuppBNo] = BNoHalfWidth(record[SuppBNo].toString());
    const SuppKeeping keeping = suppKeeping(connection);
    return SaveInTransaction(
        u"UPD_SUPP"_s, connection,
        [&] {
            // A renumbering or deletion elsewhere since the row was listed:
            // writing it back would part the supplier from its bank rows.
            QString sql = u"SELECT SuppNo FROM SUPP WHERE RNo = "_s + SqlNum(record[SuppRNo].toString());
            // On PostgreSQL the row stays locked until the transaction ends, so a renumbering
            // cannot slip in between this check and the update.
            if (connection.backend() == platform::Backend::PostgreSQL)
                sql += u" FOR UPDATE"_s;
            platform::Recordset rs = connection.openRecordset(sql);
            // Numbers compare trimmed, so a listed "A01" and a stored "A01 " match. A missing row
            // or a different number returns the message, and nothing is written.
            if (rs.eof() || rs.text(0).trimmed() != listedNo.trimmed())
                return u"廠商資料已被其他使用者修改編號或刪除,請重新查詢"_s;
            // The recordset is closed before the next statements run on the connection.
            rs.close();
            const QStringList before = RowTexts(connection, u"SUPP"_s, SuppHistFields(), record[SuppRNo]);
            connection.execute(UpdSuppSql(record));
            keepNameKey(keeping, record, connection);
            keepHistory(keeping, before, record[SuppRNo], record[SuppSuppNo].toString(), connection);
            return QString();
        },
        [&] { return numberTakenElsewhere(record[SuppSuppNo].toString(), record[SuppRNo], connection); });
}
