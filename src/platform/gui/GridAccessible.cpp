/*
 * Presents a Grid to screen readers as a table. The factory builds a GridTable for the grid
 * widget, and that table hands out GridPart and GridCell children for the corner, the headers and
 * the cells. Children are made on first request, registered with QAccessible and kept by child
 * index, so the same index gives the same interface until rows or columns change; modelChange and
 * the destructor delete them all. Each child holds only a guarded grid pointer plus its row and
 * column, and asks the model, headers and selection model afresh at each call. Cells reach the
 * table through their parent for header lookups and the Toggle action, which selects or unselects
 * whole rows.
 */
#include "platform/gui/GridAccessible.h"

#include "platform/gui/Grid.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleObject>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>
#include <utility>

namespace platform {
namespace {

// One child of the table: the corner, a column or row header, or a cell.
// Row and column are the view's (data rows from 0); a cell of no row has
// row -1. Children read everything from the grid when asked, so that one
// kept from before a change never reads stale or out of range.
class GridPart : public QAccessibleInterface
{
public:
    enum class Kind { Corner, ColumnHeader, RowHeader, Cell };

    // row is -1 for the corner and the column headers, and col is -1 for the corner and the row
    // headers.
    GridPart(Grid* grid, Kind kind, int row, int col)
        : m_grid(grid)
        , m_kind(kind)
        , m_row(row)
        , m_col(col)
    { }

    Kind kind() const { return m_kind; }
    int row() const { return m_row; }
    int col() const { return m_col; }
    Grid* grid() const { return m_grid; }

    // Once the grid is destroyed the guarded pointer is null, and the methods that read the grid
    // return empty values.
    bool isValid() const override { return !m_grid.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is the grid's own interface, a GridTable once the factory is installed;
        // tableOf relies on this.
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    // Parts are leaves: they have no children and no way to set text.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }

    QAccessible::Role role() const override
    {
        switch (m_kind) {
        case Kind::Corner:
            return QAccessible::Pane;
        case Kind::ColumnHeader:
            return QAccessible::ColumnHeader;
        case Kind::RowHeader:
            return QAccessible::RowHeader;
        case Kind::Cell:
            break;
        }
        return QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is given; any other text kind comes back empty.
        if (!m_grid || t != QAccessible::Name)
            return {};
        const QAbstractItemModel* model = m_grid->model();
        switch (m_kind) {
        case Kind::Corner:
            return {};
        case Kind::ColumnHeader:
            return model->headerData(m_col, Qt::Horizontal).toString();
        case Kind::RowHeader:
            return model->headerData(m_row, Qt::Vertical).toString();
        case Kind::Cell:
            break;
        }
        // When the model gives an invalid index, as for a cell of no row, QModelIndex::data gives
        // no value and the name is empty.
        return model->index(m_row, m_col).data(Qt::DisplayRole).toString();
    }

    QRect rect() const override
    {
        if (!m_grid)
            return {};
        switch (m_kind) {
        case Kind::Corner:
            return {};
        case Kind::ColumnHeader:
            return sectionRect(m_grid->horizontalHeader(), m_col);
        case Kind::RowHeader:
            return sectionRect(m_grid->verticalHeader(), m_row);
        case Kind::Cell:
            break;
        }
        // visualRect is in viewport coordinates, hence the mapping through the viewport; an empty
        // rect (an invalid index, or a hidden row or column) gives no rect at all.
        const QRect cell = m_grid->visualRect(m_grid->model()->index(m_row, m_col));
        if (cell.isEmpty())
            return {};
        return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!m_grid)
            return st;
        // A part is invisible when it has no rect, when the grid is hidden, or when it lies wholly
        // outside the grid's on-screen rect (for example, a cell scrolled out of view). The corner
        // never has a rect, so it always reads as invisible.
        const QRect shown = rect();
        const QRect view(m_grid->mapToGlobal(QPoint(0, 0)), m_grid->size());
        if (shown.isEmpty() || !m_grid->isVisible() || !view.intersects(shown))
            st.invisible = true;
        if (m_kind != Kind::Cell)
            return st;
        const QModelIndex index = m_grid->model()->index(m_row, m_col);
        const Qt::ItemFlags flags = m_grid->model()->flags(index);
        // A cell of no row is reported as disabled.
        if (!index.isValid() || !(flags & Qt::ItemIsEnabled))
            st.disabled = true;
        // Only selectable cells take focus; focused needs both the grid's keyboard focus and this
        // cell being the current one.
        if (flags & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
            st.selected = m_grid->selectionModel()->isSelected(index);
            st.focused = m_grid->hasFocus() && m_grid->currentIndex() == index;
        }
        if (flags & Qt::ItemIsEditable)
            st.editable = true;
        return st;
    }

private:
    QRect sectionRect(const QHeaderView* header, int section) const
    {
        // A hidden header, an out-of-range section or a hidden section gives no rect, so the
        // header part reads as invisible.
        if (header->isHidden() || section < 0 || section >= header->count()
            || header->isSectionHidden(section))
            return {};
        // sectionViewportPosition runs along the header's own axis in its viewport, so the other
        // coordinate is 0 and the section spans the header's full thickness. For example, a column
        // at position 80 with size 60, in a header 24 high, gives 60x24 at (80,0) before mapping
        // to the screen.
        const QPoint at = header->orientation() == Qt::Horizontal
            ? QPoint(header->sectionViewportPosition(section), 0)
            : QPoint(0, header->sectionViewportPosition(section));
        const QSize size = header->orientation() == Qt::Horizontal
            ? QSize(header->sectionSize(section), header->height())
            : QSize(header->width(), header->sectionSize(section));
        return QRect(header->viewport()->mapToGlobal(at), size);
    }

