#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class Connection;
}

// Checks that keep the supplier data trustworthy without standing in the
// way: the check digit of the business number, suppliers that may be the
// same, and what a renumbering or deletion touches.

// 統一編號 with full-width digits as half-width ones, trimmed.
QString BNoHalfWidth(const QString& bno);
// Only eight digits are checked: an empty number, and older or foreign ones
// that are not eight digits, are left alone.
enum class BNoCheck { NotChecked, Valid, Invalid };
// Weights 1 2 1 2 1 2 4 1, the digits of each product added: valid when
// the sum divides by 5, and with a 7 in the seventh place also when the sum
// + 1 does.
BNoCheck CheckBNo(const QString& bno);

// The name as duplicates are compared: NFKC (full-width as half-width),
// letter case and blanks aside, without a trailing company-form word
// (股份有限公司, 有限公司, 企業社, 行). Kept in SUPP.SuppNameKey by the store.
QString SuppNameKeyOf(const QString& name);

// Another supplier (RNo other than rno) with the same business number or
// the same name key, first by number; "" parts are not compared. Empty
// when there is nothing to compare.
QString SuppDuplicateSql(const QString& bno, const QString& name, const QVariant& rno);
struct SuppMatch
{
    QString suppNo;
    QString name;
};
std::optional<SuppMatch> FindSuppDuplicate(
    const QString& bno, const QString& name, const QVariant& rno, platform::Connection& connection);

// How many rows of one table carry a supplier.
struct TableRows
{
    QString table;
    qint64 rows = 0;
    bool operator==(const TableRows&) const = default;
};
using SuppImpact = QList<TableRows>;
// The rows of every table a renumbering changes; a table that cannot be
// counted is raised, named in the error (the renumbering would fail on it).
SuppImpact RenumberImpact(const QString& number, platform::Connection& connection);
// The rows of every table that carries the number, for a deletion; a table
// that cannot be read counts -1 (the deletion does not touch it).
SuppImpact DeleteImpact(const QString& number, platform::Connection& connection);
// The tables counted before counted again, inside a transaction: those that
// could not be read are not read again (on PostgreSQL a failed statement
// would end the transaction).
SuppImpact RecountImpact(const SuppImpact& counted, const QString& number, platform::Connection& connection);
// One line per table: its name, what it holds and the count.
QString ImpactText(const SuppImpact& impact);
