/*
 * A modal message box that is built once and reused. The constructor stacks a message panel, a
 * list panel holding a grid and a strip with two buttons. SHOWMSG fills the message, lists a
 * record set through PickRST when one is given, and picks which panels and buttons show and how
 * tall the window is. It then runs the modal loop and returns what the click handlers or reject
 * left in m_fvResult. placeButtons positions the buttons by hand, once right before showing and
 * again on each resize of the strip.
 */
#include "pickers/frmSure.h"

#include "app/ErrorReport.h"
#include "app/gui/FieldBehaviour.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Twips.
constexpr int FormWidth = 7200;
constexpr int StripHeight = 900;
constexpr int ButtonWidth = 1695;
constexpr int ButtonHeight = 600;

constexpr qreal ListFontSize = 12;

QFrame* newPanel(const QString& name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

} // namespace

frmSure::frmSure()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmSure"_s);
    setModal(true);
    setFont(QFont(u"新細明體"_s, 12));

    m_ela1 = newPanel(u"ela1"_s, this);
    m_elaMsg = new QLabel;
    m_elaMsg->setObjectName(u"elaMsg"_s);
    m_elaMsg->setTextFormat(Qt::PlainText); // messages quote SQL texts with "<"
    m_elaMsg->setWordWrap(true);
    m_elaMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_elaMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_elaMsg->setMargin(6);
    // Error reports can run longer than the panel.
    auto* scroll = new QScrollArea(m_ela1);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_elaMsg);
    // Kept from the window's design; the customer's name is never filled in.
    m_lblCustName = new QLabel(u"CustName"_s, m_ela1);
    m_lblCustName->setObjectName(u"lblCustName"_s);
    m_lblCustName->hide();
    auto* msgLayout = new QVBoxLayout(m_ela1);
    msgLayout->setContentsMargins(2, 2, 2, 2);
    msgLayout->addWidget(scroll);
    msgLayout->addWidget(m_lblCustName);

    m_elaList = newPanel(u"elaList"_s, this);
    m_fgList = new platform::Grid(m_elaList);
    m_fgList->setObjectName(u"fgList"_s);
    m_fgList->setSortingEnabled(false);
    m_fgList->setSelectionMode(QAbstractItemView::NoSelection); // shown to be read, not picked from
    auto* listLayout = new QVBoxLayout(m_elaList);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(m_fgList);

    m_elaSure = new QFrame(this);
    m_elaSure->setObjectName(u"elaSure"_s);
    // The strip's height is fixed, so the stretch above it takes the spare height, not the strip.
    m_elaSure->setFixedHeight(StripHeight / TwipsPerPixel);
    QFont buttonFont(u"新細明體"_s);
    buttonFont.setPointSizeF(14.25);
    buttonFont.setBold(true);
    m_cmdOK = new QPushButton(u"確定"_s, m_elaSure);
    m_cmdOK->setObjectName(u"cmdOK"_s);
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(u"取消"_s, m_elaSure);
    m_cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* b : {m_cmdOK, m_cmdCancel}) {
        b->setFont(buttonFont);
        b->setFixedSize(ButtonWidth / TwipsPerPixel, ButtonHeight / TwipsPerPixel);
    }
    m_elaSure->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(m_ela1, 2);
    layout->addWidget(m_elaList, 3);
    layout->addStretch(); // takes the room of hidden panels, the buttons stay at the bottom
    layout->addWidget(m_elaSure);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmSure::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSure::cmdCancel_Click);

    setFixedSize(FormWidth / TwipsPerPixel, NormalHeight / TwipsPerPixel);
    // Leaves an empty list with no fixed rows or columns and hides the list panel, as ClearMsgFrom
    // does except that the font size is not reset.
    Reported(u"frmSure_Form_Load"_s, [&] {
        m_elaMsg->clear();
        m_fgList->setRows(0);
        m_fgList->setCols(0);
        m_fgList->setFixedRows(0);
        m_fgList->setFixedCols(0);
        m_elaList->hide();
    });
}

bool frmSure::SHOWMSG(const QString& pvMsg, const QString& pvTitle, const QString& pvReturn,
    platform::Recordset* pRST, const QString& pvButtonOKTitle, const QString& pvButtonCancelTitle,
    bool pbShortSize)
{
    return Reported(u"frmSure_ShowMsg"_s, false, [&] {
        QCoreApplication::processEvents();
        m_elaMsg->setText(QString(pvMsg).replace(u"\r\n"_s, u"\n"_s));
        if (pRST)
            PickRST(*pRST);
        // The list shows only with at least one row and two or more columns. After PickRST, column
        // 0 holds field names, so an empty record set (one column, no rows) stays hidden. Lines
        // added by AddLine without a tab give one column and stay hidden too.
        m_elaList->setVisible(m_fgList->Rows() >= 1 && m_fgList->Cols() > 1);
        // A message of blanks only hides the message panel, and the layout's stretch takes its
        // room.
        m_ela1->setVisible(!pvMsg.trimmed().isEmpty());

        m_cmdOK->setText(pvButtonOKTitle);
        m_cmdCancel->setText(pvButtonCancelTitle);
        setWindowTitle(pvTitle);
        // Only "N", in any case, gives the single button, which is also the default; any other
        // value shows both buttons.
        m_fvSingleButton = pvReturn.compare(u"N"_s, Qt::CaseInsensitive) == 0;
        m_cmdCancel->setVisible(!m_fvSingleButton);

        // The short height needs both pbShortSize and zero rows. Rows that are kept but hidden,
        // such as one-column lines, still give the normal height.
        const int height = m_fgList->Rows() == 0 && pbShortSize ? ShortHeight : NormalHeight;
        setFixedSize(FormWidth / TwipsPerPixel, height / TwipsPerPixel);
        // The layout is run now so the strip has its final width before the buttons are placed
        // from it.
        layout()->activate();
        placeButtons();
        CenterForm(this);

        // Reset before the modal run, so that closing the window any way but the first button
        // answers false.
        m_fvResult = false;
        m_cmdOK->setFocus();
        // The click handlers hide the window to end the run, and the answer is read after it
        // returns.
        platform::execModal(*this);
        return m_fvResult;
    });
}

