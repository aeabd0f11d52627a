#pragma once

#include "data/TableStore.h"

#include <array>
#include <cstddef>
#include <string_view>

// The columns of the supplier table SUPP as the program knows them, written
// once: the base query, the grid titles, the insert and update and the
// reports all read this table.

// Columns in the order of the base query, which is also the grid's order.
enum SuppCol : int {
    SuppRNo,
    SuppSuppNo,
    SuppSuppSName,
    SuppSuppName,
    SuppSuppType,
    SuppTel,
    SuppFax,
    SuppMobil,
    SuppProdDscp,
    SuppBNo,
    SuppFacTel,
    SuppFacFax,
    SuppZip,
    SuppAddrL1,
    SuppAddrL2,
    SuppAreaID,
    SuppPayType,
    SuppPayCount,
    SuppPayTermCode,
    SuppTaxRate,
    SuppIsMat,
    SuppIsSc,
    SuppPrincipal,
    SuppContact,
    SuppContactExt,
    SuppContactSex,
    SuppEMail,
    SuppMiscInfo,
    SuppRemark,
    SuppUserID,
    SuppUpdUserID,
    SuppFileDate,
    SuppUpdDate,
    SuppColumnCount
};

struct SuppColumn
{
    SuppCol col;
    std::u16string_view name; // as the base query writes it
    std::u16string_view select; // its piece of the base query, blanks as they stand there
    std::u16string_view statement; // its name in INSERT and UPDATE; "" when never written
    int order; // its place in INSERT and UPDATE; -1 when never written
    std::u16string_view caption; // grid and report title
    ValueKind kind;
    ColumnFormat format;
    bool printable;
};

// RNo is given by the database; FileDate and UpdDate take the server's clock.
// clang-format off
inline constexpr SuppColumn SuppColumns[] = {
    // col            name            select               statement       order caption       kind, format, printable
    {SuppRNo,         u"RNo",         u"RNo , ",           u"",             -1, u"紀錄序號",   ValueKind::Number, ColumnFormat::Number, true},
    {SuppSuppNo,      u"SuppNo",      u"SuppNo , ",        u"SuppNo",        0, u"廠商代號",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppSuppSName,   u"SuppSName",   u"SuppSName , ",     u"SuppSName",     1, u"廠商簡稱",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppSuppName,    u"SuppName",    u"SuppName , ",      u"SuppName",      2, u"廠商名稱",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppSuppType,    u"SuppType",    u"SuppType , ",      u"SuppType",      3, u"類別",       ValueKind::Text, ColumnFormat::Plain, true},
    {SuppTel,         u"Tel",         u"Tel , ",           u"TEL",           4, u"公司電話",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppFax,         u"Fax",         u"Fax , ",           u"Fax",           5, u"公司傳真",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppMobil,       u"Mobil",       u"Mobil , ",         u"Mobil",         6, u"手機號碼",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppProdDscp,    u"ProdDscp",    u"ProdDscp , ",      u"ProdDscp",      7, u"產品種類",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppBNo,         u"BNo",         u"BNo , ",           u"BNo",           8, u"統一編號",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppFacTel,      u"FacTel",      u"FacTel , ",        u"FacTel",        9, u"工廠電話",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppFacFax,      u"FacFax",      u"FacFax , ",        u"FacFax",       10, u"工廠傳真",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppZip,         u"Zip",         u"Zip , ",           u"Zip",          11, u"郵遞區號",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppAddrL1,      u"AddrL1",      u"AddrL1 , ",        u"AddrL1",       13, u"公司地址",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppAddrL2,      u"AddrL2",      u"AddrL2 , ",        u"AddrL2",       14, u"門牌號碼",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppAreaID,      u"AreaID",      u"AreaID , ",        u"AreaId",       12, u"區域代碼",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppPayType,     u"PayType",     u"PayType ,",        u"PayType",      15, u"付款方式",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppPayCount,    u"PayCount",    u"PayCount, ",       u"PayCount",     16, u"付款天數",   ValueKind::Number, ColumnFormat::Number, true},
    {SuppPayTermCode, u"PayTermCode", u"PayTermCode , ",   u"PayTermCode",  17, u"付款條件",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppTaxRate,     u"TaxRate",     u"TaxRate , ",       u"TaxRate",      18, u"稅率",       ValueKind::Text, ColumnFormat::Plain, true},
    {SuppIsMat,       u"IsMat",       u"IsMat , ",         u"IsMat",        19, u"原料商",     ValueKind::Text, ColumnFormat::Plain, true},
    {SuppIsSc,        u"IsSc",        u"IsSc , ",          u"IsSc",         20, u"外包商",     ValueKind::Text, ColumnFormat::Plain, true},
    {SuppPrincipal,   u"Principal",   u"Principal , ",     u"Principal",    21, u"負責人",     ValueKind::Text, ColumnFormat::Plain, true},
    {SuppContact,     u"Contact",     u"Contact , ",       u"Contact",      22, u"聯絡人",     ValueKind::Text, ColumnFormat::Plain, true},
    {SuppContactExt,  u"ContactExt",  u"ContactExt , ",    u"ContactExt",   23, u"聯絡人分機", ValueKind::Text, ColumnFormat::Plain, true},
    {SuppContactSex,  u"ContactSex",  u"ContactSex , ",    u"ContactSex",   24, u"聯絡人性別", ValueKind::Text, ColumnFormat::Plain, true},
    {SuppEMail,       u"EMail",       u"EMail , ",         u"EMail",        25, u"EMail",      ValueKind::Text, ColumnFormat::Plain, true},
    {SuppMiscInfo,    u"MiscInfo",    u"MiscInfo , ",      u"MiscInfo",     26, u"其他資訊",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppRemark,      u"Remark",      u"Remark , ",        u"Remark",       27, u"備註說明",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppUserID,      u"UserID",      u"UserID , ",        u"UserID",       28, u"建檔人員",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppUpdUserID,   u"UpdUserID",   u"UpdUserID , ",     u"UpdUserID",    29, u"修改人員",   ValueKind::Text, ColumnFormat::Plain, true},
    {SuppFileDate,    u"FileDate",    u"FileDate , ",      u"",             -1, u"建檔日期",   ValueKind::Date, ColumnFormat::TimeStamp, true},
    {SuppUpdDate,     u"UpdDate",     u"UpdDate ",         u"",             -1, u"異動日期",   ValueKind::Date, ColumnFormat::TimeStamp, true},
};
// clang-format on

