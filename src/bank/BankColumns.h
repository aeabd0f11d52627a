/*
 * Declares each bank table's record as one QVariant per column. For each record it also declares a
 * constexpr table of RecordColumn rows. A row gives the member, the column name, the list-select
 * piece, the grid caption, the value kind, the display format, the statement place and whether the
 * column is printed. The static_asserts check these tables while compiling, so a member left
 * without a row, a repeated name or a statement place used twice stops the build. Only the SBank
 * table carries select pieces and captions. Joined in row order, those pieces form the column list
 * that SBankListTail completes into the list query.
 */
#pragma once

#include "data/TableColumn.h"

#include <QVariant>

// The bank tables' records and their columns, written once: the stores'
// statements, the bank-account window's list and the reports read them.

// One supplier bank account (SBank).
struct SBankRecord
{
    // The members follow the row order of SBankColumns below. Each is a QVariant, so one type
    // holds the text, number and date columns alike.
    QVariant RNo, SuppNo, OpenDate, BankKey, BankName, BankNo, AccName, HChange, Remark, UserID, UpdUserID,
        FileDate, UpdDate;
};

// One remittance detail row (SBank_I); FileDate and UpdDate are set by the statements.
struct SBankIRecord
{
    // The members' letter cases follow their column names in SBankIColumns, e.g. BankNO beside
    // TBankNo.
    QVariant RNo, PayDate, DeptNo, SuppNo, TTDate, BankNO, BankName, TBankNo, TBankName, SBankKey, SBankName,
        SBankNo, SuppName, TCash, HChange, Extra, RCash, SlipNo, Remark, UserID, UpdUserID;
};

// One bank (BANKCODE); FileDate and UpdDate are set by the statements.
struct BankCodeRecord
{
    // Eight members, matched one to one by the rows of BankCodeColumns.
    QVariant RNo, BankNO, BankName, BankSName, ADDR, TEL, CONTACT, Remark;
};

// SBank in the order of the bank-account window's grid. The list query names
// some columns in other letter cases than the statements do.
// clang-format off
inline constexpr RecordColumn<SBankRecord> SBankColumns[] = {
    // field                  name          select           caption          kind               format                 order printable
    {&SBankRecord::RNo,       u"RNo",       u"RNo , ",       u"RNO",          ValueKind::Number, ColumnFormat::Number,    -1, false},
    {&SBankRecord::SuppNo,    u"SuppNo",    u"SuppNO , ",    u"廠商代號",     ValueKind::Text,   ColumnFormat::Plain,     0,  false},
    {&SBankRecord::OpenDate,  u"OpenDate",  u"OpenDate , ",  u"開始日期",     ValueKind::Date,   ColumnFormat::Date,      1,  true},
    {&SBankRecord::BankKey,   u"BankKey",   u"BankKey , ",   u"匯款銀行",     ValueKind::Text,   ColumnFormat::Plain,     2,  true},
    {&SBankRecord::BankName,  u"BankName",  u"BankName , ",  u"銀行名稱",     ValueKind::Text,   ColumnFormat::Plain,     3,  true},
    {&SBankRecord::BankNo,    u"BankNo",    u"BankNO ,",     u"匯款帳號",     ValueKind::Text,   ColumnFormat::Plain,     4,  true},
    {&SBankRecord::AccName,   u"AccName",   u" AccName , ",  u"匯款戶名",     ValueKind::Text,   ColumnFormat::Plain,     5,  true},
    {&SBankRecord::HChange,   u"HChange",   u"HChange , ",   u"手續費",       ValueKind::Number, ColumnFormat::Number,    6,  true},
    {&SBankRecord::Remark,    u"Remark",    u"Remark , ",    u"備註",         ValueKind::Text,   ColumnFormat::Plain,     7,  true},
    {&SBankRecord::UserID,    u"UserID",    u"UserID , ",    u"建檔人員",     ValueKind::Text,   ColumnFormat::Plain,     8,  true},
    {&SBankRecord::UpdUserID, u"UpdUserID", u"UpdUserID , ", u"最後修改人員", ValueKind::Text,   ColumnFormat::Plain,     9,  true},
    {&SBankRecord::FileDate,  u"FileDate",  u" FileDate , ", u"建檔日期",     ValueKind::Date,   ColumnFormat::TimeStamp, -1, false},
    {&SBankRecord::UpdDate,   u"UpdDate",   u"UpdDate ",     u"修改日期",     ValueKind::Date,   ColumnFormat::TimeStamp, -1, false},
};

