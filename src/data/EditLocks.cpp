/*
 * Keeps edit locks in each record's EditInfo and EditTime columns. The public calls check the
 * names and build a LockForm: the record's WHERE condition, plus the holder text, which is the
 * station for locks by RNo and the user ID for locks by key. checkLock reads the current holder,
 * asks before taking over a held record, and takes the lock with one conditional UPDATE. When the
 * count shows another station moved first, it goes round again, up to MaxRounds. release clears
 * EditInfo with no condition on the holder.
 */
#include "data/EditLocks.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/TableText.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;
// A free record that another station takes between our read and our write
// sends us round again; this bounds the rounds.
constexpr int MaxRounds = 3;

void requireName(const QString& name)
{
    if (!IsPlainName(name))
        platform::raise(platform::ErrInvalidCall, u"名稱不合法: "_s + name);
}

// The record number is parsed and written back as digits, so " 0042 " becomes 42. Text that is not
// a whole number raises, and nothing else reaches the statement.
QString rnoText(const QVariant& rno)
{
    bool ok = false;
    const qlonglong n = rno.toString().trimmed().toLongLong(&ok);
    if (!ok)
        platform::raise(platform::ErrInvalidCall, u"記錄編號不合法: "_s + rno.toString());
    return QString::number(n);
}

// The stored text exactly, for comparing with what was read.
QString exactLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'\'', u"''"_s);
    // "O'Neil" becomes 'O''Neil'.
    return u'\'' + doubled + u'\'';
}

struct LockForm
{
    QString where; // the record's condition
    QString holder; // what EditInfo takes
    QString missingId; // catalogue ID when no row answers
    // keyed chooses the catalogue-based question and the user-ID holder over the station text.
    bool keyed = false;
};

// The question before taking over a held record; true on Yes.
bool takeOver(const LockForm& form, const QString& holder, const QString& editTime)
{
    if (form.keyed) {
        const QString text = u"<TXChkLOCKByKey>"_s + CrLf + ZMMSG(u"USERID"_s) + holder + CrLf
            + ZMMSG(u"EDITTIME"_s) + editTime + CrLf + ZMMSG(u"ConfirmEXEC?"_s);
        return platform::msgBox(
                   text, platform::MsgButtons::YesNo, platform::MsgIcon::Question, u"資料使用中"_s)
            == platform::MsgAnswer::Yes;
    }
    const QString text = u"<TXChkLOCK>"_s + CrLf + u"本筆記錄已被工作站("_s + holder + u")鎖定編輯"_s + CrLf
        + u"    鎖定時間:"_s + editTime + CrLf + u"    是否要繼續執行作業?"_s;
    return platform::msgBox(text, platform::MsgButtons::YesNo, platform::MsgIcon::Warning, u"資料使用中"_s)
        == platform::MsgAnswer::Yes;
}

bool checkLock(const QString& table, const LockForm& form)
{
    platform::Connection& cnn = gCnn();
    // Each round rereads the record, so the takeover question is asked again if the holder changed
    // meanwhile.
    for (int round = 0; round < MaxRounds; ++round) {
        QString holder;
        QString editTime;
        {
            platform::Recordset rs = cnn.openRecordset(
                u"SELECT EditInfo, EditTime "_s + u" FROM "_s + table + u" WHERE "_s + form.where);
            if (rs.eof()) {
                // No row reports the form's missingId: ErrorRNo for locks by RNo, ErrorKey for
                // locks by key.
                platform::msgBox(ZMMSG(form.missingId));
                return false;
            }
            holder = rs.text(0);
            editTime = rs.text(1);
            rs.moveNext();
            if (!rs.eof()) { // a key that selects several rows locks none of them
                platform::msgBox(ZMMSG(form.missingId));
                return false;
            }
        }
        QString condition;
        // A free record must still be free at the write, whether its EditInfo is NULL or empty. A
        // held one must still name the holder that was read, so a change in between updates no
        // row.
        if (holder.isEmpty()) {
            condition = u" AND (EditInfo IS NULL OR EditInfo = '')"_s;
        } else {
            if (!takeOver(form, holder, editTime))
                return false;
            condition = u" AND EditInfo = "_s + exactLiteral(holder);
        }
        const int taken
            = cnn.execute(u"UPDATE "_s + table + u" SET "_s + u" EditInfo = "_s + SqlStr(form.holder)
                + u", "_s + u" EditTime = "_s + gDialect.NowFunc + u" WHERE "_s + form.where + condition);
        // Exactly one updated row means the lock is ours. If all three rounds miss, the result is
        // false with no message.
        if (taken == 1)
            return true;
        // Someone changed the lock between the read and the write: look again.
    }
    return false;
}

int release(const QString& table, const QString& where)
{
    // Also stamps EditTime with the server clock. The callers ignore the row count.
    return gCnn().execute(u"UPDATE "_s + table + u" SET "_s + u" EditInfo = '', "_s + u" EditTime = "_s
        + gDialect.NowFunc + u" WHERE "_s + where);
}

QString keyCondition(const QString& keyColumn, const QString& keyValue)
{
    // Only the column name is checked, and the value goes in as a quoted literal.
    requireName(keyColumn);
    return keyColumn + u" = "_s + SqlStr(keyValue);
}

} // namespace

bool TXChkLock(const QString& table, const QVariant& rno)
{
    return Reported(u"TXChkLock"_s, false, [&] {
        requireName(table);
        return checkLock(table, {u"RNo = "_s + rnoText(rno), gUser.Station, u"ErrorRNo"_s, false});
    });
}

bool TXUnLock(const QString& table, const QVariant& rno)
{
    return Reported(u"TXUnLock"_s, false, [&] {
        requireName(table);
        release(table, u"RNo = "_s + rnoText(rno));
        return true;
    });
}

bool TXChkLockByKey(const QString& table, const QString& keyColumn, const QString& keyValue)
{
    return Reported(u"TXChkLockByKey"_s, false, [&] {
        requireName(table);
        return checkLock(table, {keyCondition(keyColumn, keyValue), gUser.UserID, u"ErrorKey"_s, true});
    });
}

bool TXUnLockByKEY(const QString& table, const QString& keyColumn, const QString& keyValue)
{
    return Reported(u"TXUnLockByKEY"_s, false, [&] {
        requireName(table);
        release(table, keyCondition(keyColumn, keyValue));
        return true;
    });
}