    // Guarded pointer: it becomes null when the grid is destroyed.
    QPointer<Grid> m_grid;
    Kind m_kind;
    int m_row;
    int m_col;
};

class GridTable;

// A cell of the table; of no row when the reader asked for one that is not there.
class GridCell final : public GridPart,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface
{
public:
    // row is -1 for a cell of no row, and col is -1 when the asked-for column does not exist
    // either.
    GridCell(Grid* grid, int row, int col)
        : GridPart(grid, Kind::Cell, row, col)
    { }

    // Only the table-cell and action interfaces are offered; any other type gives null.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // ---- table cell
    bool isSelected() const override
    {
        return grid() && grid()->selectionModel()->isSelected(grid()->model()->index(row(), col()));
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return col(); }
    int rowIndex() const override { return row(); }
    // A real cell spans 1 row and 1 column; a cell of no row spans nothing.
    int columnExtent() const override { return row() < 0 ? 0 : 1; }
    int rowExtent() const override { return row() < 0 ? 0 : 1; }
    // The table is the parent, which is the grid's own interface.
    QAccessibleInterface* table() const override { return parent(); }

    // ---- action: Toggle selects or unselects the cell's row
    QStringList actionNames() const override
    {
        // Toggle is listed only while the model's flags make the cell selectable.
        return state().selectable ? QStringList {toggleAction()} : QStringList {};
    }
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The grid's own interface. It answers for the widget and holds, through the QAccessible registry,
// every child it has handed out.
class GridTable final : public QAccessibleObject, public QAccessibleTableInterface
{
public:
    explicit GridTable(Grid* grid)
        : QAccessibleObject(grid)
    { }
    // Deletes every child it registered, so none outlives the table.
    ~GridTable() override { forgetChildren(); }
    Q_DISABLE_COPY_MOVE(GridTable)