// The base query's text around the columns' pieces.
inline constexpr std::u16string_view SuppBaseTail = u" From SUPP";

constexpr const SuppColumn& SuppColumnOf(SuppCol col)
{
    return SuppColumns[col];
}

// Number of columns the INSERT and UPDATE write.
inline constexpr int SuppWrittenCount = [] {
    int count = 0;
    for (const SuppColumn& c : SuppColumns)
        count += c.order >= 0 ? 1 : 0;
    return count;
}();

namespace tablecheck {

// One entry per column, in column order, each piece naming its column and
// each written name spelling it.
constexpr bool suppColumnsSound()
{
    if (std::size(SuppColumns) != std::size_t(SuppColumnCount))
        return false;
    for (std::size_t i = 0; i < std::size(SuppColumns); ++i) {
        const SuppColumn& c = SuppColumns[i];
        if (std::size_t(c.col) != i || !pieceNames(c.select, c.name) || c.caption.empty())
            return false;
        if (c.statement.empty() != (c.order < 0))
            return false;
        if (!c.statement.empty() && !sameNoCase(c.statement, c.name))
            return false;
    }
    return true;
}

// The written columns take the places 0 .. SuppWrittenCount - 1, one each.
constexpr bool suppOrderSound()
{
    for (int place = 0; place < SuppWrittenCount; ++place) {
        int holders = 0;
        for (const SuppColumn& c : SuppColumns)
            holders += c.order == place ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}

} // namespace tablecheck

static_assert(
    tablecheck::suppColumnsSound(), "SuppColumns: one entry per SuppCol, in order, names as the columns");
static_assert(tablecheck::suppOrderSound(), "SuppColumns: each statement place taken exactly once");

// The written columns in the order INSERT and UPDATE name them.
inline constexpr std::array<SuppCol, std::size_t(SuppWrittenCount)> SuppStatementOrder = [] {
    std::array<SuppCol, std::size_t(SuppWrittenCount)> order {};
    for (const SuppColumn& c : SuppColumns) {
        if (c.order >= 0)
            order[std::size_t(c.order)] = c.col;
    }
    return order;
}();
