#include "bank/SBankReport.h"

#include "data/ChangeHistory.h"
#include "data/Connection.h"
#include "platform/Database.h"
#include "util/DateFormats.h"
#include "util/SqlText.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

constexpr int CsvColumns = 20;

// The columns after the supplier's number and name, as the report prints
// them.
constexpr const char16_t* AccountFields[]
    = {u"OpenDate", u"BankKey", u"BankName", u"BankNO", u"AccName", u"HChange", u"Remark"};

// When each account's bank, branch or account number last changed in the
// last 30 days, by RNo. Without a history nothing is marked.
QHash<QString, QString> recentChanges(platform::Connection& connection)
{
    QHash<QString, QString> changed;
    try {
        for (platform::Recordset rs = connection.openRecordset(RecentSBankChangesSql(gDialect.Kind));
             !rs.eof(); rs.moveNext())
            changed.insert(rs.text(0), DBDateDisp(rs.value(1)));
    } catch (...) { }
    return changed;
}

} // namespace

QString SBankReportSql(const QStringList& suppNos)
{
    QStringList quoted;
    quoted.reserve(suppNos.size());
    for (const QString& suppNo : suppNos)
        quoted.append(SqlStr(suppNo));
    quoted.removeDuplicates();
    if (quoted.isEmpty())
        return {};
    return u"SELECT * FROM SBANK"_s + u" WHERE SuppNO IN ( "_s + quoted.join(u" , "_s) + u" )"_s
        + u" Order By SuppNO , OpenDate "_s;
}

QList<QStringList> SBankReportLines(
    const QList<SBankReportSupplier>& suppliers, platform::Connection& connection)
{
    QStringList suppNos;
    for (const SBankReportSupplier& supplier : suppliers)
        suppNos.append(supplier.suppNo);
    const QString sql = SBankReportSql(suppNos);
    // Keyed by the number as the statement quotes it, so a listed number
    // finds the rows the statement found for it.
    QHash<QString, QList<QStringList>> accounts;
    if (!sql.isEmpty()) {
        const QHash<QString, QString> changed = recentChanges(connection);
        for (platform::Recordset rs = connection.openRecordset(sql); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (const char16_t* field : AccountFields)
                cells.append(rs.text(QString::fromUtf16(field)));
            cells.append(changed.value(rs.text(u"RNo"_s)));
            accounts[SqlStr(rs.text(u"SuppNO"_s))].append(cells);
        }
    }
    QList<QStringList> lines;
    for (const SBankReportSupplier& supplier : suppliers) {
        for (const QStringList& account : accounts.value(SqlStr(supplier.suppNo)))
            lines.append(QStringList {supplier.suppNo, supplier.name} + account);
    }
    return lines;
}

std::optional<Report> LaySBankReport(const QList<QStringList>& lines, const PageHeader& header)
{
    Report report = NewReport(ReportPage::Table, header, CsvColumns);
    ReportWriter writer(report);
    platform::PrintDocument& document = writer.document();
    document.setOrientation(platform::PageOrientation::Landscape);
    document.setPhysicalPage(true);
    document.startDoc();
    document.setTableBorder(7);
    document.setTextAlign(platform::AlignCenterCode);
    document.setTableSeparators(u"|;"_s);
    // The title heads every page (FinishReport) and the CSV file's first line.
    report.title = u"廠商匯款銀行帳號明細表"_s;
    report.lines.append({report.title});
    document.setFontSize(10);
    writer.startTable(u"<1200~|<2200~|<1200|<1500~|<1800~|<1800~|<2600~|>1000|<1200~|<1500;"_s,
        {u"廠商編號"_s, u"廠商名稱"_s, u"啟用日期"_s, u"匯款銀行"_s, u"銀行名稱"_s, u"匯款帳號"_s,
            u"匯款戶名"_s, u"手續費"_s, u"備註"_s, u"近期變更"_s},
        QColor(Qt::white));
    platform::Progress progress(u"報表製作中..."_s, lines.size());
    qint64 done = 0;
    if (!writer.tableRows(lines, ReportWriter::Titles::Once, QColor(), progress, done))
        return std::nullopt;
    FinishReport(report);
    return report;
}