void frmSure::PickRST(platform::Recordset& pRST)
{
    Reported(
        u"frmSure_PickRST"_s,
        [&] {
            const platform::WaitCursor wait;
            m_fgList->setRedraw(false);
            // Starts over with one column for the field names and no rows, whatever AddLine or an
            // earlier call left.
            m_fgList->setCols(1);
            m_fgList->setRows(0);
            if (!pRST.eof()) {
                for (int f = 0; f < pRST.fieldCount(); ++f)
                    m_fgList->AddRow(QStringList {pRST.fieldName(f)});
                m_fgList->setFixedCols(1);
                // Each record adds one column on the right and fills one cell per field, and the
                // caller's record set is left at its end. Example: 3 fields and 2 records give 3
                // rows and 3 columns.
                for (; !pRST.eof(); pRST.moveNext()) {
                    const int col = m_fgList->Cols();
                    m_fgList->setCols(col + 1);
                    m_fgList->setColAlignment(col, Qt::AlignLeft);
                    for (int f = 0; f < pRST.fieldCount(); ++f)
                        m_fgList->setTextMatrix(f, col, pRST.text(f));
                }
            }
            m_fgList->setRedraw(true);
            // Sizes every column, 0 to Cols() - 1, to its content once drawing is back on.
            m_fgList->AutoSize(0, m_fgList->Cols() - 1);
        },
        [&] { m_fgList->setRedraw(true); });
}

void frmSure::AddLine(const QString& pvLine)
{
    Reported(u"frmSure_AddLine"_s, [&] {
        // The column count follows this line alone: "a\tb\tc" sets 3 columns, and a later line
        // with fewer tabs narrows the grid again.
        m_fgList->setCols(int(pvLine.count(u'\t')) + 1);
        m_fgList->AddItem(pvLine);
        m_fgList->AutoSize(0, m_fgList->Cols() - 1);
    });
}

void frmSure::SetList(int pvFixedCols, int pvFixedRows, qreal pvFontSize)
{
    Reported(u"frmSure_SetList"_s, [&] {
        m_fgList->setFixedCols(pvFixedCols);
        m_fgList->setFixedRows(pvFixedRows);
        m_fgList->setFontSize(pvFontSize);
    });
}

void frmSure::ClearMsgFrom()
{
    Reported(u"frmSure_ClearFrom"_s, [&] {
        m_elaMsg->clear();
        m_fgList->setRows(0);
        m_fgList->setCols(0);
        m_fgList->setFixedCols(0);
        m_fgList->setFixedRows(0);
        // Puts back the font size that SetList may have changed.
        m_fgList->setFontSize(ListFontSize);
    });
}

void frmSure::cmdOK_Click()
{
    m_fvResult = true;
    hide();
}

void frmSure::cmdCancel_Click()
{
    m_fvResult = false;
    hide();
}

// Esc and the window's close box answer as the second button does, also
// when only the first one is shown: the user did not confirm.
void frmSure::reject()
{
    m_fvResult = false;
    QDialog::reject();
}

// One button centred; two with three equal gaps.
void frmSure::placeButtons()
{
    const int strip = m_elaSure->width();
    const int top = (m_elaSure->height() - m_cmdOK->height()) / 2;
    const int okWidth = m_cmdOK->width();
    if (m_fvSingleButton) {
        m_cmdOK->move((strip - okWidth) / 2, top);
        return;
    }
    // Example: a 480-pixel strip with two 113-pixel buttons gives gaps of (480 - 226) / 3 = 84, so
    // OK starts at 84 and Cancel at 84 * 2 + 113 = 281.
    const int gap = (strip - okWidth - m_cmdCancel->width()) / 3;
    m_cmdOK->move(gap, top);
    m_cmdCancel->move(gap * 2 + okWidth, top);
}

bool frmSure::eventFilter(QObject* watched, QEvent* event)
{
    // Any later resize of the strip places the buttons again, and the event is still passed on.
    if (watched == m_elaSure && event->type() == QEvent::Resize)
        placeButtons();
    return QDialog::eventFilter(watched, event);
}
