/*
 * A modal list of codes and their descriptions, filled from a query, from which the user picks one
 * row. ShowPick and PickItem both clear the last pick, load the grid through load and
 * FGLoad_NoRedraw, and then run the dialog modally. A click, Enter or Space on a data row calls
 * pick. pick stores the column-0 code in m_fvCode, writes it and the description into whichever
 * boxes ShowPick supplied, and hides the dialog. Escape hides the dialog without a pick. PickItem
 * therefore reads m_fvCode after the modal call returns to learn whether anything was chosen.
 */
#include "pickers/frmCode.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

frmCode::frmCode()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmCode"_s);
    setWindowTitle(u"代碼輸入輔助視窗"_s);
    setModal(true);
    setFont(QFont(u"新細明體"_s, 12));
    // Sizes are given in twips and divided down to pixels, as they are in the suite's other
    // windows.
    resize(8475 / TwipsPerPixel, 7755 / TwipsPerPixel);
    m_fgCode = new platform::Grid(this);
    m_fgCode->setObjectName(u"fgCode"_s);
    m_fgCode->setSortingEnabled(false);
    m_fgCode->setCols(2);
    m_fgCode->setFixedRows(1);
    m_fgCode->setRows(1);
    setLabels(u"代碼"_s, u"說明"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 8, 2, 2);
    layout->addWidget(m_fgCode);
    // The filter lets Enter and Space pick a row before the grid handles those keys itself.
    m_fgCode->installEventFilter(this);
    connect(m_fgCode, &platform::Grid::clicked, this, [this] {
        // Row 0 is the fixed title row, so a click on the titles picks nothing.
        if (m_fgCode->Row() > 0)
            pick();
    });
    NameControls(this);
    CenterForm(this);
}

void frmCode::setLabels(const QString& label1, const QString& label2)
{
    m_fgCode->setTextMatrix(0, 0, label1);
    m_fgCode->setTextMatrix(0, 1, label2);
}

bool frmCode::FGLoad_NoRedraw(platform::Grid& pFG, const QString& pvSQL)
{
    // The query goes into the report name, so a failing statement can be seen in the error report.
    // The second lambda turns redraw back on when the load throws.
    return Reported(
        u"FGLoad_NoRedraw"_s + u"\r\n"_s + u"pvSQL:"_s + pvSQL, false,
        [&] {
            platform::Recordset rs = gCnn().openRecordset(pvSQL);
            // Cutting the grid back to the title row first means an empty result leaves an empty
            // list rather than the previous rows.
            pFG.setRows(1);
            if (rs.eof())
                return false;
            pFG.setRedraw(false);
            for (; !rs.eof(); rs.moveNext()) {
                QStringList cells;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    cells += rs.text(i);
                pFG.AddRow(cells);
                // Each added row is marked as loaded from the database.
                pFG.setRowData(pFG.Rows() - 1, platform::RowLoaded);
            }
            pFG.setRedraw(true);
            return true;
        },
        [&] { pFG.setRedraw(true); });
}

void frmCode::load(const QString& pvSQL)
{
    // A long code list takes a while; the pointer says so until it is shown.
    const platform::WaitCursor wait;
    m_fgCode->setRows(1);
    FGLoad_NoRedraw(*m_fgCode, pvSQL);
    // Sized after the load so the column widths follow the new texts.
    m_fgCode->AutoSize(0, 1);
}

bool frmCode::ShowPick(const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2, const QString& pvLabel1,
    const QString& pvLabel2)
{
    return Reported(u"ShowPick"_s, false, [&] {
        // Cleared so that a pick from an earlier opening cannot be mistaken for one made now.
        m_fvCode.clear();
        load(pvSQL);
        // A count of 1 is the title row alone. The dialog is then never shown and the boxes stay
        // as they are.
        if (m_fgCode->Rows() <= 1)
            return false;
        m_fgCode->setRow(1);
        m_ptxt1 = ptxt1;
        m_ptxt2 = ptxt2;
        setLabels(pvLabel1.isEmpty() ? u"代碼"_s : pvLabel1, pvLabel2.isEmpty() ? u"說明"_s : pvLabel2);
        m_fgCode->setFocus();
        platform::execModal(*this);
        // Runs only once the modal call has returned.
        CenterForm(this);
        return true;
    });
}

bool frmCode::PickItem(const QString& pvSQL, QString* pvItem, const QString& pvStart)
{
    return Reported(u"PickItem"_s, false, [&] {
        m_fvCode.clear();
        m_ptxt1 = nullptr;
        m_ptxt2 = nullptr;
        load(pvSQL);
        if (m_fgCode->Rows() > 1) {
            // A missing or empty start text, or one that is not found (a result below 1), puts the
            // list on its first data row. Unlike ShowPick, the dialog opens even when the query
            // returned no rows.
            int row = pvStart.isEmpty() ? -1 : m_fgCode->FindRow(pvStart, 1, 0, false);
            if (row < 1)
                row = 1;
            m_fgCode->setRow(row);
            // Scrolls so the chosen row is at the top of the view, not merely inside it.
            m_fgCode->setTopRow(row);
        }
        platform::execModal(*this);
        // Empty when the user left with Escape or the close button.
        if (m_fvCode.isEmpty())
            return false;
        if (pvItem)
            *pvItem = m_fvCode;
        return true;
    });
}

void frmCode::pick()
{
    Reported(u"fgCode_Click"_s, [&] {
        const int row = m_fgCode->Row();
        if (row < 1)
            return;
        // Column 0 holds the code and column 1 the description.
        m_fvCode = m_fgCode->TextMatrix(row, 0);
        if (m_ptxt1)
            m_ptxt1->setText(m_fvCode);
        if (m_ptxt2)
            m_ptxt2->setText(m_fgCode->TextMatrix(row, 1));
        hide();
    });
}

bool frmCode::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fgCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCode::keyPressEvent(QKeyEvent* event)
{
    // m_fvCode stays as the caller cleared it, so this counts as no pick.
    if (event->key() == Qt::Key_Escape) {
        hide(); // nothing picked
        return;
    }
    QDialog::keyPressEvent(event);
}
