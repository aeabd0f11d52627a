#include "hct/fdHCTList.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Params.h"
#include "data/TableStore.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "util/ParamIds.h"
#include "util/SqlText.h"

#include <QSet>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 HCTNoStep = 11;

const QString RangeMissing = u"請先設定送貨單單號的範圍"_s;
const QString RangeUsedUp = u"送貨單號已用完,請設定新的號碼範圍"_s;

// A consignment number: decimal digits only, within 64 bits.
std::optional<qint64> hctNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toLongLong();
}

QString paramText(QStringView id)
{
    QString value;
    if (!getParamValue(id, &value))
        value.clear();
    return value;
}

// The range as stored now. Read on every allocation, inside its transaction,
// so that a range saved on another workstation counts at once.
struct HCTRange
{
    QString startText; // as typed: the start is handed out with its leading zeros
    qint64 start = 0;
    qint64 end = 0;

    // The number after n; the range starts again when less than a step is left.
    qint64 following(qint64 n) const { return end - n < HCTNoStep ? start : n + HCTNoStep; }
    QString text(qint64 n) const { return n == start ? startText : QString::number(n); }
};

std::optional<HCTRange> storedRange()
{
    const QString b = paramText(params::HCTNoRangeB).trimmed();
    const std::optional<qint64> start = hctNumber(b);
    const std::optional<qint64> end = hctNumber(paramText(params::HCTNoRangeE));
    if (!start || !end || *end < *start)
        return std::nullopt;
    return HCTRange {b, *start, *end};
}

// Whether a consignment already holds the number, whatever its leading zeros.
// Voided rows count too: their labels may be out already.
bool numberHeld(qint64 n)
{
    const QString digits = n == 0 ? QString() : QString::number(n);
    platform::Recordset rs = gCnn().openRecordset(
        u"SELECT count(*) FROM HCTList WHERE ltrim(trim(HCTNo), '0') = "_s + SqlStr(digits));
    return !rs.eof() && Val(rs.text(0)) > 0;
}

// Every number the consignments hold, for a walk past a run of held ones.
QSet<qint64> heldNumbers()
{
    QSet<qint64> held;
    platform::Recordset rs = gCnn().openRecordset(u"SELECT HCTNo FROM HCTList"_s);
    for (; !rs.eof(); rs.moveNext()) {
        if (const std::optional<qint64> n = hctNumber(rs.text(0)))
            held.insert(*n);
    }
    return held;
}

// From first on, the first number of the range that no consignment holds.
// The walk goes once round the range at most; it needs no more steps than
// there are consignments, since each step past the first is past a held one.
std::optional<qint64> firstFree(const HCTRange& range, qint64 first)
{
    if (!numberHeld(first))
        return first;
    const QSet<qint64> held = heldNumbers();
    bool startSeen = first == range.start;
    for (qint64 n = range.following(first);; n = range.following(n)) {
        if (n == range.start) {
            if (startSeen)
                return std::nullopt;
            startSeen = true;
        }
        if (!held.contains(n))
            return n;
    }
}

const QString ProbeSql = u"Select * from HCTList "_s + u" where 1 <> 1 "_s;

enum class Probe { There, Missing, Lost };

// A probe that fails because the connection is gone says nothing of the
// table: that is told as what it is, not as a table to create.
Probe probeTable(platform::Connection& cnn, platform::AppError* error)
{
    try {
        cnn.openRecordset(ProbeSql).close();
        return Probe::There;
    } catch (...) {
        *error = platform::currentError();
        return platform::engineFault(*error) == platform::EngineFault::ConnectionLost ? Probe::Lost
                                                                                      : Probe::Missing;
    }
}

} // namespace

QString CreateHCTListSql(const QString& kind)
{
    QString sql = u" CREATE TABLE HCTList ("_s;
    for (const HCTColumn& c : HCTListColumns) {
        if (kind == u"PG_SQL")
            sql += TableText(c.create.pg);
        else if (kind == u"SQLITE")
            sql += TableText(c.create.sqlite);
        else
            sql += TableText(c.create.other);
    }
    if (kind != u"PG_SQL" && kind != u"SQLITE")
        sql += u" CONSTRAINT [PKeyUCardLog] PRIMARY KEY ([RNo]) ) "_s;
    return sql;
}

