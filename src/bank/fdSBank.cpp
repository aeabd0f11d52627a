/*
 * Builds the SBank insert and update statements and runs them either singly or as one transaction
 * for a supplier's save. SaveSBankTrans first re-checks the supplier with SuppOnFile, then applies
 * each SBankChange in list order. Around each statement it reads the row's texts before and after,
 * so the history table receives only the fields that differ. SBankHistFields fixes which columns
 * those reads cover, and SBankListSql is the query the account window loads its grid from.
 */
#include "bank/fdSBank.h"

#include "data/ChangeHistory.h"
#include "data/Connection.h"
#include "data/TableStore.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

QString AddSBankSql(const SBankRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO SBank ( "_s, StoreColumnsOf(SBankColumns, rec));
}

QString UpdSBankSql(const SBankRecord& rec)
{
    return StoreUpdateSql(u"UPDATE SBank SET "_s, StoreColumnsOf(SBankColumns, rec), rec.RNo);
}

bool ADD_SBank(SBankRecord& rec, platform::Connection& connection)
{
    return StoreInsert(u"ADD_SBank"_s, AddSBankSql(rec), connection, &rec.RNo);
}

bool UPD_SBank(SBankRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SBank"_s, UpdSBankSql(rec), connection);
}

bool SuppOnFile(const QString& suppNo, platform::Connection& connection, bool holdUntilCommit)
{
    QString sql = u"SELECT SuppNo FROM SUPP WHERE SuppNo = "_s + SqlStr(suppNo.trimmed());
    // FOR SHARE is appended only when asked and only on PostgreSQL; every other backend gets the
    // plain select.
    if (holdUntilCommit && connection.backend() == platform::Backend::PostgreSQL)
        sql += u" FOR SHARE"_s;
    return !connection.openRecordset(sql).eof();
}

QStringList SBankHistFields()
{
    QStringList fields;
    for (const RecordColumn<SBankRecord>& c : SBankColumns) {
        // Only columns with a non-negative order are kept, and the two user-ID columns are left
        // out, so who saved a row is never logged as a field change.
        if (c.order >= 0 && c.field != &SBankRecord::UserID && c.field != &SBankRecord::UpdUserID)
            fields.append(TableText(c.name));
    }
    return fields;
}

bool SaveSBankTrans(
    const QString& suppNo, bool suppOnFile, QList<SBankChange>& rows, platform::Connection& connection)
{
    // CheckTable_SuppHist may create the table; when it returns false, the save still runs but
    // writes no history rows.
    const bool history = CheckTable_SuppHist(connection);
    const QStringList fields = SBankHistFields();
    // Each account's change into the history, as stored before and after.
    const auto keep = [&](const QVariant& rno, const QStringList& before) {
        if (history)
            WriteSuppHist(connection, u"SBank"_s, rno, suppNo,
                ChangedFields(fields, before, RowTexts(connection, u"SBank"_s, fields, rno)));
    };
    // A refused statement is reported under its operation's name.
    QString operation = u"fmSBANK_cmdSave_Click"_s;
    return SaveInTransaction(operation, connection, [&] {
        // Held until the commit, so a renumbering elsewhere waits and then
        // takes the new accounts along.
        if (suppOnFile && !SuppOnFile(suppNo, connection, true))
            return u"廠商資料已被其他使用者修改編號或刪除,請重新查詢"_s;
        for (SBankChange& row : rows) {
            // An added row has no before snapshot, so each non-empty field is logged as a change
            // from empty; without history no reads are made at all.
            const QStringList before = row.kind == SBankChange::Add
                ? QStringList()
                : (history ? RowTexts(connection, u"SBank"_s, fields, row.rec.RNo) : QStringList());
            switch (row.kind) {
            case SBankChange::Add:
                operation = u"ADD_SBank"_s;
                // ExecuteInsert's result goes into the caller's row, so keep() reads the inserted
                // row and the window can show the new number.
                row.rec.RNo = ExecuteInsert(AddSBankSql(row.rec), connection);
                break;
            case SBankChange::Update:
                operation = u"UPD_SBank"_s;
                connection.execute(UpdSBankSql(row.rec));
                break;
            case SBankChange::Delete:
                // Already gone elsewhere counts as deleted.
                operation = u"DelByRNo"_s;
                connection.execute(u"DELETE FROM SBank WHERE RNo = "_s + SqlNum(row.rec.RNo));
                break;
            }
            // After a delete, RowTexts finds no row and returns an empty list, so each previously
            // non-empty field is logged as changed to empty.
            keep(row.rec.RNo, before);
        }
        return QString();
    });
}

QString SBankListSql(const QString& suppNo)
{
    // The supplier number is quoted by SqlStr and the rows are ordered by RNo.
    return ListQueryOf(SBankColumns, TableText(SBankListTail)) + u" Where SuppNO =  "_s + SqlStr(suppNo)
        + u" Order by RNO "_s;
}