    Grid* grid() const { return static_cast<Grid*>(object()); }
    // This dereferences grid() without a check, so callers test grid() first.
    const QAbstractItemModel* model() const { return grid()->model(); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the table interface is offered.
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override
    {
        if (!grid())
            return {};
        // A description request gives the widget's accessible description; any other text kind
        // gives its accessible name.
        return t == QAccessible::Description ? grid()->accessibleDescription() : grid()->accessibleName();
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        Grid* g = grid();
        if (!g)
            return st;
        st.focusable = true;
        st.focused = g->hasFocus();
        st.invisible = !g->isVisible();
        st.disabled = !g->isEnabled();
        // The table is multi-selectable only in extended or multi selection mode.
        st.multiSelectable = g->selectionMode() == QAbstractItemView::ExtendedSelection
            || g->selectionMode() == QAbstractItemView::MultiSelection;
        return st;
    }
    QRect rect() const override
    {
        Grid* g = grid();
        if (!g || !g->isVisible())
            return {};
        return QRect(g->mapToGlobal(QPoint(0, 0)), g->size());
    }
    QWindow* window() const override { return grid() ? grid()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        QWidget* up = grid() ? grid()->parentWidget() : nullptr;
        return up ? QAccessible::queryAccessibleInterface(up) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        Grid* g = grid();
        if (!g || !g->hasFocus() || !g->currentIndex().isValid())
            return nullptr;
        // Going through cellAt means the focus child is the same cached interface that child()
        // hands out for that index.
        return cellAt(g->currentIndex().row(), g->currentIndex().column());
    }

    // Laid out as QTableView's children are counted: row 0 holds the corner
    // and the column headers, every further row its row header and cells.
    int columns() const { return model()->columnCount() + 1; }
    // A grid without columns has no cells, and no row headers either.
    int childCount() const override
    {
        // Example: 3 rows and 2 columns give columns() 3 and (3 + 1) * 3 = 12 children. Child 0 is
        // the corner, 1 and 2 the column headers, 3 row 0's header, 4 and 5 its cells, and so on.
        return grid() && columnCount() > 0 ? (model()->rowCount() + 1) * columns() : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (!grid() || index < 0 || index >= childCount())
            return nullptr;
        // A child already made is returned again, so a reader sees one interface per index.
        const auto kept = m_children.constFind(index);
        if (kept != m_children.constEnd())
            return QAccessible::accessibleInterface(kept.value());
        // Example with columns() 3: index 7 gives row 7 / 3 - 1 = 1 and col 7 % 3 - 1 = 0, the
        // cell (1,0). Index 3 gives row 0, col -1, row 0's header. Index 2 gives row -1, col 1,
        // column 1's header.
        const int row = index / columns() - 1;
        const int col = index % columns() - 1;
        GridPart* part = nullptr;
        if (row < 0)
            part = new GridPart(
                grid(), col < 0 ? GridPart::Kind::Corner : GridPart::Kind::ColumnHeader, -1, col);
        else if (col < 0)
            part = new GridPart(grid(), GridPart::Kind::RowHeader, row, -1);
        else
            part = new GridCell(grid(), row, col);
        // From here the registry owns the part; the table keeps only its Id and deletes it through
        // the registry in forgetChildren.
        m_children.insert(index, QAccessible::registerAccessibleInterface(part));
        return part;
    }
    int indexOfChild(const QAccessibleInterface* iface) const override
    {
        // Only parts of this same grid have an index here.
        const auto* part = dynamic_cast<const GridPart*>(iface);
        if (!part || part->grid() != grid())
            return -1;
        switch (part->kind()) {
        case GridPart::Kind::Corner:
            return 0;
        case GridPart::Kind::ColumnHeader:
            return part->col() + 1;
        case GridPart::Kind::RowHeader:
            return (part->row() + 1) * columns();
        case GridPart::Kind::Cell:
            break;
        }
        // The inverse of child(): cell (1,0) with columns() 3 gives 2 * 3 + 0 + 1 = 7. A cell of
        // no row has no index.
        return part->row() < 0 ? -1 : (part->row() + 1) * columns() + part->col() + 1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        Grid* g = grid();
        if (!g)
            return nullptr;
        const QPoint global(x, y);
        const QHeaderView* header = g->horizontalHeader();
        // The column header lies outside the viewport, so it is tested first; a point over it
        // gives column header child section + 1. Row headers and the corner are never returned.
        if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
            const int section = header->logicalIndexAt(header->viewport()->mapFromGlobal(global));
            return section >= 0 ? child(section + 1) : nullptr;
        }
        const QModelIndex index = g->indexAt(g->viewport()->mapFromGlobal(global));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    // ---- table
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (!grid())
            return nullptr;
        // A cell inside the model maps to its child index, as in child().
        if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
            return child((row + 1) * columns() + column + 1);
        // Not there: a cell of no row, in the column asked for when there is
        // one, so that the column's header is still found.
        const int col = column >= 0 && column < columnCount() ? column : -1;
        // Cells of no row are kept by column, so asking again for the same missing cell gives the
        // same interface. Every out-of-range column shares the one kept under -1.
        const auto kept = m_nowhere.constFind(col);
        if (kept != m_nowhere.constEnd())
            return QAccessible::accessibleInterface(kept.value());
        auto* cell = new GridCell(grid(), -1, col);
        m_nowhere.insert(col, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int columnCount() const override { return grid() ? model()->columnCount() : 0; }
    int rowCount() const override { return grid() ? model()->rowCount() : 0; }
    QString columnDescription(int column) const override
    {
        return grid() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int row) const override
    {
        return grid() ? model()->headerData(row, Qt::Vertical).toString() : QString();
    }

    // Counts selected indexes, so a selected row of 5 cells counts 5.
    int selectedCellCount() const override { return grid() ? int(selection()->selectedIndexes().size()) : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (grid()) {
            for (const QModelIndex& index : selection()->selectedIndexes())
                cells.append(cellAt(index.row(), index.column()));
        }
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        if (grid()) {
            // Only columns whose every cell is selected are listed.
            for (const QModelIndex& index : selection()->selectedColumns())
                columns.append(index.column());
        }
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (grid()) {
            for (const QModelIndex& index : selection()->selectedRows())
                rows.append(index.row());
        }
        return rows;
    }
    bool isColumnSelected(int column) const override
    {
        // The empty index is the root parent.
        return grid() && selection()->isColumnSelected(column, {});
    }
    bool isRowSelected(int row) const override { return grid() && selection()->isRowSelected(row, {}); }

    // Whole rows are chosen in every grid; a column cannot be.
    bool selectRow(int row) override
    {
        Grid* g = grid();
        if (!g || g->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        // Selectability is judged by the row's first cell; an out-of-range row gives an invalid
        // index and is refused.
        const QModelIndex index = model()->index(row, 0);
        if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsSelectable))
            return false;
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // In single selection mode the earlier selection is cleared first, so at most one row
        // stays chosen.
        if (g->selectionMode() == QAbstractItemView::SingleSelection)
            how |= QItemSelectionModel::Clear;
        // The Rows flag widens the one index to its whole row.
        selection()->select(index, how);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        const QModelIndex index = grid() ? model()->index(row, 0) : QModelIndex();
        // A row is deselected only when every one of its cells is selected, which is what
        // isRowSelected tests.
        if (!index.isValid() || !selection()->isRowSelected(row, {}))
            return false;
        selection()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }

    // Rows or columns came or went: the children are made afresh when next
    // asked. A changed cell keeps its child, which reads the grid anew.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetChildren();
    }

private:
    QItemSelectionModel* selection() const { return grid()->selectionModel(); }

