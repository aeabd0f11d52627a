#include "grid/basADOFG.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "platform/PgText.h"
#include "platform/gui/Grid.h"
#include "util/DateFormats.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;
using platform::DataType;
using platform::Grid;
using platform::Recordset;
using platform::RowAdded;
using platform::RowChanged;
using platform::RowDeleted;
using platform::RowLoaded;

namespace {

enum class CellForm { Default, DisplayDate };

// How LoadFG shows a field, decided once per query. The record stamps keep
// their time; PostgreSQL hands their names back in lower case.
CellForm displayForm(DataType type, const QString& name)
{
    switch (type) {
    case DataType::DBTimeStamp:
    case DataType::Date:
        if (name.compare(u"FileDate", Qt::CaseInsensitive) == 0
            || name.compare(u"UpdDate", Qt::CaseInsensitive) == 0)
            return CellForm::Default;
        return CellForm::DisplayDate;
    case DataType::DBDate:
        return CellForm::DisplayDate;
    default:
        return CellForm::Default;
    }
}

std::vector<CellForm> cellForms(const Recordset& rs, bool convertDates)
{
    std::vector<CellForm> forms(size_t(rs.fieldCount()), CellForm::Default);
    if (convertDates) {
        for (int i = 0; i < rs.fieldCount(); ++i)
            forms[size_t(i)] = displayForm(rs.fieldType(i), rs.fieldName(i));
    }
    return forms;
}

// One record's cell texts in UTF-8, kept apart: a value may hold a tab.
// Texts the engine holds in UTF-8 are taken where they lie, valid until the
// next record; the others (display dates, texts made from other values) are
// written into the record's own buffer. A text UTF-8 cannot carry (a lone
// surrogate) is set on its own after the row went in.
class RowBytes
{
public:
    void clear()
    {
        m_bytes.truncate(0); // keeps the buffer for the next record
        m_written = 0;
        m_views.clear();
        m_own.clear();
        m_apart.clear();
    }
    // A cell written into the buffer: bytes() appended to, then endCell().
    QByteArray& bytes() { return m_bytes; }
    void endCell()
    {
        m_own.push_back({int(m_views.size()), m_written, m_bytes.size()});
        m_views.emplace_back();
        m_written = m_bytes.size();
    }
    // A cell the engine holds.
    void engineCell(QByteArrayView raw) { m_views.push_back(raw); }
    void appendText(const QString& text)
    {
        if (text.isEmpty())
            return;
        if (text.isValidUtf16())
            m_bytes += text.toUtf8();
        else
            m_apart.emplace_back(int(m_views.size()), text);
    }
    void read(const Recordset& rs, const std::vector<CellForm>& forms)
    {
        clear();
        for (size_t i = 0; i < forms.size(); ++i) {
            QByteArrayView raw;
            if (forms[i] == CellForm::DisplayDate) {
                const QVariant value = rs.value(int(i));
                if (!value.isNull())
                    appendText(DBDateDisp(value));
            } else if (rs.utf8Text(int(i), &raw)) {
                engineCell(raw);
                continue;
            } else {
                appendText(rs.text(int(i))); // NULL among them: nothing written
            }
            endCell();
        }
    }
    // Adds the row at index (-1: at the end); returns where it went.
    int addTo(Grid& grid, int index)
    {
        for (const Own& own : m_own)
            m_views[size_t(own.cell)] = QByteArrayView(m_bytes).sliced(own.begin, own.end - own.begin);
        grid.AddRowUtf8(m_views, index);
        const int row = index < 0 ? grid.Rows() - 1 : index;
        for (const auto& [col, text] : m_apart)
            grid.setTextMatrix(row, col, text);
        return row;
    }

private:
    struct Own
    {
        int cell;
        qsizetype begin;
        qsizetype end;
    };
    QByteArray m_bytes;
    qsizetype m_written = 0; // where the next written cell begins
    std::vector<QByteArrayView> m_views;
    std::vector<Own> m_own;
    std::vector<std::pair<int, QString>> m_apart;
};

void recordTypes(Grid& grid, const Recordset& rs)
{
    for (int i = 0; i < rs.fieldCount() && i < grid.Cols(); ++i)
        grid.setColDataType(i, rs.fieldType(i));
}

// Appends every record from the current one on; returns how many.
int appendRecords(Grid& grid, Recordset& rs, bool convertDates)
{
    const std::vector<CellForm> forms = cellForms(rs, convertDates);
    RowBytes record;
    int count = 0;
    while (!rs.eof()) {
        record.read(rs, forms);
        grid.setRowData(record.addTo(grid, -1), RowLoaded);
        ++count;
        rs.moveNext();
    }
    return count;
}

// The frame every loader shares: the query runs on gCnn and fill(rs) fills
// the grid with Redraw off. An error is reported under the procedure's name
// and gives false; the record set is closed and Redraw comes back on either
// way.
template<typename Fill> bool fromQuery(Grid& grid, const QString& sql, const QString& errorName, Fill&& fill)
{
    Recordset rs;
    const bool result = Reported(errorName, false, [&] {
        rs = gCnn().openRecordset(sql);
        grid.setRedraw(false);
        return fill(rs);
    });
    rs.close();
    grid.setRedraw(true);
    return result;
}

// After a whole list was loaded: the first data row under the title.
void selectFirstRow(Grid& grid)
{
    if (grid.Rows() >= 2)
        grid.setRow(1);
}

// A PostgreSQL list read as the server's texts. None when the query does
// not go this way: nothing has run then, and the driver reads it. A stream
// the server breaks off is reported and leaves no partial list.
std::optional<bool> loadTextRows(Grid& grid, const QString& sql, bool convertDates, const QString& errorName)
{
    if (!gCnnHolder())
        return std::nullopt;
    std::unique_ptr<platform::PgTextRows> rows = platform::PgTextRows::start(gCnn(), sql);
    if (!rows)
        return std::nullopt;
    using Step = platform::PgTextRows::Step;
    std::vector<CellForm> forms(size_t(rows->fieldCount()), CellForm::Default);
    if (convertDates) {
        for (int i = 0; i < rows->fieldCount(); ++i)
            forms[size_t(i)] = displayForm(rows->fieldType(i), rows->fieldName(i));
    }
    grid.setRedraw(false);
    grid.setRows(grid.FixedRows());
    RowBytes record;
    Step step = rows->next();
    if (step == Step::Row) {
        grid.setCols(rows->fieldCount());
        for (int i = 0; i < rows->fieldCount() && i < grid.Cols(); ++i)
            grid.setColDataType(i, rows->fieldType(i));
    }
    for (; step == Step::Row; step = rows->next()) {
        record.clear();
        for (size_t i = 0; i < forms.size(); ++i) {
            QByteArrayView raw;
            if (forms[i] == CellForm::DisplayDate) {
                if (const std::optional<QDate> date = rows->date(int(i)))
                    record.appendText(DBDateDisp(QVariant(*date)));
            } else if (rows->utf8Text(int(i), &raw)) {
                record.engineCell(raw);
                continue;
            } else {
                rows->appendUtf8(int(i), &record.bytes());
            }
            record.endCell();
        }
        grid.setRowData(record.addTo(grid, -1), RowLoaded);
    }
    if (step == Step::Failed) {
        grid.setRows(grid.FixedRows());
        grid.setRedraw(true);
        ReportError(errorName,
            platform::AppError {
                rows->lost() ? platform::ErrDbConnect : platform::ErrDbCommand, rows->error()});
        return false;
    }
    grid.setRedraw(true);
    return grid.Rows() > grid.FixedRows();
}

bool loadList(Grid& grid, const QString& sql, bool convertDates, const QString& errorName)
{
    if (const std::optional<bool> loaded = loadTextRows(grid, sql, convertDates, errorName)) {
        selectFirstRow(grid);
        return *loaded;
    }
    const platform::ListReadScope listRead(gCnnHolder().get());
    const bool result = fromQuery(grid, sql, errorName, [&](Recordset& rs) {
        grid.setRows(grid.FixedRows());
        if (rs.eof())
            return false;
        grid.setCols(rs.fieldCount());
        recordTypes(grid, rs);
        try {
            appendRecords(grid, rs, convertDates);
        } catch (...) {
            grid.setRows(grid.FixedRows()); // a read that failed shows no shorter list
            throw;
        }
        return true;
    });
    selectFirstRow(grid);
    return result;
}

bool loadRow(Grid& grid, const QString& sql, const QString& errorName, int* count)
{
    if (count)
        *count = 0;
    // Only a data row is replaced; a title row never is.
    if (grid.Row() < grid.FixedRows())
        return false;
    return fromQuery(grid, sql, errorName, [&](Recordset& rs) {
        if (rs.eof())
            return false;
        const int at = grid.Row();
        grid.RemoveItem(at);
        const std::vector<CellForm> forms = cellForms(rs, true);
        RowBytes record;
        int next = at;
        while (!rs.eof()) {
            record.read(rs, forms);
            grid.setRowData(record.addTo(grid, next), RowLoaded);
            ++next;
            if (count)
                ++*count;
            rs.moveNext();
        }
        grid.setRow(next - 1);
        return true;
    });
}

bool loadRecordset(Grid& grid, Recordset& rs, int* count)
{
    grid.setRedraw(false);
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setCols(rs.fieldCount());
    for (int i = 0; i < rs.fieldCount(); ++i)
        grid.setTextMatrix(0, i, rs.fieldName(i));
    recordTypes(grid, rs);
    const int loaded = appendRecords(grid, rs, false);
    if (count)
        *count = loaded;
    return loaded > 0;
}

} // namespace

