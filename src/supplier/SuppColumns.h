/*
 * A single constexpr table describes every SUPP column and is indexed by SuppCol. Each entry holds
 * the column's field, stored name, select piece, caption, value kind, display format, order and
 * printable flag. SuppColumnOf indexes the array directly. That holds only because static
 * assertions fail the build unless there is one entry per enumerator, in enum order. The base
 * query is the select pieces in sequence followed by SuppBaseTail. Elsewhere the order value
 * decides which columns enter the supplier history: only those at 0 or above.
 */
#pragma once

#include "data/TableColumn.h"

#include <cstddef>
#include <iterator>
#include <string_view>

// The columns of the supplier table SUPP as the program knows them, written
// once: the base query, the grid titles, the insert and update and the
// reports all read this table.

// Columns in the order of the base query, which is also the grid's order.
enum SuppCol : int {
    // Order -1, as for FileDate and UpdDate, which keeps RNo out of the supplier history fields;
    // the update statement picks its row by this value.
    SuppRNo,
    SuppSuppNo,
    SuppSuppSName,
    // The full supplier name, from which SuppNameKeyOf derives the duplicate-check key.
    SuppSuppName,
    SuppSuppType,
    SuppTel,
    SuppFax,
    SuppMobil,
    SuppProdDscp,
    // AddSuppTrans and UpdSuppTrans convert this number to half-width digits before writing it.
    SuppBNo,
    SuppFacTel,
    SuppFacFax,
    SuppZip,
    SuppAddrL1,
    SuppAddrL2,
    // Fifteenth in the enum but order 12, so it comes before AddrL1 (13) and AddrL2 (14) wherever
    // order is followed.
    SuppAreaID,
    SuppPayType,
    // A number, shown with the number format; older tables lack this column until start-up adds
    // it.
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
    // UserID and UpdUserID have orders 28 and 29, but SuppHistFields leaves them out by field.
    SuppUserID,
    SuppUpdUserID,
    // FileDate and UpdDate show as time stamps and, with order -1, stay out of the history.
    SuppFileDate,
    // The last select piece has no trailing comma, since SuppBaseTail follows it directly.
    SuppUpdDate,
    // Not a column: it equals the number of columns, 33, and the static assertion ties the table's
    // length to it.
    SuppColumnCount
};

using SuppColumn = TableColumn<SuppCol>;

