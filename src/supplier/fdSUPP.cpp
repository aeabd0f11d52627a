#include "supplier/fdSUPP.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/TableStore.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

QStringList SuppCaptions()
{
    return {u"紀錄序號"_s, u"廠商代號"_s, u"廠商簡稱"_s, u"廠商名稱"_s, u"類別"_s,       u"公司電話"_s,
            u"公司傳真"_s, u"手機號碼"_s, u"產品種類"_s, u"統一編號"_s, u"工廠電話"_s,   u"工廠傳真"_s,
            u"郵遞區號"_s, u"公司地址"_s, u"門牌號碼"_s, u"區域代碼"_s, u"付款方式"_s,   u"付款天數"_s,
            u"付款條件"_s, u"稅率"_s,     u"原料商"_s,   u"外包商"_s,   u"負責人"_s,     u"聯絡人"_s,
            u"聯絡人分機"_s, u"聯絡人性別"_s, u"EMail"_s, u"其他資訊"_s, u"備註說明"_s, u"建檔人員"_s,
            u"修改人員"_s, u"建檔日期"_s, u"異動日期"_s};
}

QString SuppFormatString()
{
    return SuppCaptions().join(u'|');
}

namespace {

// Columns as the statements name them, in the statements' order.
struct Piece {
    SuppCol col;
    const char16_t* insert;
    const char16_t* update;
};

constexpr Piece Pieces[] = {
    {SuppSuppNo, u" SuppNo, ", u" SuppNo = "},
    {SuppSuppSName, u" SuppSName, ", u" SuppSName = "},
    {SuppSuppName, u" SuppName, ", u" SuppName = "},
    {SuppSuppType, u" SuppType, ", u" SuppType = "},
    {SuppTel, u" TEL, ", u" TEL = "},
    {SuppFax, u" Fax, ", u" Fax = "},
    {SuppMobil, u" Mobil, ", u" Mobil = "},
    {SuppProdDscp, u" ProdDscp, ", u" ProdDscp = "},
    {SuppBNo, u" BNo, ", u" BNo = "},
    {SuppFacTel, u" FacTel, ", u" FacTel = "},
    {SuppFacFax, u" FacFax, ", u" FacFax = "},
    {SuppZip, u" Zip, ", u" Zip = "},
    {SuppAreaID, u" AreaId, ", u" AreaId = "},
    {SuppAddrL1, u" AddrL1, ", u" AddrL1 = "},
    {SuppAddrL2, u" AddrL2, ", u" AddrL2 = "},
    {SuppPayType, u" PayType, ", u" PayType = "},
    {SuppPayCount, u" PayCount, ", u" PayCount = "},
    {SuppPayTermCode, u" PayTermCode, ", u" PayTermCode = "},
    {SuppTaxRate, u" TaxRate, ", u" TaxRate = "},
    {SuppIsMat, u" IsMat, ", u" IsMat = "},
    {SuppIsSc, u" IsSc, ", u" IsSc = "},
    {SuppPrincipal, u" Principal, ", u" Principal = "},
    {SuppContact, u" Contact, ", u" Contact = "},
    {SuppContactExt, u" ContactExt, ", u" ContactExt = "},
    {SuppContactSex, u" ContactSex, ", u" ContactSex = "},
    {SuppEMail, u" EMail, ", u" EMail = "},
    {SuppMiscInfo, u" MiscInfo, ", u" MiscInfo = "},
    {SuppRemark, u" Remark, ", u" Remark = "},
    {SuppUserID, u" UserID, ", u" UserID = "},
    {SuppUpdUserID, u" UpdUserID, ", u" UpdUserID = "},
};

// Texts become trimmed literals; the payment days are written as their
// leading numeric value.
QList<StoreColumn> columnsOf(const SuppRecord& record)
{
    QList<StoreColumn> columns;
    for (const Piece& piece : Pieces) {
        const QVariant& value = record[piece.col];
        columns.append({QString::fromUtf16(piece.insert), QString::fromUtf16(piece.update),
                        piece.col == SuppPayCount ? SqlNum(value) : SqlStr(value)});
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

void UpdateDB()
{
    platform::Connection& cnn = gCnn();
    bool hasPayCount = true;
    try {
        cnn.openRecordset(u"select PayCount from Supp where 1 <> 1 "_s);
    } catch (...) {
        hasPayCount = false;
    }
    if (!hasPayCount) {
        try {
            cnn.execute(u"ALTER TABLE Supp ADD [PayCount] MONEY null  "_s);
            WriteLog(u"更新Supp-新增欄位:(PayCount)"_s);
        } catch (...) {
            WriteLog(u"更新Supp-新增欄位失敗:(PayCount)"_s);
        }
    }
    try {
        cnn.execute(u"ALTER TABLE SUPP ALTER COLUMN BNO Nvarchar(10) null "_s);
    } catch (...) {
    }
}