QString FGCellText(const Recordset& pRST, int field)
{
    if (displayForm(pRST.fieldType(field), pRST.fieldName(field)) != CellForm::DisplayDate)
        return pRST.text(field);
    const QVariant value = pRST.value(field);
    return value.isNull() ? QString() : DBDateDisp(value);
}

bool LoadFG(Grid& pFG, const QString& pvSQL)
{
    return loadList(pFG, pvSQL, true, u"LoadFG\r\npvSQL:"_s + pvSQL);
}

bool FGLoad(Grid& pFG, const QString& pvSQL)
{
    return loadList(pFG, pvSQL, false, u"FGLoad\r\npvSQL:"_s + pvSQL);
}

bool LoadFGRow(Grid& pFG, const QString& pvSQL)
{
    return loadRow(pFG, pvSQL, u"basADOFG_LoadFGRow"_s, nullptr);
}

bool FGLoadRow(Grid& pFG, const QString& pvSQL, int* pCount)
{
    return loadRow(pFG, pvSQL, u"basADOFG_FGLoadRow"_s, pCount);
}

bool FGLoadRST(Grid& pFG, Recordset& pRST, int* pCount)
{
    if (pCount)
        *pCount = 0;
    const bool result = Reported(u"FGLoadRST"_s, false, [&] { return loadRecordset(pFG, pRST, pCount); });
    pFG.setRedraw(true);
    selectFirstRow(pFG);
    return result;
}