    void forgetChildren()
    {
        // The maps are emptied first and only the local copies are walked, so the members never
        // hold an Id that is being deleted.
        const QHash<int, QAccessible::Id> children = std::exchange(m_children, {});
        const QHash<int, QAccessible::Id> nowhere = std::exchange(m_nowhere, {});
        for (const QAccessible::Id id : children)
            QAccessible::deleteAccessibleInterface(id);
        for (const QAccessible::Id id : nowhere)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Children by their index, and the cells of no row by column (-1: none).
    mutable QHash<int, QAccessible::Id> m_children;
    mutable QHash<int, QAccessible::Id> m_nowhere;
};

GridTable* tableOf(const QAccessibleInterface* part)
{
    // Null when the grid is gone or its interface is not a GridTable.
    return dynamic_cast<GridTable*>(part->parent());
}

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const
{
    GridTable* t = tableOf(this);
    // There is no header cell when the cell has no column or the column header is hidden.
    if (!t || col() < 0 || grid()->horizontalHeader()->isHidden())
        return {};
    return {t->child(col() + 1)};
}

QList<QAccessibleInterface*> GridCell::rowHeaderCells() const
{
    GridTable* t = tableOf(this);
    if (!t || row() < 0)
        return {};
    // The row header opens the cell's row in child order, at (row + 1) * columns(). It is given
    // even when the vertical header is hidden.
    return {t->child((row() + 1) * t->columns())};
}

void GridCell::doAction(const QString& actionName)
{
    GridTable* t = tableOf(this);
    // Only Toggle on a real row does anything.
    if (!t || actionName != toggleAction() || row() < 0)
        return;
    // The cell's whole row is flipped; selectRow may still refuse, for example in NoSelection mode
    // or for an unselectable row.
    if (t->isRowSelected(row()))
        t->unselectRow(row());
    else
        t->selectRow(row());
}

} // namespace

QAccessibleInterface* gridAccessible(const QString& className, QObject* object)
{
    // Only Grid's exact class name gets the table; null lets Qt's other factories answer.
    if (className != QLatin1StringView(Grid::staticMetaObject.className()))
        return nullptr;
    auto* grid = qobject_cast<Grid*>(object);
    return grid ? new GridTable(grid) : nullptr;
}

void makeGridAccessible(Grid* grid)
{
    // The factory is installed on the first call only, since the static's initialiser runs once.
    static const bool installed = [] {
        QAccessible::installFactory(gridAccessible);
        return true;
    }();
    Q_UNUSED(installed)
    if (!QAccessible::isActive())
        return;
    // Made while the view was still a plain table view: made again as a grid's.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
    // Deleting the cached interface sends the next query through the factories again, which now
    // yield a GridTable.
    if (iface && !dynamic_cast<GridTable*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace platform