// No list of the program reads SBank_I or BANKCODE: no list pieces, no titles.
// Here the fee and the extra charge are texts, the amounts numbers.
inline constexpr RecordColumn<SBankIRecord> SBankIColumns[] = {
    {&SBankIRecord::RNo,       u"RNo",       u"", u"", ValueKind::Number, ColumnFormat::Number, -1, false},
    {&SBankIRecord::PayDate,   u"PayDate",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,  0,  true},
    {&SBankIRecord::DeptNo,    u"DeptNo",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  1,  true},
    {&SBankIRecord::SuppNo,    u"SuppNo",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  2,  true},
    {&SBankIRecord::TTDate,    u"TTDate",    u"", u"", ValueKind::Date,   ColumnFormat::Date,   3,  true},
    {&SBankIRecord::BankNO,    u"BankNO",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  4,  true},
    {&SBankIRecord::BankName,  u"BankName",  u"", u"", ValueKind::Text,   ColumnFormat::Plain,  5,  true},
    {&SBankIRecord::TBankNo,   u"TBankNo",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,  6,  true},
    {&SBankIRecord::TBankName, u"TBankName", u"", u"", ValueKind::Text,   ColumnFormat::Plain,  7,  true},
    {&SBankIRecord::SBankKey,  u"SBankKey",  u"", u"", ValueKind::Text,   ColumnFormat::Plain,  8,  true},
    {&SBankIRecord::SBankName, u"SBankName", u"", u"", ValueKind::Text,   ColumnFormat::Plain,  9,  true},
    {&SBankIRecord::SBankNo,   u"SBankNo",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,  10, true},
    {&SBankIRecord::SuppName,  u"SuppName",  u"", u"", ValueKind::Text,   ColumnFormat::Plain,  11, true},
    {&SBankIRecord::TCash,     u"TCash",     u"", u"", ValueKind::Number, ColumnFormat::Number, 12, true},
    {&SBankIRecord::HChange,   u"HChange",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,  13, true},
    {&SBankIRecord::Extra,     u"Extra",     u"", u"", ValueKind::Text,   ColumnFormat::Plain,  14, true},
    {&SBankIRecord::RCash,     u"RCash",     u"", u"", ValueKind::Number, ColumnFormat::Number, 15, true},
    {&SBankIRecord::SlipNo,    u"SlipNo",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  16, true},
    {&SBankIRecord::Remark,    u"Remark",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  17, true},
    {&SBankIRecord::UserID,    u"UserID",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  18, true},
    {&SBankIRecord::UpdUserID, u"UpdUserID", u"", u"", ValueKind::Text,   ColumnFormat::Plain,  19, true},
};

// RNo carries place -1 and is not printed; the other seven rows take places 0 to 6 in member
// order.
inline constexpr RecordColumn<BankCodeRecord> BankCodeColumns[] = {
    {&BankCodeRecord::RNo,       u"RNo",       u"", u"", ValueKind::Number, ColumnFormat::Number, -1, false},
    {&BankCodeRecord::BankNO,    u"BankNO",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  0,  true},
    {&BankCodeRecord::BankName,  u"BankName",  u"", u"", ValueKind::Text,   ColumnFormat::Plain,  1,  true},
    {&BankCodeRecord::BankSName, u"BankSName", u"", u"", ValueKind::Text,   ColumnFormat::Plain,  2,  true},
    {&BankCodeRecord::ADDR,      u"ADDR",      u"", u"", ValueKind::Text,   ColumnFormat::Plain,  3,  true},
    {&BankCodeRecord::TEL,       u"TEL",       u"", u"", ValueKind::Text,   ColumnFormat::Plain,  4,  true},
    {&BankCodeRecord::CONTACT,   u"CONTACT",   u"", u"", ValueKind::Text,   ColumnFormat::Plain,  5,  true},
    {&BankCodeRecord::Remark,    u"Remark",    u"", u"", ValueKind::Text,   ColumnFormat::Plain,  6,  true},
};
// clang-format on

static_assert(tablecheck::sound(SBankColumns), "SBankColumns: one entry per field, names unique");
// SBankIColumns has a row for each of its 21 members; a new member without a row, or a row reusing
// a name, fails here.
static_assert(tablecheck::sound(SBankIColumns), "SBankIColumns: one entry per field, names unique");
// The same check for the eight BANKCODE rows.
static_assert(tablecheck::sound(BankCodeColumns), "BankCodeColumns: one entry per field, names unique");
// In SBankColumns, places 0 to 9 go to ten of the thirteen rows; RNo, FileDate and UpdDate carry
// -1.
static_assert(tablecheck::placesSound(SBankColumns), "SBankColumns: each statement place taken exactly once");
// Here every row but RNo takes a place from 0 to 19, and RNo carries -1.
static_assert(
    tablecheck::placesSound(SBankIColumns), "SBankIColumns: each statement place taken exactly once");
static_assert(
    tablecheck::placesSound(BankCodeColumns), "BankCodeColumns: each statement place taken exactly once");

// The rest of the bank-account window's list query, after the columns.
inline constexpr std::u16string_view SBankListTail = u" From SBANK";
