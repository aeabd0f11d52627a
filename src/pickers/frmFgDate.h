#pragma once

#include "app/gui/KeptWindow.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>

class QLabel;
class QPushButton;
class QToolButton;

namespace platform {
class Grid;
}

// The month calendar that date boxes open on a double click: the user pages
// from month to month and clicks a day. Created once and hidden after use,
// so it opens again on the month the user looked at last.
class frmFgDate final : public QDialog, public KeptWindow<frmFgDate>
{
    Q_OBJECT

public:
    // True when the user clicked a day; DATEPICKED() then holds it in the
    // display form. pvDate, when given, is the date whose month opens (a
    // date, a stored date text or a date as shown); one that is no date
    // opens today's month. Without it the month shown last stays.
    bool PickDate(const QVariant& pvDate = {});
    // The last picked date in the display form.
    QString DATEPICKED() const { return m_DATEPICKED; }

    // Draws the month of d with d's day selected.
    void DoCalendar(QDate d);

    platform::Grid* fgCal() const { return m_fgCal; }
    QLabel* Label1() const { return m_Label1; }
    QLabel* lblDate() const { return m_lblDate; }
    QToolButton* imgPrev() const { return m_imgPrev; }
    QToolButton* imgNext() const { return m_imgNext; }
    QPushButton* cmdExit() const { return m_cmdExit; }
    // The month shown, "YYYY/MM".
    QString fvMonth() const { return m_fvMonth; }

    // Week rows under the title row.
    static constexpr int WeekRows = 6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class KeptWindow<frmFgDate>;
    static constexpr QStringView LoadErrorName = u"frmFgDate_Form_Load";
    frmFgDate();
    void fgCal_Click(int row, int col);
    void imgNext_Click();
    void imgPrev_Click();
    void moveMonth(int months);
    void paintMonth(QDate firstDay, int rowsUsed);

    platform::Grid* m_fgCal = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_lblDate = nullptr;
    QToolButton* m_imgPrev = nullptr;
    QToolButton* m_imgNext = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QString m_DATEPICKED;
    QString m_fvPicked; // "YYYY/MM/DD" while a pick is open; "" for none
    QString m_fvMonth;
    QDate m_fvRefDate; // the date in lblDate, for display forms that do not read back
    int m_wheelDelta = 0;
};
