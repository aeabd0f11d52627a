/*
 * Keeps each user's grid column layout and window size in the settings store, in a section built
 * from the program name and the logged-in user's ID. Widths and column orders are saved as
 * comma-separated whole numbers and read back through numbers(), which rejects the whole text when
 * any piece is bad, so a damaged entry is simply not applied. KeepGridLayout restores the saved
 * layout on every call, but it connects saving-on-change and adds the reset menu action only once
 * per grid object. ResetGridLayout deletes both entries and lets the grid size its columns again.
 */
#include "app/gui/KeptLayout.h"

#include "app/Global.h"
#include "platform/UserSettings.h"
#include "platform/gui/Grid.h"
#include "util/ProgramRecords.h"
#include "util/SettingsKeys.h"

#include <QAction>
#include <QHeaderView>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Beyond this a stored width is damage, not a choice (about 70 inches).
constexpr int MaxTwips = 100000;
// Upper bound for each saved window dimension; KeptWindowSize accepts 1 up to this value.
constexpr int MaxPixels = 100000;

QString section()
{
    return settings::layoutSection(ExeName(), gUser.UserID);
}

// Settings key of a grid, e.g. window "frmA" and grid "grdList" give "frmA.grdList"; two grids of
// one window with the same object name would share one layout.
QString gridOwner(const platform::Grid& grid, const QString& windowName)
{
    return windowName + u'.' + grid.objectName();
}

// Whole numbers from first to last (inclusive), comma-separated; none when
// any piece is not one.
std::optional<QList<int>> numbers(const QString& text, int first, int last)
{
    QList<int> values;
    // Blank text is an empty list, not a failure. E.g. "120, 0,300" with the range 0 to 100000
    // gives {120,0,300}, while "120,x" or "-5" gives nullopt.
    if (text.trimmed().isEmpty())
        return values;
    for (const QString& piece : text.split(u',')) {
        bool ok = false;
        const int value = piece.trimmed().toInt(&ok);
        if (!ok || value < first || value > last)
            return std::nullopt;
        values.append(value);
    }
    return values;
}

QString joined(const QList<int>& values)
{
    QStringList pieces;
    for (const int value : values)
        pieces.append(QString::number(value));
    return pieces.join(u',');
}

platform::SettingValue entry(const settings::LayoutEntry& what, const QString& owner, const QString& value)
{
    return {what.application.toString(), section(), settings::layoutKey(what, owner), value};
}

void restoreGrid(platform::Grid& grid, const QString& owner)
{
    const std::optional<QList<int>> widths
        = numbers(settings::get(settings::ColWidths, section(), owner), 0, MaxTwips);
    // Kept for other columns than the grid has now: no longer the user's layout.
    if (widths && widths->size() == grid.Cols()) {
        for (int col = 0; col < grid.Cols(); ++col) {
            // A saved 0 marks a column the user never sized, so that column keeps the width the
            // window gave it.
            if (widths->at(col) > 0)
                grid.setColUserWidth(col, widths->at(col));
        }
    }
    // Each index must lie in 0 to Cols()-1, or the whole order is dropped; a blank entry reaches
    // setColOrder as an empty list.
    if (const std::optional<QList<int>> order
        = numbers(settings::get(settings::ColOrder, section(), owner), 0, grid.Cols() - 1))
        grid.setColOrder(*order); // ignored unless it holds each column once
}

void saveGrid(const platform::Grid& grid, const QString& owner)
{
    QList<int> widths;
    // Widths the grid chose itself are saved as 0, so a later restore leaves those columns to the
    // window.
    for (int col = 0; col < grid.Cols(); ++col)
        widths.append(grid.ColUserSized(col) ? grid.ColWidth(col) : 0);
    platform::SaveSettings({entry(settings::ColWidths, owner, joined(widths)),
        entry(settings::ColOrder, owner, joined(grid.ColOrder()))});
}

} // namespace

void KeepGridLayout(platform::Grid& grid, const QString& windowName)
{
    const QString owner = gridOwner(grid, windowName);
    grid.setUserLayout(true);
    restoreGrid(grid, owner);
    // The flag lives on the grid object, which outlasts a hidden window. Without it, a second call
    // would add a second save connection and a second menu action.
    if (grid.property("mq724.keptLayout").toBool())
        return; // kept already: the grid of a window shown again
    grid.setProperty("mq724.keptLayout", true);
    // The grid is the context object, so the connection ends with the grid; owner is copied into
    // the lambda.
    QObject::connect(
        &grid, &platform::Grid::userLayoutChanged, &grid, [&grid, owner] { saveGrid(grid, owner); });
    auto* reset = new QAction(u"恢復預設欄寬及順序"_s, &grid);
    reset->setObjectName(u"actResetLayout"_s);
    QObject::connect(
        reset, &QAction::triggered, &grid, [&grid, windowName] { ResetGridLayout(grid, windowName); });
    // Both the grid and its header get the action, so a right-click on either shows it.
    for (QWidget* part : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(grid.horizontalHeader())}) {
        part->addAction(reset);
        part->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

void ResetGridLayout(platform::Grid& grid, const QString& windowName)
{
    const QString owner = gridOwner(grid, windowName);
    // With both entries deleted, the next KeepGridLayout finds nothing to restore, and the default
    // layout stays.
    for (const settings::LayoutEntry* what : {&settings::ColWidths, &settings::ColOrder})
        platform::DeleteSetting(what->application.toString(), section(), settings::layoutKey(*what, owner));
    grid.clearUserLayout();
    grid.AutoSize(0, grid.Cols() - 1);
}

std::optional<KeptSize> KeptWindowSize(const QString& windowName)
{
    const QStringList pieces = settings::get(settings::WindowSize, section(), windowName).split(u',');
    // E.g. "800,600,max" gives 800 by 600, maximized. "800" alone, a zero or a non-number gives
    // nullopt. Any third piece other than "max" means not maximized.
    if (pieces.size() < 2)
        return std::nullopt;
    const std::optional<QList<int>> size = numbers(pieces[0] + u',' + pieces[1], 1, MaxPixels);
    if (!size || size->size() != 2)
        return std::nullopt;
    return KeptSize {QSize(size->at(0), size->at(1)), pieces.value(2).trimmed() == u"max"};
}

void SaveWindowSize(const QWidget& window, const QString& windowName)
{
    const bool maximized = window.isMaximized();
    QSize size = window.size();
    // A maximized window saves its normal size, so a restore that is not maximized gets the size
    // it had before. An empty normal geometry falls back to the current size.
    if (maximized && !window.normalGeometry().isEmpty())
        size = window.normalGeometry().size();
    QString value = QString::number(size.width()) + u',' + QString::number(size.height());
    if (maximized)
        value += u",max"_s;
    platform::SaveSetting(settings::WindowSize.application.toString(), section(),
        settings::layoutKey(settings::WindowSize, windowName), value);
}
