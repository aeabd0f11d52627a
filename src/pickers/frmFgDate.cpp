/*
 * A month calendar that returns a clicked day in the display date form. DoCalendar writes the
 * month into a seven-column grid with Sunday first. It sizes the week rows so that a five- or
 * six-week month fills a fixed area, and paintMonth tints the weekends and today. PickDate chooses
 * the month, runs the dialog modally, and converts m_fvPicked once a day has been clicked. The
 * arrow buttons, PageUp/PageDown and the wheel all go through moveMonth. moveMonth takes its base
 * date from lblDate, or from m_fvRefDate when that text does not read back.
 */
#include "pickers/frmFgDate.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "platform/Os.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/DateFormats.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Column titles from Sunday to Saturday, matching the Sunday-first column order. DoCalendar sets
// them again after each Clear.
const QString CalendarHeader = u"^週日|^週一|^週二|^週三|^週四|^週五|^週六"_s;

constexpr int DayColumns = 7;
// Day cells in pixels; the grid is sized so that both the five- and the
// six-row share divide its height without a remainder.
constexpr int CellWidth = 54;
// The height of the week rows in pixels. It splits evenly into six rows of 40 or five rows of 48.
constexpr int WeekArea = 240;
// In twips, the unit setRowHeight takes. It is divided by TwipsPerPixel wherever pixels are
// needed.
constexpr int TitleRowTwips = 420;

const QColor WeekendBack {255, 238, 238};
const QColor WeekendText {192, 0, 0};
const QColor TodayBack {255, 221, 128};

// A plain triangle, large enough to hit; the style's arrows are tiny.
QIcon arrowIcon(bool left, const QColor& color)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Both triangles lie inside the 48-pixel square, with a 16-pixel margin on the side they point
    // away from.
    const QPolygonF triangle = left ? QPolygonF({QPointF(32, 8), QPointF(12, 24), QPointF(32, 40)})
                                    : QPolygonF({QPointF(16, 8), QPointF(36, 24), QPointF(16, 40)});
    painter.drawPolygon(triangle);
    return QIcon(pixmap);
}

// The value as a date: a date, a stored date text, or a date as the user
// sees it (callers may pass a date box's text).
std::optional<QDate> dateOf(const QVariant& value)
{
    // Date values and stored texts are read directly. A text that fails is then tried as a display
    // form, converted through DBDateSave.
    if (const auto dt = ReadAsDate(value))
        return dt->date();
    if (value.typeId() == QMetaType::QString) {
        if (const auto dt = ReadAsDate(DBDateSave(value.toString())))
            return dt->date();
    }
    return std::nullopt;
}

} // namespace

