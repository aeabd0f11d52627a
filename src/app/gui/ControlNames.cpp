#include "app/gui/ControlNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <map>

using namespace Qt::StringLiterals;

namespace {

bool isBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w);
}

bool isHorizontal(const QLayout* layout)
{
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    return box
        && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
}

using Row = QList<QWidget*>;

void collectRows(QLayout* layout, QList<Row>& rows);

// A row goes on through the horizontal layouts nested in it; any other
// nested layout makes rows of its own.
void addToRow(QLayoutItem* item, Row& row, QList<Row>& rows)
{
    if (QWidget* w = item->widget()) {
        row.append(w);
    } else if (QLayout* nested = item->layout()) {
        if (isHorizontal(nested)) {
            for (int i = 0; i < nested->count(); ++i)
                addToRow(nested->itemAt(i), row, rows);
        } else {
            collectRows(nested, rows);
        }
    }
}

// The controls of a layout as they stand in rows, left to right.
void collectRows(QLayout* layout, QList<Row>& rows)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        std::map<int, std::map<int, QLayoutItem*>> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
            cells[row][col] = grid->itemAt(i);
        }
        for (const auto& [r, items] : cells) {
            Row row;
            for (const auto& [c, item] : items)
                addToRow(item, row, rows);
            rows.append(row);
        }
    } else if (isHorizontal(layout)) {
        Row row;
        for (int i = 0; i < layout->count(); ++i)
            addToRow(layout->itemAt(i), row, rows);
        rows.append(row);
    } else {
        // A widget alone in its line has no label before it.
        for (int i = 0; i < layout->count(); ++i) {
            if (layout->itemAt(i)->layout()) {
                Row row;
                addToRow(layout->itemAt(i), row, rows);
                if (!row.isEmpty())
                    rows.append(row);
            }
        }
    }
}

// Each box takes the label before it; a label between two boxes joins on to
// the first one's name. Labels already given a buddy keep it.
void nameByLabels(const Row& row)
{
    QLabel* label = nullptr;
    QWidget* boxBeforeLabel = nullptr;
    QWidget* lastBox = nullptr;
    for (QWidget* w : row) {
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            label = l;
            boxBeforeLabel = lastBox;
            lastBox = nullptr;
        } else if (isBox(w)) {
            if (label && !label->buddy()) {
                label->setBuddy(w);
                if (boxBeforeLabel && w->accessibleName().isEmpty()) {
                    const QString first = AccessibleNameOf(boxBeforeLabel);
                    if (!first.isEmpty())
                        w->setAccessibleName(first + u' ' + CaptionText(label->text()));
                }
            }
            label = nullptr;
            boxBeforeLabel = nullptr;
            lastBox = w;
        } else {
            label = nullptr;
            boxBeforeLabel = nullptr;
            lastBox = nullptr;
        }
    }
}

// The caption of the tab page the control lies on; empty off the tabs.
QString pageCaption(QWidget* control)
{
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0)
            return CaptionText(tabs->tabText(tabs->indexOf(w)));
    }
    return {};
}

// A window made of a plain QWidget (the supplier window) reads as a window,
// not as an anonymous pane; Qt gives its dialogs and main windows their roles.
QAccessibleInterface* plainWindow(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QMetaObject* type = object->metaObject();
    if (!widget->isWindow() || className != QLatin1StringView(type->className())
        || type->superClass() != &QWidget::staticMetaObject)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

// Before any window is built: an interface, once made, stays with its object.
void installRoles()
{
    QAccessible::installFactory(plainWindow);
}
Q_CONSTRUCTOR_FUNCTION(installRoles)

} // namespace

QString CaptionText(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&X" reads X, "&&" reads "&"; a last lone "&" stays.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

QString AccessibleNameOf(QWidget* control)
{
    QAccessibleInterface* iface = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

void NameControls(QWidget* window, std::initializer_list<FieldName> fields)
{
    if (!window)
        return;
    QList<Row> rows;
    if (window->layout())
        collectRows(window->layout(), rows);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->layout() && w->window() == window)
            collectRows(w->layout(), rows);
    }
    for (const Row& row : std::as_const(rows))
        nameByLabels(row);

    for (const FieldName& field : fields) {
        if (auto* box = window->findChild<QWidget*>(field.box.toString());
            box && box->accessibleName().isEmpty())
            box->setAccessibleName(field.name.toString());
    }
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() == window && button->text().isEmpty() && button->accessibleName().isEmpty())
            button->setAccessibleName(button->toolTip());
    }
    for (auto* view : window->findChildren<QAbstractItemView*>()) {
        if (view->window() != window || !view->accessibleName().isEmpty())
            continue;
        const QString page = pageCaption(view);
        view->setAccessibleName(page.isEmpty() ? AccessibleNameOf(window) : page);
    }
}
