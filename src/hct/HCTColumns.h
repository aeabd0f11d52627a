#pragma once

#include "data/TableStore.h"

#include <QVariant>
#include <string_view>

// The consignment table HCTList, written once: its creation on each engine,
// the insert, the update and the column widths all read this table.

// One consignment; callers fill it for ADD_HCTList and UPD_CUST.
struct HCTListRecord
{
    QVariant RNo, HCTDate, HCTNo, SendName, SendAddr, SendTEL, SendCount, PayAmt, SendTime, SendRemark,
        SendBy1, SendBy2, OptFlag, Remark, FileDate, UpdDate;
};

struct HCTColumn
{
    QVariant HCTListRecord::*field;
    std::u16string_view name;
    std::u16string_view insertPiece; // "" where the insert does not write it
    ValueKind kind;
    int width; // characters the column holds; 0 for no text limit
    // The column's piece of the CREATE statement per engine.
    std::u16string_view createOther;
    std::u16string_view createPG;
    std::u16string_view createSQLite;
};

// clang-format off
inline constexpr HCTColumn HCTListColumns[] = {
    {&HCTListRecord::RNo,        u"RNo",        u"",               ValueKind::Number, 0,
        u" RNo int IDENTITY (1, 1) NOT NULL ,", u" RNo serial PRIMARY KEY ,", u" RNo INTEGER PRIMARY KEY AUTOINCREMENT ,"},
    {&HCTListRecord::HCTDate,    u"HCTDate",    u" HCTDate, ",     ValueKind::Date, 0,
        u" HCTDate datetime null  ,", u" HCTDate date NULL  ,", u" HCTDate datetime null  ,"},
    {&HCTListRecord::HCTNo,      u"HCTNo",      u" HCTNo, ",       ValueKind::Text, 15,
        u" HCTNo nvarchar (15)  NULL  ,", u" HCTNo varchar (15)  NULL  ,", u" HCTNo nvarchar (15)  NULL  ,"},
    {&HCTListRecord::SendName,   u"SendName",   u" SendName, ",    ValueKind::Text, 40,
        u" SendName nvarchar (40)  NULL  ,", u" SendName varchar (40)  NULL  ,", u" SendName nvarchar (40)  NULL  ,"},
    {&HCTListRecord::SendAddr,   u"SendAddr",   u" SendAddr, ",    ValueKind::Text, 80,
        u" SendAddr nvarchar (80)  NULL  ,", u" SendAddr varchar (80)  NULL  ,", u" SendAddr nvarchar (80)  NULL  ,"},
    {&HCTListRecord::SendTEL,    u"SendTEL",    u" SendTEL, ",     ValueKind::Text, 20,
        u" SendTEL nvarchar (20)  NULL  ,", u" SendTEL varchar (20)  NULL  ,", u" SendTEL nvarchar (20)  NULL  ,"},
    {&HCTListRecord::SendCount,  u"SendCount",  u" SendCount, ",   ValueKind::Number, 0,
        u" SendCount int  NULL  ,", u" SendCount int  NULL  ,", u" SendCount int  NULL  ,"},
    {&HCTListRecord::PayAmt,     u"PayAmt",     u" PayAmt, ",      ValueKind::Number, 0,
        u" PayAmt money  NULL  ,", u" PayAmt int  NULL  ,", u" PayAmt money  NULL  ,"},
    {&HCTListRecord::SendTime,   u"SendTime",   u" SendTime, ",    ValueKind::Text, 20,
        u" SendTime nvarchar (20)  NULL  ,", u" SendTime varchar (20)  NULL  ,", u" SendTime nvarchar (20)  NULL  ,"},
    {&HCTListRecord::SendRemark, u"SendRemark", u" SendRemark, ",  ValueKind::Text, 80,
        u" SendRemark nvarchar (80)  NULL  ,", u" SendRemark varchar (80)  NULL  ,", u" SendRemark nvarchar (80)  NULL  ,"},
    {&HCTListRecord::SendBy1,    u"SendBy1",    u" SendBy1, ",     ValueKind::Text, 40,
        u" SendBy1 nvarchar (40)  NULL  ,", u" SendBy1 varchar (40)  NULL  ,", u" SendBy1 nvarchar (40)  NULL  ,"},
    {&HCTListRecord::SendBy2,    u"SendBy2",    u" SendBy2, ",     ValueKind::Text, 40,
        u" SendBy2 varchar (40)  NULL  ,", u" SendBy2 varchar (40)  NULL  ,", u" SendBy2 varchar (40)  NULL  ,"},
    {&HCTListRecord::OptFlag,    u"OptFlag",    u" OptFlag , ",    ValueKind::Text, 10,
        u" OptFlag varchar (10)  NULL  ,", u" OptFlag varchar (10)  NULL  ,", u" OptFlag varchar (10)  NULL  ,"},
    {&HCTListRecord::Remark,     u"Remark",     u" Remark, ",      ValueKind::Text, 100,
        u" Remark nvarchar (100)  NULL  ,", u" Remark varchar (100)  NULL  ,", u" Remark nvarchar (100)  NULL  ,"},
    {&HCTListRecord::FileDate,   u"FileDate",   u"",               ValueKind::Date, 0,
        u" FileDate datetime NULL ,", u" filedate timestamp NULL ,", u" FileDate datetime NULL ,"},
    {&HCTListRecord::UpdDate,    u"UpdDate",    u"",               ValueKind::Date, 0,
        u" UpdDate datetime NULL ,", u" UpdDate timestamp NULL )", u" UpdDate datetime NULL )"},
};
// clang-format on

// The update writes Remark before OptFlag, unlike the insert.
inline constexpr QVariant HCTListRecord::*HCTUpdateOrder[] = {&HCTListRecord::HCTDate, &HCTListRecord::HCTNo,
    &HCTListRecord::SendName, &HCTListRecord::SendAddr, &HCTListRecord::SendTEL, &HCTListRecord::SendCount,
    &HCTListRecord::PayAmt, &HCTListRecord::SendTime, &HCTListRecord::SendRemark, &HCTListRecord::SendBy1,
    &HCTListRecord::SendBy2, &HCTListRecord::Remark, &HCTListRecord::OptFlag};

namespace tablecheck {

constexpr bool soundHCT()
{
    if (sizeof(HCTListRecord) != std::size(HCTListColumns) * sizeof(QVariant))
        return false;
    if (!distinct(HCTListColumns, [](const HCTColumn& c) { return c.field; })
        || !distinct(HCTListColumns, [](const HCTColumn& c) { return c.name; }))
        return false;
    for (const HCTColumn& c : HCTListColumns) {
        if ((!c.insertPiece.empty() && !pieceNames(c.insertPiece, c.name))
            || !pieceNames(c.createOther, c.name) || !pieceNames(c.createPG, c.name)
            || !pieceNames(c.createSQLite, c.name))
            return false;
    }
    return true;
}

} // namespace tablecheck

static_assert(tablecheck::soundHCT(), "HCTListColumns: one entry per field, names unique");
