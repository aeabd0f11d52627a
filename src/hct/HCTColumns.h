/*
 * Describes the HCTList consignment table in one place: HCTListRecord holds one row as sixteen
 * QVariant fields, and HCTListColumns binds each field by member pointer to its column name, value
 * kind, display format, width and three CREATE pieces. HCTUpdateOrder fixes the field order the
 * update writes. In the table, the seventh value runs 0 to 12 over the thirteen columns from
 * HCTDate to Remark and is -1 for RNo, FileDate and UpdDate, the same three fields HCTUpdateOrder
 * leaves out. The static_asserts at the end check the arrays against each other when compiling.
 */
#pragma once

#include "data/TableColumn.h"

#include <QVariant>
#include <algorithm>

// The consignment table HCTList, written once: its creation on each engine,
// the insert, the update and the column widths all read this table.

// One consignment; callers fill it for ADD_HCTList and UPD_CUST.
struct HCTListRecord
{
    // QVariant lets each field hold a value or stay null. The sixteen fields pair one for one with
    // the sixteen rows of HCTListColumns, so a field added here needs its row in the table, which
    // is the rule the first static_assert's message names.
    QVariant RNo, HCTDate, HCTNo, SendName, SendAddr, SendTEL, SendCount, PayAmt, SendTime, SendRemark,
        SendBy1, SendBy2, OptFlag, Remark, FileDate, UpdDate;
};

using HCTColumn = RecordColumn<HCTListRecord>;

// The program creates the table itself, on first use: each column carries
// its piece of the CREATE per engine (other engines, PostgreSQL, SQLite), a
// text its width. No list reads the table from here: no pieces, no titles.
// The insert writes OptFlag as " OptFlag , ".
// clang-format off
inline constexpr HCTColumn HCTListColumns[] = {
    {&HCTListRecord::RNo,        u"RNo",        u"", u"", ValueKind::Number, ColumnFormat::Number,    -1, false, 0,   u"",
        {u" RNo int IDENTITY (1, 1) NOT NULL ,", u" RNo serial PRIMARY KEY ,", u" RNo INTEGER PRIMARY KEY AUTOINCREMENT ,"}},
    {&HCTListRecord::HCTDate,    u"HCTDate",    u"", u"", ValueKind::Date,   ColumnFormat::Date,      0,  false, 0,   u"",
        {u" HCTDate datetime null  ,", u" HCTDate date NULL  ,", u" HCTDate datetime null  ,"}},
    {&HCTListRecord::HCTNo,      u"HCTNo",      u"", u"", ValueKind::Text,   ColumnFormat::Plain,     1,  false, 15,  u"",
        {u" HCTNo nvarchar (15)  NULL  ,", u" HCTNo varchar (15)  NULL  ,", u" HCTNo nvarchar (15)  NULL  ,"}},
    {&HCTListRecord::SendName,   u"SendName",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,     2,  false, 40,  u"",
        {u" SendName nvarchar (40)  NULL  ,", u" SendName varchar (40)  NULL  ,", u" SendName nvarchar (40)  NULL  ,"}},
    {&HCTListRecord::SendAddr,   u"SendAddr",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,     3,  false, 80,  u"",
        {u" SendAddr nvarchar (80)  NULL  ,", u" SendAddr varchar (80)  NULL  ,", u" SendAddr nvarchar (80)  NULL  ,"}},
    {&HCTListRecord::SendTEL,    u"SendTEL",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,     4,  false, 20,  u"",
        {u" SendTEL nvarchar (20)  NULL  ,", u" SendTEL varchar (20)  NULL  ,", u" SendTEL nvarchar (20)  NULL  ,"}},
    {&HCTListRecord::SendCount,  u"SendCount",  u"", u"", ValueKind::Number, ColumnFormat::Number,    5,  false, 0,   u"",
        {u" SendCount int  NULL  ,", u" SendCount int  NULL  ,", u" SendCount int  NULL  ,"}},
    {&HCTListRecord::PayAmt,     u"PayAmt",     u"", u"", ValueKind::Number, ColumnFormat::Number,    6,  false, 0,   u"",
        {u" PayAmt money  NULL  ,", u" PayAmt int  NULL  ,", u" PayAmt money  NULL  ,"}},
    {&HCTListRecord::SendTime,   u"SendTime",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,     7,  false, 20,  u"",
        {u" SendTime nvarchar (20)  NULL  ,", u" SendTime varchar (20)  NULL  ,", u" SendTime nvarchar (20)  NULL  ,"}},
    {&HCTListRecord::SendRemark, u"SendRemark", u"", u"", ValueKind::Text,   ColumnFormat::Plain,     8,  false, 80,  u"",
        {u" SendRemark nvarchar (80)  NULL  ,", u" SendRemark varchar (80)  NULL  ,", u" SendRemark nvarchar (80)  NULL  ,"}},
    {&HCTListRecord::SendBy1,    u"SendBy1",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,     9,  false, 40,  u"",
        {u" SendBy1 nvarchar (40)  NULL  ,", u" SendBy1 varchar (40)  NULL  ,", u" SendBy1 nvarchar (40)  NULL  ,"}},
    {&HCTListRecord::SendBy2,    u"SendBy2",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,     10, false, 40,  u"",
        {u" SendBy2 varchar (40)  NULL  ,", u" SendBy2 varchar (40)  NULL  ,", u" SendBy2 varchar (40)  NULL  ,"}},
    {&HCTListRecord::OptFlag,    u"OptFlag",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,     11, false, 10,  u" OptFlag , ",
        {u" OptFlag varchar (10)  NULL  ,", u" OptFlag varchar (10)  NULL  ,", u" OptFlag varchar (10)  NULL  ,"}},
    {&HCTListRecord::Remark,     u"Remark",     u"", u"", ValueKind::Text,   ColumnFormat::Plain,     12, false, 100, u"",
        {u" Remark nvarchar (100)  NULL  ,", u" Remark varchar (100)  NULL  ,", u" Remark nvarchar (100)  NULL  ,"}},
    {&HCTListRecord::FileDate,   u"FileDate",   u"", u"", ValueKind::Date,   ColumnFormat::TimeStamp, -1, false, 0,   u"",
        {u" FileDate datetime NULL ,", u" filedate timestamp NULL ,", u" FileDate datetime NULL ,"}},
    {&HCTListRecord::UpdDate,    u"UpdDate",    u"", u"", ValueKind::Date,   ColumnFormat::TimeStamp, -1, false, 0,   u"",
        {u" UpdDate datetime NULL ,", u" UpdDate timestamp NULL )", u" UpdDate datetime NULL )"}},
};
// clang-format on

