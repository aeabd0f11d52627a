/*
 * Checks on supplier data. The business number is normalised and its check digit tested, a
 * comparable name key is derived, and the duplicate lookup is built and run on both. For a
 * renumbering or deletion, the rows carrying a supplier number are counted in every known table.
 * All counting goes through countRows, which turns a failure into an error naming the table:
 * RenumberImpact lets that error through, DeleteImpact records -1 unless the connection was lost,
 * and RecountImpact skips the -1 entries. ImpactText renders any of these results, one line per
 * table.
 */
#include "supplier/SuppChecks.h"

#include "platform/Database.h"
#include "platform/Error.h"
#include "util/SqlText.h"

#include <array>

using namespace Qt::StringLiterals;

QString BNoHalfWidth(const QString& bno)
{
    // Full-width digits ０ to ９ map one for one onto 0 to 9 by offset, and every other character is
    // left as is, so "１２Ａ3" becomes "12Ａ3". Iterating by reference edits the local copy in place.
    QString text = bno.trimmed();
    for (QChar& c : text) {
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    }
    return text;
}

BNoCheck CheckBNo(const QString& bno)
{
    const QString digits = BNoHalfWidth(bno);
    // Length is judged after trimming and digit conversion, so " １２３４５６７５ " counts as eight
    // digits.
    if (digits.size() != 8)
        return BNoCheck::NotChecked;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return BNoCheck::NotChecked;
    }
    static constexpr std::array<int, 8> weights {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    // Each product adds its tens and units once. For "12345675" the products 1, 4, 3, 8, 5, 12,
    // 28, 5 give 1+4+3+8+5+3+10+5 = 39; a 28 counts as 10 and is not reduced again.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const int product = (digits[qsizetype(i)].unicode() - u'0') * weights[i];
        sum += product / 10 + product % 10;
    }
    // digits[6] is the seventh place. For "12345675", 39 % 5 is 4, but the seventh digit is 7 and
    // 40 divides by 5, so the result is Valid.
    const bool valid = sum % 5 == 0 || (digits[6] == u'7' && (sum + 1) % 5 == 0);
    return valid ? BNoCheck::Valid : BNoCheck::Invalid;
}

QString SuppNameKeyOf(const QString& name)
{
    // NFKC turns full-width letters and digits into their plain forms before case folding, so
    // "ＡＢＣ" and "abc" give the same key.
    const QString normal = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString key;
    key.reserve(normal.size());
    for (const QChar c : normal) {
        // Every whitespace character is dropped, inside the name as well as at its ends.
        if (!c.isSpace())
            key.append(c);
    }
    // Longest first, so that 股份有限公司 is not taken for 有限公司.
    static const QString forms[] = {u"股份有限公司"_s, u"有限公司"_s, u"企業社"_s, u"行"_s};
    // Cuts repeat until none applies: "甲乙行有限公司" loses 有限公司, then 行, giving "甲乙". The size check
    // keeps a name that is only a form word, such as "行", from becoming empty.
    for (bool cut = true; cut;) {
        cut = false;
        for (const QString& form : forms) {
            if (key.size() > form.size() && key.endsWith(form)) {
                key.chop(form.size());
                cut = true;
                break;
            }
        }
    }
    return key;
}

QString SuppDuplicateSql(const QString& bno, const QString& name, const QVariant& rno)
{
    QStringList alike;
    const QString number = BNoHalfWidth(bno);
    // An empty number after conversion adds no condition, and neither does an empty key; with both
    // empty there is no query at all.
    if (!number.isEmpty())
        alike.append(u"BNo = "_s + SqlStr(number));
    const QString key = SuppNameKeyOf(name);
    if (!key.isEmpty())
        alike.append(u"SuppNameKey = "_s + SqlStr(key));
    if (alike.isEmpty())
        return {};
    // With both parts the text reads WHERE ( BNo = … OR SuppNameKey = … ) AND RNo <> rno, ordered
    // by SuppNo, so the row being edited never matches itself.
    return u"SELECT SuppNo, SuppName FROM SUPP WHERE ( "_s + alike.join(u" OR "_s) + u" ) AND RNo <> "_s
        + SqlNum(rno) + u" ORDER BY SuppNo"_s;
}

std::optional<SuppMatch> FindSuppDuplicate(
    const QString& bno, const QString& name, const QVariant& rno, platform::Connection& connection)
{
    const QString sql = SuppDuplicateSql(bno, name, rno);
    if (sql.isEmpty())
        return std::nullopt;
    platform::Recordset rs = connection.openRecordset(sql);
    // Only the first row, the lowest SuppNo, is reported; no match gives nullopt.
    if (rs.eof())
        return std::nullopt;
    return SuppMatch {rs.text(0), rs.text(1)};
}