frmFgDate::frmFgDate()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmFgDate"_s);
    setWindowTitle(u"選取日期"_s);
    setModal(true);
    setFont(QFont(u"新細明體"_s, 12));

    m_imgPrev = new QToolButton(this);
    m_imgPrev->setObjectName(u"imgPrev"_s);
    m_imgPrev->setIcon(arrowIcon(true, palette().color(QPalette::ButtonText)));
    m_imgPrev->setToolTip(u"上個月 (PageUp)"_s);
    m_imgNext = new QToolButton(this);
    m_imgNext->setObjectName(u"imgNext"_s);
    m_imgNext->setIcon(arrowIcon(false, palette().color(QPalette::ButtonText)));
    m_imgNext->setToolTip(u"下個月 (PageDown)"_s);
    for (QToolButton* b : {m_imgPrev, m_imgNext}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(40, 34);
        b->setFocusPolicy(Qt::NoFocus); // the keys stay with the days
    }

    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(u"Label1"_s);
    m_Label1->setAlignment(Qt::AlignCenter);
    m_Label1->setFont(QFont(u"新細明體"_s, 16, QFont::Bold));

    m_fgCal = new platform::Grid(this);
    m_fgCal->setObjectName(u"fgCal"_s);
    m_fgCal->setSortingEnabled(false);
    m_fgCal->setAlternatingRowColors(false);
    m_fgCal->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_fgCal->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fgCal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fgCal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fgCal->setFontSize(14);
    m_fgCal->horizontalHeader()->setFont(QFont(u"新細明體"_s, 11, QFont::Bold));
    m_fgCal->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fgCal->setCols(DayColumns);
    m_fgCal->setFixedRows(1);
    m_fgCal->setFixedCols(0);
    m_fgCal->setRows(WeekRows + 1);
    m_fgCal->setRowHeight(0, TitleRowTwips);
    const int frame = 2 * m_fgCal->frameWidth();
    // The frame is added so that the contents rect comes out at exactly 7 × 54 pixels wide, and
    // WeekArea plus the title row high. DoCalendar's divisions rely on this.
    m_fgCal->setFixedSize(DayColumns * CellWidth + frame, WeekArea + TitleRowTwips / TwipsPerPixel + frame);
    // The month always fits; a sixth row of a five-row month stays out of
    // sight instead of scrolling in.
    for (QScrollBar* bar : {m_fgCal->verticalScrollBar(), m_fgCal->horizontalScrollBar()}) {
        // Any scroll away from the top is undone at once. This keeps the hidden sixth row of a
        // five-week month out of view.
        connect(bar, &QScrollBar::valueChanged, bar, [bar](int value) {
            if (value != 0)
                bar->setValue(0);
        });
    }
    // Wheel events arrive at the viewport, not at the grid itself.
    m_fgCal->viewport()->installEventFilter(this);

    m_lblDate = new QLabel(this);
    m_lblDate->setObjectName(u"lblDate"_s);
    m_lblDate->setToolTip(u"換月份時以此日期為準"_s);
    m_cmdExit = new QPushButton(u"&Z離開"_s, this);
    m_cmdExit->setObjectName(u"cmdExit"_s);
    m_cmdExit->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_imgPrev);
    top->addWidget(m_Label1, 1);
    top->addWidget(m_imgNext);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lblDate, 1);
    bottom->addWidget(m_cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addLayout(top);
    layout->addWidget(m_fgCal);
    layout->addLayout(bottom);

    connect(m_fgCal, &platform::Grid::cellClicked, this, &frmFgDate::fgCal_Click);
    // Enter picks whatever cell the arrow keys reached.
    connect(m_fgCal, &platform::Grid::enterPressed, this,
        [this] { fgCal_Click(m_fgCal->Row(), m_fgCal->Col()); });
    connect(
        m_fgCal, &platform::Grid::keyPressed, this, [this](int key, Qt::KeyboardModifiers, bool* handled) {
            if (key == Qt::Key_PageUp)
                imgPrev_Click();
            else if (key == Qt::Key_PageDown)
                imgNext_Click();
            else
                return;
            *handled = true;
        });
    connect(m_imgPrev, &QToolButton::clicked, this, &frmFgDate::imgPrev_Click);
    connect(m_imgNext, &QToolButton::clicked, this, &frmFgDate::imgNext_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::hide);
    NameControls(this);

    // Built at construction, so a first PickDate without a date shows today's month.
    DoCalendar(platform::today());
    CenterForm(this);
}

bool frmFgDate::PickDate(const QVariant& pvDate)
{
    return Reported(u"frmFgDate_PickDate"_s, false, [&] {
        m_fvPicked.clear();
        // An empty QVariant keeps the month shown last. A value that is no date opens today's
        // month.
        if (pvDate.isValid())
            DoCalendar(dateOf(pvDate).value_or(platform::today()));
        CenterForm(this);
        m_fgCal->setFocus();
        platform::execModal(*this);
        // Empty when the user left through the exit button or the close button without clicking a
        // day.
        if (m_fvPicked.isEmpty())
            return false;
        m_DATEPICKED = DBDateDisp(m_fvPicked);
        return true;
    });
}

void frmFgDate::DoCalendar(QDate d)
{
    Reported(u"DoCalendar"_s, [&] {
        // An invalid date is treated as today.
        if (!d.isValid())
            d = platform::today();
        m_fvRefDate = d;
        m_lblDate->setText(DBDateDisp(d));

        const QDate first(d.year(), d.month(), 1);
        // The day count comes from the distance to the same day one month on. From 2024-02-01 to
        // 2024-03-01 gives 29.
        const int days = int(first.daysTo(first.addMonths(1)));
        m_fgCal->Clear();
        m_fgCal->setFormatString(CalendarHeader);
        m_fvMonth = first.toString(u"yyyy/MM"_s);

        int row = 1;
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 puts Sunday in column 0. A
        // month that starts on a Wednesday begins in column 3.
        int col = first.dayOfWeek() % DayColumns; // Sunday first
        int dayRow = row;
        int dayCol = col;
        for (int day = 1; day <= days; ++day) {
            // The leading space is trimmed off again when a day is clicked.
            m_fgCal->setTextMatrix(row, col, u' ' + QString::number(day));
            if (day == d.day()) {
                dayRow = row;
                dayCol = col;
            }
            if (++col == DayColumns) {
                col = 0;
                ++row;
            }
        }
        // If the last day fell on a Saturday, the loop has already stepped to a new, empty row. A
        // 28-day month starting on a Sunday ends at row 5, column 0, and so uses 4 rows.
        const int rowsUsed = col == 0 ? row - 1 : row;

        m_Label1->setText(QString::number(d.year()) + u"年 "_s + QString::number(d.month()) + u"月"_s);

        const QRect inner = m_fgCal->contentsRect();
        // With the fixed grid size, this gives 54 pixels per column. It is converted to twips for
        // setColWidth.
        const int colPixels = inner.width() / DayColumns;
        for (int c = 0; c < DayColumns; ++c)
            m_fgCal->setColWidth(c, colPixels * TwipsPerPixel);
        const int area = inner.height() - m_fgCal->RowHeight(0) / TwipsPerPixel;
        // Six weeks give rows of 40 pixels in the 240-pixel area. Anything less gives rows of 48,
        // which pushes the unused sixth row below the visible area.
        const int rowPixels = area / (rowsUsed >= WeekRows ? WeekRows : WeekRows - 1);
        for (int r = 1; r <= WeekRows; ++r)
            m_fgCal->setRowHeight(r, rowPixels * TwipsPerPixel);

        paintMonth(first, rowsUsed);
        // Selects the cell of d's day. If d's day is not reached, the selection falls back to the
        // first day's cell.
        m_fgCal->setRow(dayRow);
        m_fgCal->setCol(dayCol);
    });
}