// The update writes Remark before OptFlag, unlike the insert.
inline constexpr QVariant HCTListRecord::*HCTUpdateOrder[] = {&HCTListRecord::HCTDate, &HCTListRecord::HCTNo,
    &HCTListRecord::SendName, &HCTListRecord::SendAddr, &HCTListRecord::SendTEL, &HCTListRecord::SendCount,
    &HCTListRecord::PayAmt, &HCTListRecord::SendTime, &HCTListRecord::SendRemark, &HCTListRecord::SendBy1,
    &HCTListRecord::SendBy2, &HCTListRecord::Remark, &HCTListRecord::OptFlag};

// A failing check stops the build, so an edit that leaves the arrays out of step never reaches a
// CREATE, insert or update at run time; each message states the rule its tablecheck call stands
// for.
static_assert(tablecheck::sound(HCTListColumns) && tablecheck::created(HCTListColumns),
    "HCTListColumns: one entry per field, names unique");
// Places 0 to 12 are all in use, so moving a column within the insert means swapping its place
// with another column's rather than picking a new number. RNo and the two stamps all carry -1.
static_assert(
    tablecheck::placesSound(HCTListColumns), "HCTListColumns: each insert place taken exactly once");
// Each of the thirteen update fields must resolve through ColumnIndex to a row of HCTListColumns.
// The order is not checked, which is why Remark can come before OptFlag here although its place
// (12) follows OptFlag's (11).
static_assert(std::ranges::all_of(HCTUpdateOrder,
                  [](QVariant HCTListRecord::*field) { return ColumnIndex(HCTListColumns, field) >= 0; }),
    "HCTUpdateOrder: every field has its column");
