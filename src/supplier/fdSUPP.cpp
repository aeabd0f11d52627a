#include "supplier/fdSUPP.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "data/TableStore.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

const QString SuppBaseSQL = ListQueryOf(SuppColumns, TableText(SuppBaseTail));

QStringList SuppCaptions()
{
    QStringList captions;
    for (const SuppColumn& c : SuppColumns)
        captions.append(TableText(c.caption));
    return captions;
}

QString SuppFormatString()
{
    return SuppCaptions().join(u'|');
}

namespace {

// The written columns in the statements' order; texts become trimmed
// literals, numbers their leading numeric value.
QList<StoreColumn> columnsOf(const SuppRecord& record)
{
    QList<StoreColumn> columns;
    for (const SuppCol col : SuppStatementOrder) {
        const SuppColumn& c = SuppColumnOf(col);
        columns.append(StoreValue(c.kind, TableText(c.statement), record[col]));
    }
    return columns;
}

} // namespace

QString AddSuppSql(const SuppRecord& record)
{
    return StoreInsertSql(u"INSERT INTO SUPP ( "_s, columnsOf(record));
}

QString UpdSuppSql(const SuppRecord& record)
{
    return StoreUpdateSql(u"UPDATE SUPP SET "_s, columnsOf(record), record[SuppRNo]);
}

bool ADD_SUPP(SuppRecord& record, platform::Connection& connection)
{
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
    if (runs(cnn, u"select PayCount from Supp where 1 <> 1 "_s))
        return;
    const bool added = ApplySchemaChange(
        cnn, [](platform::Connection& c) { c.execute(u"ALTER TABLE Supp ADD [PayCount] MONEY null  "_s); });
    WriteLog(added ? u"更新Supp-新增欄位:(PayCount)"_s : u"更新Supp-新增欄位失敗:(PayCount)"_s);
}

// Only SQL Server knows this form; the other engines' schemas declare BNo
// with ten characters already and would refuse it at every start.
void setBNoWidth(platform::Connection& cnn)
{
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

} // namespace

bool ApplySchemaChange(
    platform::Connection& connection, const std::function<void(platform::Connection&)>& change)
{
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
    platform::Connection& cnn = gCnn();
    addPayCount(cnn);
    setBNoWidth(cnn);
    UpdateDB_xxNO();
}

bool SuppNoTaken(const QString& number, platform::Connection& connection)
{
    return found(connection,
        u"Select SuppNo From Supp "_s + u" WHERE SuppNo = "_s + SqlStr(number) + u" ORDER BY Suppno "_s);
}

bool FindSupp(const QString& number, QString* name, platform::Connection& connection)
{
    platform::Recordset rs
        = connection.openRecordset(u"Select * From Supp Where SuppNo = "_s + SqlStr(number));
    if (rs.eof())
        return false;
    if (name)
        *name = rs.text(u"SuppName"_s);
    return true;
}

QString SuppNameOf(const QString& number, platform::Connection& connection)
{
    platform::Recordset rs
        = connection.openRecordset(u"Select SuppName From Supp "_s + u" Where SuppNO = "_s + SqlStr(number));
    return rs.eof() ? QString() : rs.text(u"SuppName"_s);
}

bool PayTypeDscp(const QString& code, QString* dscp, platform::Connection& connection)
{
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
    if (found(connection, u"Select * from SIN "_s + where))
        return SuppUse::Purchases;
    if (found(connection, u"Select * from SUPP_PO "_s + where))
        return SuppUse::Quotations;
    return SuppUse::None;
}

RenumberResult RenumberSupp(const QString& oldNo, const QString& newNo, platform::Connection& connection)
{
    const QString from = oldNo.trimmed();
    const QString to = newNo.trimmed();
    if (from.isEmpty())
        return RenumberResult::NoOldNumber;
    if (to.isEmpty())
        return RenumberResult::NoNewNumber;
    // Also refuses a new number equal to the old one.
    if (FindSupp(to, nullptr, connection))
        return RenumberResult::NewNumberOnFile;

    const QString where = u" WHERE SuppNo = "_s + SqlStr(from);
    platform::TransactionGuard transaction(connection);
    for (const QString& piece :
        {u"UPDATE Supp Set SuppNo = "_s, u"UPDATE SIN Set SuppNo = "_s, u"UPDATE SOUT Set SuppNo = "_s,
            u"UPDATE Supp_S Set SuppNo = "_s, u"UPDATE SIN_T Set SuppNo = "_s,
            u"UPDATE BANK_I Set SuppNo = "_s, u"UPDATE SBANK  Set SuppNo = "_s})
        connection.execute(piece + SqlStr(to) + where);
    // Voucher lines carry the supplier as "S" + number.
    connection.execute(u"UPDATE SLIP_I Set SubNo = "_s + SqlStr(QString(u"S"_s + to)) + u" WHERE SubNO = "_s
        + SqlStr(QString(u"S"_s + from)) + u"   And SubID = 'S' "_s);
    transaction.commit();
    return RenumberResult::Done;
}

bool AddSuppTrans(SuppRecord& record, platform::Connection& connection)
{
    platform::TransactionGuard transaction(connection);
    if (!ADD_SUPP(record, connection))
        return false;
    transaction.commit();
    return true;
}

bool UpdSuppTrans(const SuppRecord& record, platform::Connection& connection)
{
    platform::TransactionGuard transaction(connection);
    if (!UPD_SUPP(record, connection))
        return false;
    transaction.commit();
    return true;
}