QString AddHCTListSql(const HCTListRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO HCTList ( "_s, StoreColumnsOf(HCTListColumns, rec));
}

QString UpdHCTListSql(const HCTListRecord& rec)
{
    QList<StoreColumn> columns;
    for (QVariant HCTListRecord::*field : HCTUpdateOrder)
        columns.append(StoreColumnOf(HCTListColumns[ColumnIndex(HCTListColumns, field)], rec));
    return StoreUpdateSql(u"UPDATE HCTList SET "_s, columns, rec.RNo);
}

bool CheckTable_HCTList(QString* failure)
{
    platform::Connection& cnn = gCnn();
    platform::AppError error;
    const Probe probe = probeTable(cnn, &error);
    if (probe == Probe::There)
        return true;
    if (probe == Probe::Lost) {
        ReportError(u"CheckTable_HCTList"_s, error);
        return false;
    }
    try {
        cnn.execute(CreateHCTListSql(gDialect.Kind));
    } catch (...) {
        const platform::AppError refused = platform::currentError();
        // Another workstation may have created it a moment ago.
        const Probe again = probeTable(cnn, &error);
        if (again == Probe::There)
            return true;
        if (platform::engineFault(refused) == platform::EngineFault::ConnectionLost) {
            ReportError(u"CheckTable_HCTList"_s, refused);
            return false;
        }
        if (again == Probe::Lost) {
            ReportError(u"CheckTable_HCTList"_s, error);
            return false;
        }
        const QString message = u"未能建立配送記錄檔(HCTList),無法進行配送標籤作業"_s;
        WriteAPLog(ExeName(), u"建立HCTList"_s, message);
        if (failure)
            *failure = message;
        else
            platform::msgBox(message, platform::MsgButtons::Ok);
        return false;
    }
    WriteAPLog(ExeName(), u"建立HCTList"_s, u"成功建立配送記錄檔(HCTList)"_s);
    try {
        cnn.execute(u" CREATE INDEX idx_HCTList ON HCTList(HCTDate) "_s);
    } catch (...) {
        // The table works without its index.
    }
    return true;
}

bool GetHCTNo(HCTListRecord& rec, QString* refusal)
{
    return Reported(u"fdHCTList_GetHCTNo"_s, false, [&] {
        const auto refuse = [&](const QString& message) {
            if (refusal)
                *refusal = message;
            else
                platform::msgBox(message, platform::MsgButtons::Ok);
            return false;
        };
        const std::optional<HCTRange> range = storedRange();
        if (!range)
            return refuse(RangeMissing);
        // A next number outside the range, or none at all, starts the range.
        const std::optional<qint64> stored = hctNumber(paramText(params::HCTNextNo));
        const qint64 next
            = stored && *stored >= range->start && *stored <= range->end ? *stored : range->start;
        const std::optional<qint64> number = firstFree(*range, next);
        if (!number)
            return refuse(RangeUsedUp);
        if (!SetParamValue(params::HCTCurrentNo, QString()))
            return false;
        if (!SetParamValue(params::HCTNextNo, range->text(range->following(*number))))
            return false;
        rec.HCTNo = range->text(*number);
        return true;
    });
}

bool ADD_HCTList(HCTListRecord& rec, platform::Connection& connection)
{
    QString sql;
    QString refusal;
    const bool added = Reported(
        u"ADD_HCTList"_s, false,
        [&] {
            // The number and its row are one transaction; allocators on
            // other workstations wait for it to end.
            platform::Connection& cnn = gCnn();
            std::optional<platform::TransactionGuard> numbers;
            std::optional<platform::TransactionGuard> rows;
            if (!cnn.inTransaction())
                numbers.emplace(cnn);
            if (&connection != &cnn && !connection.inTransaction())
                rows.emplace(connection);
            if (cnn.backend() == platform::Backend::PostgreSQL) {
                // Serialises the allocators, the very first HCTNextNo row included.
                cnn.openRecordset(u"SELECT pg_advisory_xact_lock(724011)"_s).close();
            }
            HCTListRecord allocated = rec;
            allocated.SendBy1 = paramText(params::HCTSendBy1);
            allocated.SendBy2 = paramText(params::HCTSendBy2);
            if (!GetHCTNo(allocated, &refusal))
                return false;
            sql = AddHCTListSql(allocated);
            const QVariant number = ExecuteInsert(sql, connection);
            if (rows)
                rows->commit();
            if (numbers)
                numbers->commit();
            rec.HCTNo = allocated.HCTNo;
            rec.SendBy1 = allocated.SendBy1;
            rec.SendBy2 = allocated.SendBy2;
            rec.RNo = number;
            return true;
        },
        [&] {
            if (!sql.isEmpty())
                WriteLog(sql);
        });
    // Shown once the transaction has ended: the other workstations do not
    // wait behind the box.
    if (!refusal.isEmpty())
        platform::msgBox(refusal, platform::MsgButtons::Ok);
    return added;
}

namespace {

// The statement head of each field the list window edits in place.
struct FieldUpdate
{
    QVariant HCTListRecord::*field;
    std::u16string_view head;
};

// clang-format off
constexpr FieldUpdate FieldUpdates[] = {
    {&HCTListRecord::SendName,   u"update hctlist set SendName = "},
    {&HCTListRecord::SendAddr,   u"update hctlist set SendAddr = "},
    {&HCTListRecord::SendTEL,    u"update hctlist set SendTel = "},
    {&HCTListRecord::SendCount,  u"update hctlist set SendCount = "},
    {&HCTListRecord::PayAmt,     u"update hctlist set PayAmt = "},
    {&HCTListRecord::SendTime,   u"update hctlist set SendTime = "},
    {&HCTListRecord::SendRemark, u"update hctlist set SendRemark = "},
    {&HCTListRecord::Remark,     u"update hctlist set Remark = "},
};
// clang-format on

QString whereRNo(const QString& rno)
{
    return u" where rno = "_s + SqlNum(rno);
}

} // namespace

bool UpdateHCTListField(QVariant HCTListRecord::*field, const QString& rno, const QString& text)
{
    for (const FieldUpdate& u : FieldUpdates) {
        if (u.field != field)
            continue;
        const bool number = HCTListColumns[ColumnIndex(HCTListColumns, field)].kind != ValueKind::Text;
        gCnn().execute(QString::fromUtf16(u.head.data(), qsizetype(u.head.size()))
            + (number ? SqlNum(text) : SqlStr(text)) + whereRNo(rno));
        return true;
    }
    return false;
}

void UpdateHCTListOptFlag(const QString& rno, const QString& flag)
{
    gCnn().execute(u"update hctlist set optflag = "_s + SqlStr(flag) + whereRNo(rno));
}

void UpdateHCTListSendTime(const QString& rno, const QString& sendTime)
{
    gCnn().execute(u"update hctlist set sendtime = "_s + SqlStr(sendTime) + whereRNo(rno));
}

bool UPD_CUST(HCTListRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_CUST"_s, UpdHCTListSql(rec), connection);
}