bool FGList(Grid& pFG, const QString& pvSQL, int* pCount)
{
    if (pCount)
        *pCount = 0;
    const bool result = fromQuery(pFG, pvSQL, u"FGList\r\npvSQL:"_s + pvSQL,
        [&](Recordset& rs) { return loadRecordset(pFG, rs, pCount); });
    selectFirstRow(pFG);
    return result;
}

bool FGAddItem(Grid& pFG, int pvNoCol)
{
    return Reported(u"FGAddItem"_s, false, [&] {
        int live = 0;
        for (int row = pFG.FixedRows(); row < pFG.Rows(); ++row) {
            if (pFG.RowData(row) != RowDeleted)
                ++live;
        }
        pFG.AddItem(QString());
        const int row = pFG.Rows() - 1;
        if (pvNoCol >= 0)
            pFG.setTextMatrix(row, pvNoCol, QString::number(live + 1));
        else
            pFG.setTextMatrix(row, 0, u"-1"_s);
        pFG.setRowData(row, RowAdded);
        pFG.setRow(row);
        return true;
    });
}

bool FGDelItem(Grid& pFG, int pvNoCol)
{
    return Reported(u"FGDelItem"_s, false, [&] {
        const int row = pFG.Row();
        if (row < pFG.FixedRows() || row >= pFG.Rows())
            return false;
        bool deleted = false;
        bool removed = false;
        switch (pFG.RowData(row)) {
        case RowAdded:
            pFG.RemoveItem(row);
            deleted = removed = true;
            break;
        case RowLoaded:
        case RowChanged:
            pFG.setRowData(row, RowDeleted);
            pFG.setRowHeight(row, 1);
            deleted = true;
            break;
        case RowDeleted:
            platform::msgBox(
                LocalMsg(u"ErrorFGDelItem"_s), platform::MsgButtons::Ok, platform::MsgIcon::Question);
            break;
        default:
            break;
        }

        if (pvNoCol >= 0) {
            int number = 0;
            for (int r = pFG.FixedRows(); r < pFG.Rows(); ++r) {
                if (pFG.RowData(r) == RowDeleted)
                    continue;
                const QString text = QString::number(++number);
                if (pFG.TextMatrix(r, pvNoCol) == text)
                    continue;
                pFG.setTextMatrix(r, pvNoCol, text);
                if (pFG.RowData(r) == RowLoaded)
                    pFG.setRowData(r, RowChanged);
            }
        }

        int target = -1;
        for (int r = removed ? row : row + 1; r < pFG.Rows() && target < 0; ++r) {
            if (pFG.RowData(r) != RowDeleted)
                target = r;
        }
        for (int r = row - 1; r >= pFG.FixedRows() && target < 0; --r) {
            if (pFG.RowData(r) != RowDeleted)
                target = r;
        }
        pFG.setRow(target < 0 ? 0 : target);
        return deleted;
    });
}
