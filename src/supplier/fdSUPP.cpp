#include "supplier/fdSUPP.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"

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
