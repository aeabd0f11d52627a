/*
 * A modal window listing one supplier's change history. Each call to Open builds a local instance,
 * fills it through QueryData and runs it modally, so the window is destroyed when Open returns.
 * QueryData sets the columns from SuppHistCaptions and loads rows only when CheckTable_SuppHist
 * succeeds, so the grid can show just its header. cmdPrint_Click prints the grid with its columns
 * marked and restores them afterwards.
 */
#include "supplier/fmSuppHist.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "data/ChangeHistory.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basADOFG.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "platform/gui/WidgetInteraction.h"
#include "print/bmPrintGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// rno is passed unchanged to SuppHistListSql.
void fmSuppHist::Open(const QString& suppNo, const QVariant& rno)
{
    fmSuppHist window;
    window.QueryData(suppNo, rno);
    CenterForm(&window);
    platform::execModal(window);
}

fmSuppHist::fmSuppHist()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"fmSuppHist"_s);
    setWindowTitle(u"異動記錄"_s);
    setModal(true);
    resize(900, 520);

    m_lblSuppNo = new QLabel(this);
    m_lblSuppNo->setObjectName(u"lblSuppNo"_s);
    m_fgList = new platform::Grid(this);
    m_fgList->setObjectName(u"fgList"_s);
    m_fgList->setEditable(false);
    m_fgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fgList->setAccessibleName(u"異動記錄"_s);
    m_elaMsg = new platform::MessagePanel(this);
    m_elaMsg->setObjectName(u"elaMsg"_s);
    m_cmdPrint = new QPushButton(u"&P列印"_s, this);
    m_cmdPrint->setObjectName(u"cmdPrint"_s);
    m_cmdExit = new QPushButton(u"&Z離開"_s, this);
    m_cmdExit->setObjectName(u"cmdExit"_s);
    for (QPushButton* command : {m_cmdPrint, m_cmdExit})
        command->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_elaMsg, 1);
    bottom->addWidget(m_cmdPrint);
    bottom->addWidget(m_cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSuppNo);
    layout->addWidget(m_fgList, 1);
    layout->addLayout(bottom);

    connect(m_cmdPrint, &QPushButton::clicked, this, &fmSuppHist::cmdPrint_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_elaMsg, &platform::MessagePanel::clicked, this, [this] { m_elaMsg->setCaption({}); });
    NameControls(this);
}

fmSuppHist::~fmSuppHist() = default;

void fmSuppHist::QueryData(const QString& suppNo, const QVariant& rno)
{
    m_suppNo = suppNo.trimmed();
    m_lblSuppNo->setText(u"廠商編號:"_s + m_suppNo);
    Reported(u"fmSuppHist_QueryData"_s, [&] {
        const QStringList captions = SuppHistCaptions();
        // Each caption becomes one column of the '|' format string. The grid is cut back to its
        // header row before loading.
        m_fgList->setCols(int(captions.size()));
        m_fgList->setFixedCols(0);
        m_fgList->setFormatString(captions.join(u'|'));
        m_fgList->setRows(1);
        // A database whose history was never kept shows an empty list.
        if (CheckTable_SuppHist(gCnn()))
            LoadFG(*m_fgList, SuppHistListSql(m_suppNo, rno));
        m_fgList->AutoSize(0, m_fgList->Cols() - 1);
        // The header row is not counted: 6 grid rows give 5 in the caption.
        m_elaMsg->setCaption(u"共 "_s + QString::number(m_fgList->Rows() - 1) + u" 筆異動"_s);
    });
}

void fmSuppHist::cmdPrint_Click()
{
    m_elaMsg->setCaption({});
    // With only the header row there is nothing to print, and Reported is never entered.
    if (m_fgList->Rows() <= 1) {
        m_elaMsg->setCaption(u"沒有異動記錄可以列印"_s);
        return;
    }
    Reported(u"fmSuppHist_cmdPrint_Click"_s, [this] {
        // ReturnPrintField runs whether or not PrintReport printed. Only a false result sets the
        // error caption; a success leaves the caption empty.
        SetPrintField(*m_fgList, 0, true);
        const bool printed = PrintReport(*m_fgList, u"廠商異動記錄"_s, u"廠商編號:"_s + m_suppNo, 10);
        ReturnPrintField(*m_fgList);
        if (!printed)
            m_elaMsg->setCaption(LocalMsg(u"ErrorPrint"_s));
    });
}
