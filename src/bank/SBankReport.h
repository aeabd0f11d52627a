#pragma once

#include "print/Report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Connection;
} // namespace platform

// The bank-account report of the listed suppliers (廠商匯款銀行帳號明細表):
// one table line per account, under the suppliers' numbers and names as the
// list shows them.

// One listed supplier.
struct SBankReportSupplier
{
    QString suppNo;
    QString name;
};

// The accounts of all the suppliers in one statement, each supplier's
// oldest first. No numbers: nothing to read.
QString SBankReportSql(const QStringList& suppNos);
// The report's lines, cells as printed, in list order, the last one the
// date an account's bank, branch or account number changed in the last 30
// days (empty when it did not); a supplier listed
// twice has its accounts twice, one without accounts none. Nulls are empty.
QList<QStringList> SBankReportLines(
    const QList<SBankReportSupplier>& suppliers, platform::Connection& connection);
// Lays the report out on landscape paper: the title, the column titles, then
// the lines; finished with the table reports' page headers. Shows progress;
// nullopt when the user stopped it.
std::optional<Report> LaySBankReport(const QList<QStringList>& lines, const PageHeader& header);
