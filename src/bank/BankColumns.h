#pragma once

#include "data/TableStore.h"

#include <QVariant>

// The bank tables' records and their columns, written once: the stores'
// statements, the bank-account window's list and the reports read them.

// One supplier bank account (SBank).
struct SBankRecord
{
    QVariant RNo, SuppNo, OpenDate, BankKey, BankName, BankNo, AccName, HChange, Remark, UserID, UpdUserID,
        FileDate, UpdDate;
};

// One remittance detail row (SBank_I); FileDate and UpdDate are set by the statements.
struct SBankIRecord
{
    QVariant RNo, PayDate, DeptNo, SuppNo, TTDate, BankNO, BankName, TBankNo, TBankName, SBankKey, SBankName,
        SBankNo, SuppName, TCash, HChange, Extra, RCash, SlipNo, Remark, UserID, UpdUserID;
};

// One bank (BANKCODE); FileDate and UpdDate are set by the statements.
struct BankCodeRecord
{
    QVariant RNo, BankNO, BankName, BankSName, ADDR, TEL, CONTACT, Remark;
};

// SBank in the order of the bank-account window's grid. The list query names
// some columns in other letter cases than the statements do.
// clang-format off
inline constexpr RecordColumn<SBankRecord> SBankColumns[] = {
    // field                    name          select            caption          kind, format, written, printable
    {&SBankRecord::RNo,       u"RNo",       u"RNo , ",        u"RNO",          ValueKind::Number, ColumnFormat::Number, false, false},
    {&SBankRecord::SuppNo,    u"SuppNo",    u"SuppNO , ",     u"廠商代號",     ValueKind::Text, ColumnFormat::Plain, true, false},
    {&SBankRecord::OpenDate,  u"OpenDate",  u"OpenDate , ",   u"開始日期",     ValueKind::Date, ColumnFormat::Date, true, true},
    {&SBankRecord::BankKey,   u"BankKey",   u"BankKey , ",    u"匯款銀行",     ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::BankName,  u"BankName",  u"BankName , ",   u"銀行名稱",     ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::BankNo,    u"BankNo",    u"BankNO ,",      u"匯款帳號",     ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::AccName,   u"AccName",   u" AccName , ",   u"匯款戶名",     ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::HChange,   u"HChange",   u"HChange , ",    u"手續費",       ValueKind::Number, ColumnFormat::Number, true, true},
    {&SBankRecord::Remark,    u"Remark",    u"Remark , ",     u"備註",         ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::UserID,    u"UserID",    u"UserID , ",     u"建檔人員",     ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::UpdUserID, u"UpdUserID", u"UpdUserID , ",  u"最後修改人員", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankRecord::FileDate,  u"FileDate",  u" FileDate , ",  u"建檔日期",     ValueKind::Date, ColumnFormat::TimeStamp, false, false},
    {&SBankRecord::UpdDate,   u"UpdDate",   u"UpdDate ",      u"修改日期",     ValueKind::Date, ColumnFormat::TimeStamp, false, false},
};

// No list of the program reads SBank_I or BANKCODE: no list pieces, no titles.
// Here the fee and the extra charge are texts, the amounts numbers.
inline constexpr RecordColumn<SBankIRecord> SBankIColumns[] = {
    {&SBankIRecord::RNo,       u"RNo",       u"", u"", ValueKind::Number, ColumnFormat::Number, false, false},
    {&SBankIRecord::PayDate,   u"PayDate",   u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::DeptNo,    u"DeptNo",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::SuppNo,    u"SuppNo",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::TTDate,    u"TTDate",    u"", u"", ValueKind::Date, ColumnFormat::Date, true, true},
    {&SBankIRecord::BankNO,    u"BankNO",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::BankName,  u"BankName",  u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::TBankNo,   u"TBankNo",   u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::TBankName, u"TBankName", u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::SBankKey,  u"SBankKey",  u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::SBankName, u"SBankName", u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::SBankNo,   u"SBankNo",   u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::SuppName,  u"SuppName",  u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::TCash,     u"TCash",     u"", u"", ValueKind::Number, ColumnFormat::Number, true, true},
    {&SBankIRecord::HChange,   u"HChange",   u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::Extra,     u"Extra",     u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::RCash,     u"RCash",     u"", u"", ValueKind::Number, ColumnFormat::Number, true, true},
    {&SBankIRecord::SlipNo,    u"SlipNo",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::Remark,    u"Remark",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::UserID,    u"UserID",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&SBankIRecord::UpdUserID, u"UpdUserID", u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
};

inline constexpr RecordColumn<BankCodeRecord> BankCodeColumns[] = {
    {&BankCodeRecord::RNo,       u"RNo",       u"", u"", ValueKind::Number, ColumnFormat::Number, false, false},
    {&BankCodeRecord::BankNO,    u"BankNO",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&BankCodeRecord::BankName,  u"BankName",  u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&BankCodeRecord::BankSName, u"BankSName", u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&BankCodeRecord::ADDR,      u"ADDR",      u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&BankCodeRecord::TEL,       u"TEL",       u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&BankCodeRecord::CONTACT,   u"CONTACT",   u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
    {&BankCodeRecord::Remark,    u"Remark",    u"", u"", ValueKind::Text, ColumnFormat::Plain, true, true},
};
// clang-format on

static_assert(tablecheck::sound(SBankColumns), "SBankColumns: one entry per field, names unique");
static_assert(tablecheck::sound(SBankIColumns), "SBankIColumns: one entry per field, names unique");
static_assert(tablecheck::sound(BankCodeColumns), "BankCodeColumns: one entry per field, names unique");

// The rest of the bank-account window's list query, after the columns.
inline constexpr std::u16string_view SBankListTail = u" From SBANK";
