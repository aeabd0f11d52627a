/*
 * A compact code list docked in the lower right corner of the screen, which several kinds of
 * caller share. ShowPick, PickItem and PickRST fill the grid, run the dialog modally, and then
 * read m_fvPicked and m_pvItem, which fgCode_Click sets. DropDown instead shows the list without
 * waiting. For that case m_dropDown makes fgCode_Click write the boxes itself. m_lastSQL remembers
 * which query the grid holds, so DropDown reloads only when the query changes. PickRST clears it
 * because its rows come from a recordset. The page button and Escape only scroll or hide the list.
 */
#include "pickers/frmCombo.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "data/Connection.h"
#include "grid/basADOFG.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rows the list scrolls by with one press of the page button.
constexpr int PageRows = 7;

} // namespace

frmCombo::frmCombo()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmCombo"_s);
    setWindowTitle(u"選取項目輔助視窗"_s);
    setModal(true);
    setFixedSize(4425 / TwipsPerPixel, 6000 / TwipsPerPixel);

    m_fgCode = new platform::Grid(this);
    m_fgCode->setObjectName(u"fgCode"_s);
    m_fgCode->setSortingEnabled(false);
    m_fgCode->setGeometry(0, 0, 4410 / TwipsPerPixel, 5235 / TwipsPerPixel);
    m_fgCode->setCols(2);
    m_fgCode->setFixedRows(1);
    m_fgCode->setRows(1);
    // Large rows: the list is picked by mouse or finger.
    m_fgCode->verticalHeader()->setDefaultSectionSize(5235 / TwipsPerPixel / (PageRows + 1));
    setLabels(u"代碼"_s, u"說明"_s);

    m_cmdBottom = new QPushButton(this);
    m_cmdBottom->setObjectName(u"cmdBottom"_s);
    m_cmdBottom->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_cmdBottom->setIconSize(QSize(28, 28));
    m_cmdBottom->setGeometry(
        1440 / TwipsPerPixel, 5340 / TwipsPerPixel, 1035 / TwipsPerPixel, 645 / TwipsPerPixel);
    m_cmdBottom->setToolTip(u"下一頁"_s);
    m_cmdCancel = new QPushButton(u"&X取消"_s, this);
    m_cmdCancel->setObjectName(u"cmdCancel"_s);
    m_cmdCancel->setFont(QFont(u"細明體"_s, 14));
    m_cmdCancel->setGeometry(
        3210 / TwipsPerPixel, 5310 / TwipsPerPixel, 1155 / TwipsPerPixel, 660 / TwipsPerPixel);
    // With no auto-default button in the dialog, Enter is left to the grid's enterPressed rather
    // than pressing a button.
    for (QPushButton* b : {m_cmdBottom, m_cmdCancel})
        b->setAutoDefault(false);

    connect(m_fgCode, &platform::Grid::clicked, this, &frmCombo::fgCode_Click);
    // From the keyboard: the arrows to the row, Enter picks it.
    connect(m_fgCode, &platform::Grid::enterPressed, this, &frmCombo::fgCode_Click);
    connect(m_cmdBottom, &QPushButton::clicked, this, &frmCombo::cmdBottom_Click);
    // Hiding leaves m_fvPicked false, so the modal callers report no pick.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::hide);
    NameControls(this);
    place();
}

void frmCombo::place()
{
    // Called on every opening, so the list returns to its corner even after the user has moved it.
    MoveFormLowerRight(this);
}

void frmCombo::setLabels(const QString& label1, const QString& label2)
{
    // An empty label falls back to the standard column titles.
    m_fgCode->setTextMatrix(0, 0, label1.isEmpty() ? u"代碼"_s : label1);
    m_fgCode->setTextMatrix(0, 1, label2.isEmpty() ? u"說明"_s : label2);
}

void frmCombo::writeBoxes()
{
    // Uses the current row, which is still the one fgCode_Click accepted, because only a row above
    // 0 sets m_fvPicked.
    const int row = m_fgCode->Row();
    if (m_ptxt1)
        m_ptxt1->setText(m_fgCode->TextMatrix(row, 0));
    if (m_ptxt2)
        m_ptxt2->setText(m_fgCode->TextMatrix(row, 1));
}

void frmCombo::load(const QString& pvSQL)
{
    // A long code list takes a while; the pointer says so until it is shown.
    const platform::WaitCursor wait;
    FGLoad(*m_fgCode, pvSQL);
}