namespace {

// One known table: its name, the Chinese description ImpactText prints, and whether a renumbering
// rewrites it.
struct CarryingTable
{
    const char16_t* table;
    const char16_t* holds;
    bool renumbered; // changed by a renumbering
};

// Every table this program knows to carry a supplier number.
constexpr CarryingTable CarryingTables[] = {
    {u"SUPP", u"廠商資料", true},
    {u"SIN", u"進貨單", true},
    {u"SOUT", u"退貨單", true},
    {u"Supp_S", u"廠商月結餘額", true},
    {u"SIN_T", u"進貨明細", true},
    {u"BANK_I", u"銀行存提款", true},
    {u"SBANK", u"匯款帳號", true},
    {u"SLIP_I", u"傳票明細", true},
    {u"SUPP_PO", u"報價單", false},
};

// SLIP_I is matched on SubNO = "S" + trimmed number with SubID 'S', so " A01" looks for "SA01".
// Every other table is matched on SuppNo with the number as given.
qint64 countRows(const QString& table, const QString& number, platform::Connection& connection)
{
    // Voucher lines carry the supplier as "S" + number.
    const QString where = table == u"SLIP_I"
        ? QString(u" WHERE SubNO = "_s + SqlStr(QString(u"S"_s + number.trimmed())) + u" And SubID = 'S'"_s)
        : QString(u" WHERE SuppNo = "_s + SqlStr(number));
    try {
        platform::Recordset rs = connection.openRecordset(u"SELECT count(*) FROM "_s + table + where);
        // An empty result counts as 0; otherwise the count is read as text and converted.
        return rs.eof() ? 0 : rs.text(0).toLongLong();
    } catch (...) {
        // Any failure is raised again with its error number kept and the table named in front of
        // the description.
        const platform::AppError error = platform::currentError();
        platform::raise(error.number, u"資料表 "_s + table + u": "_s + error.description);
    }
}

} // namespace

SuppImpact RenumberImpact(const QString& number, platform::Connection& connection)
{
    SuppImpact impact;
    for (const CarryingTable& t : CarryingTables) {
        // Only tables flagged renumbered are counted, which skips SUPP_PO. A failing count is not
        // caught here and ends the whole call.
        if (t.renumbered)
            impact.append(
                {QString::fromUtf16(t.table), countRows(QString::fromUtf16(t.table), number, connection)});
    }
    return impact;
}

SuppImpact DeleteImpact(const QString& number, platform::Connection& connection)
{
    SuppImpact impact;
    for (const CarryingTable& t : CarryingTables) {
        const QString table = QString::fromUtf16(t.table);
        try {
            // Each table is counted on its own, so one unreadable table does not stop the rest.
            impact.append({table, countRows(table, number, connection)});
        } catch (...) {
            // A table this database lacks keeps no deletion from going on;
            // a lost connection does.
            if (platform::engineFault(platform::currentError()) == platform::EngineFault::ConnectionLost)
                throw;
            // -1 marks the table as unreadable; RecountImpact and ImpactText both rely on this
            // value.
            impact.append({table, -1});
        }
    }
    return impact;
}

SuppImpact RecountImpact(const SuppImpact& counted, const QString& number, platform::Connection& connection)
{
    SuppImpact impact = counted;
    for (TableRows& t : impact) {
        // Entries at -1 stay -1 and are not queried, so the result equals the input only if every
        // readable count is unchanged.
        if (t.rows >= 0)
            t.rows = countRows(t.table, number, connection);
    }
    return impact;
}

QString ImpactText(const SuppImpact& impact)
{
    QStringList lines;
    for (const TableRows& t : impact) {
        QString holds;
        // There is no break, so the last match wins; a table not in the list prints with empty
        // parentheses.
        for (const CarryingTable& known : CarryingTables) {
            if (t.table == QString::fromUtf16(known.table))
                holds = QString::fromUtf16(known.holds);
        }
        // A line reads "SIN (進貨單): 3 筆", with "無法讀取" in place of the count when it is -1.
        lines.append(t.table + u" ("_s + holds + u"): "_s
            + (t.rows < 0 ? u"無法讀取"_s : QString::number(t.rows) + u" 筆"_s));
    }
    return lines.join(u'\n');
}
