#include "hct/fdHCTList.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Params.h"
#include "data/TableStore.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "util/SqlText.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Kept from first use; an empty part is read again on each use.
struct HCTSettings
{
    QString rangeB, rangeE;
    QString sendBy1, sendBy2;
};

HCTSettings& hctSettings()
{
    static HCTSettings s;
    return s;
}

HCTListNotice& notice()
{
    static HCTListNotice n;
    return n;
}

constexpr qint64 HCTNoStep = 11;

const QString RangeMissing = u"請先設定送貨單單號的範圍"_s;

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

QString paramText(const QString& id)
{
    QString value;
    if (!getParamValue(id, &value))
        value.clear();
    return value;
}

// A text cut to what its column holds, never inside a surrogate pair.
QVariant fitted(const HCTColumn& c, const QVariant& value)
{
    if (c.kind != ValueKind::Text || c.width <= 0 || !value.isValid() || value.isNull())
        return value;
    QString text = value.toString().trimmed();
    if (text.size() <= c.width)
        return text;
    text.truncate(c.width);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

const HCTColumn& columnOf(QVariant HCTListRecord::*field)
{
    for (const HCTColumn& c : HCTListColumns) {
        if (c.field == field)
            return c;
    }
    return HCTListColumns[0];
}

StoreColumn storeColumn(const HCTColumn& c, const HCTListRecord& rec)
{
    return StoreValue(c.kind, TableText(c.name), fitted(c, rec.*c.field));
}

// Loads the range when a part is missing; true when it is a usable range.
bool rangeReady(qint64* start, qint64* end)
{
    HCTSettings& s = hctSettings();
    if (s.rangeB.isEmpty() || s.rangeE.isEmpty()) {
        s.rangeB = paramText(u"HCTNoRangeB"_s);
        s.rangeE = paramText(u"HCTNoRangeE"_s);
    }
    const std::optional<qint64> b = hctNumber(s.rangeB);
    const std::optional<qint64> e = hctNumber(s.rangeE);
    if (!b || !e || *e < *b) {
        // A bad range is read again once it has been corrected.
        s.rangeB.clear();
        s.rangeE.clear();
        platform::msgBox(RangeMissing, platform::MsgButtons::Ok);
        return false;
    }
    if (start)
        *start = *b;
    if (end)
        *end = *e;
    return true;
}

const QString ProbeSql = u"Select * from HCTList "_s + u" where 1 <> 1 "_s;

bool tableThere(platform::Connection& cnn)
{
    try {
        cnn.openRecordset(ProbeSql).close();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void ResetHCTListSettings()
{
    hctSettings() = HCTSettings();
}

void SetHCTListNotice(HCTListNotice n)
{
    notice() = std::move(n);
}

QString CreateHCTListSql(const QString& kind)
{
    QString sql = u" CREATE TABLE HCTList ("_s;
    for (const HCTColumn& c : HCTListColumns) {
        if (kind == u"PG_SQL")
            sql += TableText(c.createPG);
        else if (kind == u"SQLITE")
            sql += TableText(c.createSQLite);
        else
            sql += TableText(c.createOther);
    }
    if (kind != u"PG_SQL" && kind != u"SQLITE")
        sql += u" CONSTRAINT [PKeyUCardLog] PRIMARY KEY ([RNo]) ) "_s;
    return sql;
}

QString AddHCTListSql(const HCTListRecord& rec)
{
    QList<StoreColumn> columns;
    for (const HCTColumn& c : HCTListColumns) {
        if (c.insertPiece.empty())
            continue;
        StoreColumn s = storeColumn(c, rec);
        s.insertPiece = TableText(c.insertPiece);
        columns.append(s);
    }
    return StoreInsertSql(u"INSERT INTO HCTList ( "_s, columns);
}

QString UpdHCTListSql(const HCTListRecord& rec)
{
    QList<StoreColumn> columns;
    for (QVariant HCTListRecord::*field : HCTUpdateOrder)
        columns.append(storeColumn(columnOf(field), rec));
    return StoreUpdateSql(u"UPDATE HCTList SET "_s, columns, rec.RNo);
}

bool CheckTable_HCTList()
{
    platform::Connection& cnn = gCnn();
    if (tableThere(cnn))
        return true;
    try {
        cnn.execute(CreateHCTListSql(gDialect.Kind));
    } catch (...) {
        // Another workstation may have created it a moment ago.
        if (tableThere(cnn))
            return true;
        const QString message = u"未能建立配送記錄檔(HCTList),無法進行配送標籤作業"_s;
        WriteAPLog(ExeName(), u"建立HCTList"_s, message);
        if (notice())
            notice()(message);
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

bool GetHCTNo(HCTListRecord& rec)
{
    return Reported(u"fdHCTList_GetHCTNo"_s, false, [&] {
        qint64 start = 0;
        qint64 end = 0;
        if (!rangeReady(&start, &end))
            return false;
        // A next number outside the range, or not a number, restarts it.
        QString next = paramText(u"HCTNextNo"_s);
        const std::optional<qint64> stored = hctNumber(next);
        if (!stored || *stored < start || *stored > end)
            next = hctSettings().rangeB.trimmed();
        const qint64 number = stored && *stored >= start && *stored <= end ? *stored : start;
        if (!SetParamValue(u"HCTCurrentNo"_s, QString()))
            return false;
        const QString following
            = end - number < HCTNoStep ? hctSettings().rangeB.trimmed() : QString::number(number + HCTNoStep);
        if (!SetParamValue(u"HCTNextNo"_s, following))
            return false;
        rec.HCTNo = next;
        return true;
    });
}

bool ADD_HCTList(HCTListRecord& rec, platform::Connection& connection)
{
    QString sql;
    return Reported(
        u"ADD_HCTList"_s, false,
        [&] {
            HCTSettings& s = hctSettings();
            if (s.sendBy1.isEmpty() || s.sendBy2.isEmpty()) {
                s.sendBy1 = paramText(u"HCTSendBy1"_s);
                s.sendBy2 = paramText(u"HCTSendBy2"_s);
            }
            rec.SendBy1 = s.sendBy1;
            rec.SendBy2 = s.sendBy2;
            // The range box comes before any lock is taken.
            if (!rangeReady(nullptr, nullptr))
                return false;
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
            if (!GetHCTNo(allocated))
                return false;
            sql = AddHCTListSql(allocated);
            const QVariant number = ExecuteInsert(sql, connection);
            if (rows)
                rows->commit();
            if (numbers)
                numbers->commit();
            rec.HCTNo = allocated.HCTNo;
            rec.RNo = number;
            return true;
        },
        [&] {
            if (!sql.isEmpty())
                WriteLog(sql);
        });
}

bool UPD_CUST(HCTListRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_CUST"_s, UpdHCTListSql(rec), connection);
}