bool frmCombo::ShowPick(const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2, const QString& pvLabel1,
    const QString& pvLabel2)
{
    return Reported(u"ShowPick"_s, false, [&] {
        m_fvPicked = false;
        load(pvSQL);
        // Recorded so that a later DropDown with the same query can reuse these rows without
        // reading them again.
        m_lastSQL = pvSQL;
        place();
        m_ptxt1 = ptxt1;
        m_ptxt2 = ptxt2;
        setLabels(pvLabel1, pvLabel2);
        // Off for modal use: the caller writes the boxes after the modal call returns, only when
        // m_fvPicked is set.
        m_dropDown = false;
        platform::execModal(*this);
        if (!m_fvPicked)
            return false;
        writeBoxes();
        return true;
    });
}

bool frmCombo::PickItem(
    const QString& pvSQL, QString* pvItem, const QString& pvLabel1, const QString& pvLabel2)
{
    return Reported(u"PickItem"_s, false, [&] {
        m_fvPicked = false;
        m_ptxt1 = nullptr;
        m_ptxt2 = nullptr;
        load(pvSQL);
        m_lastSQL = pvSQL;
        setLabels(pvLabel1, pvLabel2);
        place();
        m_dropDown = false;
        platform::execModal(*this);
        if (!m_fvPicked)
            return false;
        if (pvItem)
            *pvItem = m_pvItem;
        return true;
    });
}

void frmCombo::DropDown(const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2, const QString& pvLabel1,
    const QString& pvLabel2)
{
    Reported(u"DropDown"_s, [&] {
        // The same query as last time keeps the rows already in the grid. A PickRST in between has
        // cleared m_lastSQL, so that case reloads.
        if (pvSQL != m_lastSQL) {
            const platform::WaitCursor wait;
            platform::Recordset rs = gCnn().openRecordset(pvSQL);
            FGLoadRST(*m_fgCode, rs);
            m_lastSQL = pvSQL;
        }
        m_fvPicked = false;
        m_ptxt1 = ptxt1;
        m_ptxt2 = ptxt2;
        setLabels(pvLabel1, pvLabel2);
        place();
        m_dropDown = true;
        // Non-modal, because DropDown returns at once and nothing waits for the pick.
        setWindowModality(Qt::NonModal);
        show();
    });
}

bool frmCombo::PickRST(platform::Recordset& pRST, QString* pvItem, QString* pvF2, const QString& pvLabel1,
    const QString& pvLabel2)
{
    return Reported(
        u"PickRST"_s, false,
        [&] {
            m_fvPicked = false;
            m_ptxt1 = nullptr;
            m_ptxt2 = nullptr;
            {
                const platform::WaitCursor wait;
                m_fgCode->setCols(2);
                m_fgCode->setRows(1);
                m_fgCode->setRedraw(false);
                // Reads the recordset from its current position to the end, so pRST is at end of
                // file afterwards. A single-field recordset gets an empty second column.
                for (; !pRST.eof(); pRST.moveNext())
                    m_fgCode->AddRow(
                        QStringList {pRST.text(0), pRST.fieldCount() > 1 ? pRST.text(1) : QString()});
                m_fgCode->setRedraw(true);
                // The width is in twips, like the other setColWidth calls in this suite.
                m_fgCode->setColWidth(0, 2500);
            }
            // The grid no longer holds any query's rows, so the next DropDown must reload.
            m_lastSQL.clear();
            setLabels(pvLabel1, pvLabel2);
            place();
            m_dropDown = false;
            platform::execModal(*this);
            if (!m_fvPicked)
                return false;
            if (pvItem)
                *pvItem = m_pvItem;
            if (pvF2)
                *pvF2 = m_fgCode->TextMatrix(m_fgCode->Row(), 1);
            return true;
        },
        [&] { m_fgCode->setRedraw(true); });
}

void frmCombo::fgCode_Click()
{
    Reported(u"fgCode_Click"_s, [&] {
        const int row = m_fgCode->Row();
        // A click on the title row records nothing, but it still closes the list.
        if (row > 0) {
            m_fvPicked = true;
            m_pvItem = m_fgCode->TextMatrix(row, 0);
            // Only the drop-down form writes the boxes here.
            if (m_dropDown)
                writeBoxes(); // nobody waits for the drop-down form: it fills the boxes itself
        }
    });
    // Runs outside the reported block, so the list closes even when the pick fails.
    hide();
}

void frmCombo::cmdBottom_Click()
{
    // Pages by seven rows and wraps back to the first data row at the end. With Rows() at 20 (the
    // title row and 19 data rows), the top row goes 1, 8, 15, and then back to 1 because 15 + 7 is
    // not below 20.
    if (m_fgCode->TopRow() + PageRows < m_fgCode->Rows())
        m_fgCode->setTopRow(m_fgCode->TopRow() + PageRows);
    else
        m_fgCode->setTopRow(1);
}

void frmCombo::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves m_fvPicked false, just like the cancel button.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}