// RNo is given by the database; FileDate and UpdDate take the server's clock.
// The statements spell Tel and AreaID as TEL and AreaId.
// clang-format off
inline constexpr SuppColumn SuppColumns[] = {
    // field          name            select             caption        kind               format                 order printable
    {SuppRNo,         u"RNo",         u"RNo , ",         u"紀錄序號",   ValueKind::Number, ColumnFormat::Number,    -1, true},
    {SuppSuppNo,      u"SuppNo",      u"SuppNo , ",      u"廠商代號",   ValueKind::Text,   ColumnFormat::Plain,     0,  true},
    {SuppSuppSName,   u"SuppSName",   u"SuppSName , ",   u"廠商簡稱",   ValueKind::Text,   ColumnFormat::Plain,     1,  true},
    {SuppSuppName,    u"SuppName",    u"SuppName , ",    u"廠商名稱",   ValueKind::Text,   ColumnFormat::Plain,     2,  true},
    {SuppSuppType,    u"SuppType",    u"SuppType , ",    u"類別",       ValueKind::Text,   ColumnFormat::Plain,     3,  true},
    {SuppTel,         u"TEL",         u"Tel , ",         u"公司電話",   ValueKind::Text,   ColumnFormat::Plain,     4,  true},
    {SuppFax,         u"Fax",         u"Fax , ",         u"公司傳真",   ValueKind::Text,   ColumnFormat::Plain,     5,  true},
    {SuppMobil,       u"Mobil",       u"Mobil , ",       u"手機號碼",   ValueKind::Text,   ColumnFormat::Plain,     6,  true},
    {SuppProdDscp,    u"ProdDscp",    u"ProdDscp , ",    u"產品種類",   ValueKind::Text,   ColumnFormat::Plain,     7,  true},
    {SuppBNo,         u"BNo",         u"BNo , ",         u"統一編號",   ValueKind::Text,   ColumnFormat::Plain,     8,  true},
    {SuppFacTel,      u"FacTel",      u"FacTel , ",      u"工廠電話",   ValueKind::Text,   ColumnFormat::Plain,     9,  true},
    {SuppFacFax,      u"FacFax",      u"FacFax , ",      u"工廠傳真",   ValueKind::Text,   ColumnFormat::Plain,     10, true},
    {SuppZip,         u"Zip",         u"Zip , ",         u"郵遞區號",   ValueKind::Text,   ColumnFormat::Plain,     11, true},
    {SuppAddrL1,      u"AddrL1",      u"AddrL1 , ",      u"公司地址",   ValueKind::Text,   ColumnFormat::Plain,     13, true},
    {SuppAddrL2,      u"AddrL2",      u"AddrL2 , ",      u"門牌號碼",   ValueKind::Text,   ColumnFormat::Plain,     14, true},
    {SuppAreaID,      u"AreaId",      u"AreaID , ",      u"區域代碼",   ValueKind::Text,   ColumnFormat::Plain,     12, true},
    {SuppPayType,     u"PayType",     u"PayType ,",      u"付款方式",   ValueKind::Text,   ColumnFormat::Plain,     15, true},
    {SuppPayCount,    u"PayCount",    u"PayCount, ",     u"付款天數",   ValueKind::Number, ColumnFormat::Number,    16, true},
    {SuppPayTermCode, u"PayTermCode", u"PayTermCode , ", u"付款條件",   ValueKind::Text,   ColumnFormat::Plain,     17, true},
    {SuppTaxRate,     u"TaxRate",     u"TaxRate , ",     u"稅率",       ValueKind::Text,   ColumnFormat::Plain,     18, true},
    {SuppIsMat,       u"IsMat",       u"IsMat , ",       u"原料商",     ValueKind::Text,   ColumnFormat::Plain,     19, true},
    {SuppIsSc,        u"IsSc",        u"IsSc , ",        u"外包商",     ValueKind::Text,   ColumnFormat::Plain,     20, true},
    {SuppPrincipal,   u"Principal",   u"Principal , ",   u"負責人",     ValueKind::Text,   ColumnFormat::Plain,     21, true},
    {SuppContact,     u"Contact",     u"Contact , ",     u"聯絡人",     ValueKind::Text,   ColumnFormat::Plain,     22, true},
    {SuppContactExt,  u"ContactExt",  u"ContactExt , ",  u"聯絡人分機", ValueKind::Text,   ColumnFormat::Plain,     23, true},
    {SuppContactSex,  u"ContactSex",  u"ContactSex , ",  u"聯絡人性別", ValueKind::Text,   ColumnFormat::Plain,     24, true},
    {SuppEMail,       u"EMail",       u"EMail , ",       u"EMail",      ValueKind::Text,   ColumnFormat::Plain,     25, true},
    {SuppMiscInfo,    u"MiscInfo",    u"MiscInfo , ",    u"其他資訊",   ValueKind::Text,   ColumnFormat::Plain,     26, true},
    {SuppRemark,      u"Remark",      u"Remark , ",      u"備註說明",   ValueKind::Text,   ColumnFormat::Plain,     27, true},
    {SuppUserID,      u"UserID",      u"UserID , ",      u"建檔人員",   ValueKind::Text,   ColumnFormat::Plain,     28, true},
    {SuppUpdUserID,   u"UpdUserID",   u"UpdUserID , ",   u"修改人員",   ValueKind::Text,   ColumnFormat::Plain,     29, true},
    {SuppFileDate,    u"FileDate",    u"FileDate , ",    u"建檔日期",   ValueKind::Date,   ColumnFormat::TimeStamp, -1, true},
    {SuppUpdDate,     u"UpdDate",     u"UpdDate ",       u"異動日期",   ValueKind::Date,   ColumnFormat::TimeStamp, -1, true},
};
// clang-format on

// The base query's text around the columns' pieces.
inline constexpr std::u16string_view SuppBaseTail = u" From SUPP";

// Plain array indexing by enumerator: SuppColumnOf(SuppBNo) is SuppColumns[9]. It is correct only
// while the entries stay in enum order.
constexpr const SuppColumn& SuppColumnOf(SuppCol col)
{
    return SuppColumns[col];
}

// Fails the build when an entry is added, dropped or out of step with SuppCol, or its name or
// caption is not as these checks require.
static_assert(std::size(SuppColumns) == std::size_t(SuppColumnCount) && tablecheck::sound(SuppColumns)
        && tablecheck::captioned(SuppColumns),
    "SuppColumns: one entry per SuppCol, in order, names as the columns");
// Checks, across all entries, that each place in the insert and update statements is taken exactly
// once.
static_assert(tablecheck::placesSound(SuppColumns), "SuppColumns: each statement place taken exactly once");