// Weekend columns tinted, today marked: what a paper calendar shows too.
void frmFgDate::paintMonth(QDate firstDay, int rowsUsed)
{
    // Columns 0 and 6 are Sunday and Saturday. Their title cells get the weekend text colour too,
    // but the background is tinted from row 1 only.
    for (int c : {0, DayColumns - 1}) {
        m_fgCal->setCellForeColor(0, c, WeekRows, c, WeekendText);
        m_fgCal->setCellBackColor(1, c, WeekRows, c, WeekendBack);
    }
    const QDate today = platform::today();
    if (today.year() == firstDay.year() && today.month() == firstDay.month()) {
        // The position counts the blank cells before the 1st. If the 1st is a Wednesday and today
        // is the 20th, the cell is 3 + 19 = 22, which is row 4, column 1 (a Monday).
        const int cell = firstDay.dayOfWeek() % DayColumns + today.day() - 1;
        const int row = 1 + cell / DayColumns;
        if (row <= rowsUsed)
            m_fgCal->setCellBackColor(row, cell % DayColumns, row, cell % DayColumns, TodayBack);
    }
}

void frmFgDate::fgCal_Click(int row, int col)
{
    Reported(u"fgCal_Click"_s, [&] {
        // Covers the title row and anything outside the day grid.
        if (row < 1 || row > WeekRows || col < 0 || col >= DayColumns)
            return;
        const QString day = m_fgCal->TextMatrix(row, col).trimmed();
        // The cells before the 1st and after the last day are empty.
        if (day.isEmpty())
            return;
        // The day is zero-padded onto the shown month, so "2024/03" and " 5" give "2024/03/05".
        const QString picked = m_fvMonth + u'/' + QString::number(day.toInt()).rightJustified(2, u'0');
        m_lblDate->setText(DBDateDisp(picked));
        // Becomes the base for the next month change.
        if (const auto dt = ReadAsDate(picked))
            m_fvRefDate = dt->date();
        m_fvPicked = picked;
        hide();
    });
}

void frmFgDate::moveMonth(int months)
{
    QDate base = m_fvRefDate;
    // Display forms without separators ("CCMMDD") do not read back; the
    // date drawn last stands in for them.
    if (const auto saved = ReadAsDate(DBDateSave(m_lblDate->text())))
        base = saved->date();
    // addMonths clamps to the end of a shorter month, so 2024-01-31 plus one month is 2024-02-29.
    DoCalendar(base.addMonths(months));
}

void frmFgDate::imgNext_Click()
{
    Reported(u"imgNext_Click"_s, [&] { moveMonth(1); });
}

void frmFgDate::imgPrev_Click()
{
    Reported(u"imgPrev_Click"_s, [&] { moveMonth(-1); });
}

// The wheel pages through the months, one month per notch.
bool frmFgDate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fgCal->viewport() && event->type() == QEvent::Wheel) {
        // Deltas are added up, so a touchpad sending 40 three times makes one step of 120. A
        // positive delta (wheel turned away from the user) goes back a month.
        m_wheelDelta += static_cast<QWheelEvent*>(event)->angleDelta().y();
        while (m_wheelDelta >= QWheelEvent::DefaultDeltasPerStep) {
            m_wheelDelta -= QWheelEvent::DefaultDeltasPerStep;
            imgPrev_Click();
        }
        while (m_wheelDelta <= -QWheelEvent::DefaultDeltasPerStep) {
            m_wheelDelta += QWheelEvent::DefaultDeltasPerStep;
            imgNext_Click();
        }
        // The wheel is consumed here so the grid never scrolls.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
