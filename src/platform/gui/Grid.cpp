/*
 * Implements a grid control on a QTableView over a GridModel. The grid keeps its own current cell
 * (m_row, m_col) in grid rows, while the view works in view rows; viewRow and gridRow convert
 * between the two. Changes made from code set m_row and m_col, then push them to the view through
 * syncViewCurrent. Moves made in the view come back through the currentChanged connection unless
 * m_syncing is set, which the row-moving model changes here set. Sizes are given in twips and
 * stored in the model, and the view gets pixels; afterReset lays out hidden state, widths and
 * heights again after each model reset.
 */
#include "platform/gui/Grid.h"

#include "platform/FieldTypes.h"
#include "platform/Interaction.h"
#include "platform/Twips.h"
#include "platform/gui/GridAccessible.h"
#include "platform/gui/GridFile.h"
#include "platform/gui/GridHeader.h"
#include "platform/gui/GridModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVarLengthArray>
#include <algorithm>

namespace platform {

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
    , m_header(new GridHeader(this))
{
    setHorizontalHeader(m_header);
    // Fixed cells take the palette's button colours; changeEvent renews them when the palette
    // changes.
    m_model->setFixedColors(
        palette().color(QPalette::Button), palette().color(QPalette::Active, QPalette::ButtonText));
    setModel(m_model);
    // Header clicks reach the model's sort(), which hands them to sortRequested here.
    m_model->setSortHandler([this](int col, Qt::SortOrder order) { sortRequested(col, order); });

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Tab goes on to the next control of the window, as everywhere else.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum section size of 1 keeps heights and widths given in twips down to one pixel.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(true);
    updateDefaultRowHeight();

    // Title clicks sort through the model's sort(), which asks beforeSort
    // first; no column is sorted when sorting is switched on.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    QTableView::setSortingEnabled(true);

    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::afterReset);
    // A current cell moved in the view by mouse or keys is copied into m_row and m_col without
    // being pushed back. m_syncing hides the moves the grid makes itself.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_syncing && current.isValid())
            setCurrentCell(gridRow(current.row()), current.column(), false);
    });
    connect(m_header, &QHeaderView::sectionResized, this,
        [this](int col, int, int size) { headerResized(col, size); });
    connect(m_header, &QHeaderView::sectionMoved, this, &Grid::headerMoved);
    // The header calls this when a mouse action on it ends.
    m_header->onMouseDone = [this] { headerMouseDone(); };
    connect(this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex& index) { Q_EMIT cellClicked(gridRow(index.row()), index.column()); });

    // Starts on the first data row, or on no row (-1) when there are only fixed rows. For example,
    // Rows 2 with FixedRows 1 gives row 1.
    m_row = Rows() > FixedRows() ? FixedRows() : -1;
    syncViewCurrent();
    makeGridAccessible(this);
}

Grid::~Grid() = default;

int Grid::headerRows() const
{
    return m_model->headerRows();
}

// ---- shape

void Grid::setRows(int rows)
{
    {
        // The rollback clears m_syncing again when the block ends, so current-index changes the
        // model causes during setRows are not read back.
        QScopedValueRollback guard(m_syncing, true);
        m_model->setRows(rows);
    }
    clampCurrent();
    // Rows that come now come in the order they are given.
    if (Rows() <= FixedRows())
        clearSortOrder();
}

// Fewer columns or more fixed parts may take the current cell away.
void Grid::reshape(void (GridModel::*change)(int), int n)
{
    (m_model->*change)(n);
    // Runs the model setter it is given, then clamps the cell, so a shrinking change never leaves
    // the cell past the end.
    clampCurrent();
    keepColOrder();
}

// ---- current cell and selection

void Grid::setRow(int row)
{
    // -1 is accepted and means no current row.
    if (row < -1 || row >= Rows())
        return;
    setCurrentCell(row, m_col, true);
}

void Grid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    setCurrentCell(m_row, col, true);
}

// toView: the change comes from code, so the view shows it before the
// windows hear of it.
void Grid::setCurrentCell(int row, int col, bool toView)
{
    // changed is taken before the assignment. rowColChanged fires only when the cell really moves,
    // yet the view is synced either way.
    const bool changed = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    if (toView)
        syncViewCurrent();
    if (changed)
        Q_EMIT rowColChanged();
}

// After rows or columns went away: the current row keeps its number while
// it exists, else the last data row (none when no data row is left).
void Grid::clampCurrent()
{
    int row = m_row;
    int col = m_col;
    // For example, with 10 rows, FixedRows 1 and m_row 12, the row becomes 9; with only fixed rows
    // left it becomes -1.
    if (row >= Rows())
        row = Rows() > FixedRows() ? Rows() - 1 : -1;
    if (col >= Cols())
        col = std::max(0, Cols() - 1);
    setCurrentCell(row, col, true);
}

// Shows the current cell in the view, its row selected alone.
void Grid::syncViewCurrent()
{
    if (m_model->resetPending())
        return; // afterReset() does it
    QItemSelectionModel* selection = selectionModel();
    QScopedValueRollback guard(m_syncing, true);
    // Rows below headerRows live in the header rather than the view, so they never become the
    // view's current index; then the view has no current cell and no selection.
    if (m_row >= headerRows() && m_row < Rows() && m_col >= 0 && m_col < Cols()) {
        const QModelIndex index = m_model->index(viewRow(m_row), m_col);
        // Already current and selected: nothing is selected again, so a selection the user
        // extended around the cell is kept.
        if (selection->currentIndex() == index && selection->isSelected(index))
            return;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        else if (selectionBehavior() == QAbstractItemView::SelectColumns)
            flags |= QItemSelectionModel::Columns;
        selection->setCurrentIndex(index, flags);
    } else {
        selection->clearSelection();
        selection->clearCurrentIndex();
    }
}

int Grid::RowSel() const
{
    const QModelIndex current = currentIndex();
    // The far end of the selection range that holds the current row: its bottom when the current
    // row is the top, else its top. Without such a range, it is the current row.
    if (!current.isValid() || m_row < headerRows())
        return m_row;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.contains(current))
            return gridRow(range.top() == current.row() ? range.bottom() : range.top());
    }
    return m_row;
}

void Grid::setRowSel(int row)
{
    // Needs a current data row. The range from that row to row is selected, and the current index
    // stays where it is.
    if (m_row < headerRows() || row < headerRows() || row >= Rows() || Cols() == 0)
        return;
    const int top = viewRow(std::min(m_row, row));
    const int bottom = viewRow(std::max(m_row, row));
    // With whole-row selection the range spans every column; otherwise it runs between the current
    // column and the far end of the column selection.
    const int left = selectionBehavior() == QAbstractItemView::SelectRows ? 0 : std::min(m_col, ColSel());
    const int right
        = selectionBehavior() == QAbstractItemView::SelectRows ? Cols() - 1 : std::max(m_col, ColSel());
    QScopedValueRollback guard(m_syncing, true);
    selectionModel()->select(QItemSelection(m_model->index(top, left), m_model->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

int Grid::ColSel() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_col;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.contains(current))
            return range.left() == current.column() ? range.right() : range.left();
    }
    return m_col;
}

void Grid::setColSel(int col)
{
    if (m_row < headerRows() || col < 0 || col >= Cols())
        return;
    const int row = viewRow(m_row);
    QScopedValueRollback guard(m_syncing, true);
    selectionModel()->select(
        QItemSelection(m_model->index(row, std::min(m_col, col)), m_model->index(row, std::max(m_col, col))),
        QItemSelectionModel::ClearAndSelect);
}

QList<int> Grid::SelectedRows() const
{
    // One flag per view row, so rows in overlapping ranges count once. The result comes in
    // view-row order with fixed rows left out, and is empty when nothing is selected.
    std::vector<bool> seen(static_cast<size_t>(m_model->rowCount()), false);
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int v = range.top(); v <= range.bottom(); ++v)
            seen[size_t(v)] = true;
    }
    QList<int> rows;
    for (size_t v = 0; v < seen.size(); ++v) {
        if (seen[v] && gridRow(int(v)) >= FixedRows())
            rows.append(gridRow(int(v)));
    }
    return rows;
}

bool Grid::IsSelected(int row) const
{
    if (row < FixedRows() || row >= Rows())
        return false;
    const int v = viewRow(row);
    const QItemSelection selection = selectionModel()->selection();
    return std::any_of(selection.begin(), selection.end(),
        [v](const QItemSelectionRange& range) { return v >= range.top() && v <= range.bottom(); });
}

// ---- cells

QString Grid::TextMatrix(int row, int col) const
{
    return m_model->cell(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    m_model->setText(row, col, text);
}

void Grid::AddItem(const QString& text, int index)
{
    insertDataRow(index, [&](int at) { m_model->insertLine(at, text); });
}

void Grid::AddRow(std::span<const QStringView> cells, int index)
{
    insertDataRow(index, [&](int at) { m_model->insertRow(at, cells); });
}

void Grid::AddRowUtf8(std::span<const QByteArrayView> cells, int index)
{
    insertDataRow(index, [&](int at) { m_model->insertRowUtf8(at, cells); });
}

void Grid::AddRow(const QStringList& cells, int index)
{
    // Up to 64 views stay on the stack. They point into cells, which must outlive the call.
    QVarLengthArray<QStringView, 64> views;
    for (const QString& cell : cells)
        views.append(cell);
    AddRow(std::span<const QStringView>(views.data(), size_t(views.size())), index);
}

template<typename Insert> void Grid::insertDataRow(int index, Insert&& insert)
{
    // An index outside the rows, -1 included, appends at the end. Rows added after all the others
    // leave the current row's position unchanged, so the view is not synced again.
    if (index < 0 || index >= Rows()) {
        insert(Rows());
        return;
    }
    {
        QScopedValueRollback guard(m_syncing, true);
        insert(index);
    }
    // The current cell keeps its row number, which may now name the inserted row, so the view is
    // shown that number again.
    syncViewCurrent();
}

void Grid::RemoveItem(int row)
{
    // Fixed rows cannot be removed.
    if (row < FixedRows() || row >= Rows())
        return;
    {
        QScopedValueRollback guard(m_syncing, true);
        m_model->removeDataRow(row);
    }
    // Removing the last row leaves m_row past the end; clampCurrent moves it to the new last data
    // row.
    clampCurrent();
}

int Grid::RowData(int row) const
{
    return m_model->rowMark(row);
}

void Grid::setRowData(int row, int value)
{
    m_model->setRowMark(row, value);
}

void Grid::Clear()
{
    m_model->clearTexts();
}

void Grid::setRedraw(bool on)
{
    // Only a change of state acts.
    if (on == m_redraw)
        return;
    m_redraw = on;
    // Off stops both the widget and the model. On restarts the model first, then repaints the
    // cells and the header once.
    if (!on) {
        setUpdatesEnabled(false);
        m_model->setRedraw(false);
        return;
    }
    m_model->setRedraw(true);
    setUpdatesEnabled(true);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void Grid::setFormatString(const QString& format)
{
    // For example, "<Name|^Qty|>Price" gives three columns aligned left, centre and right, titled
    // Name, Qty and Price in row 0. A title without a mark keeps its alignment.
    const QStringList captions = format.split(u'|');
    // Missing columns and the title row are added here; none are removed.
    if (Cols() < captions.size())
        setCols(int(captions.size()));
    if (Rows() < 1)
        setRows(1);
    for (int c = 0; c < captions.size() && c < Cols(); ++c) {
        QString caption = captions[c];
        if (!caption.isEmpty()) {
            const QChar mark = caption.front();
            if (mark == u'<' || mark == u'^' || mark == u'>') {
                const Qt::Alignment alignment = mark == u'<' ? Qt::AlignLeft
                    : mark == u'^'                           ? Qt::AlignHCenter
                                                             : Qt::AlignRight;
                setColAlignment(c, alignment);
                caption.remove(0, 1);
            }
        }
        m_model->setText(0, c, caption);
    }
}

// ---- columns

int Grid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    const bool sized = m_model->colSized(col);
    // Hidden columns, and a pending reset, have no view width to read, so the stored twips answer,
    // or else the default width.
    if (ColHidden(col) || m_model->resetPending())
        return sized ? m_model->colWidth(col) : horizontalHeader()->defaultSectionSize() * TwipsPerPixel;
    // For example, a width set to 1000 twips is stored as 1000 and becomes 66 pixels. Since
    // 1000/15 = 66 matches, 1000 comes back rather than 990.
    const int pixels = columnWidth(col);
    // The twips as set, unless the user has dragged the column since.
    return sized && m_model->colWidth(col) / TwipsPerPixel == pixels ? m_model->colWidth(col)
                                                                     : pixels * TwipsPerPixel;
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols() || twips < 0)
        return;
    m_model->setColWidth(col, twips);
    // Integer division, so 1000 twips give 66 pixels.
    setColumnWidth(col, twips / TwipsPerPixel);
}

Qt::Alignment Grid::ColAlignment(int col) const
{
    return m_model->colAlignment(col);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    m_model->setColAlignment(col, alignment);
}

Qt::Alignment Grid::FixedAlignment(int col) const
{
    // A column with no fixed alignment of its own shows its cells' alignment in its fixed rows.
    const Qt::Alignment fixed = m_model->fixedAlignment(col);
    return fixed ? fixed : m_model->colAlignment(col);
}

void Grid::setFixedAlignment(int col, Qt::Alignment alignment)
{
    m_model->setFixedAlignment(col, alignment);
}

bool Grid::ColHidden(int col) const
{
    return m_model->colHidden(col);
}

void Grid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= Cols())
        return;
    m_model->setColHidden(col, hidden);
    // Both the model and the view hold the hidden state, and afterReset restores the view's copy
    // from the model.
    setColumnHidden(col, hidden);
}

QString Grid::ColFormat(int col) const
{
    return m_model->colFormat(col);
}

void Grid::setColFormat(int col, const QString& format)
{
    m_model->setColFormat(col, format);
}

QString Grid::ColData(int col) const
{
    return m_model->colData(col);
}

void Grid::setColData(int col, const QString& text)
{
    m_model->setColData(col, text);
}

DataType Grid::ColDataType(int col) const
{
    return m_model->colDataType(col);
}

void Grid::setColDataType(int col, DataType type)
{
    m_model->setColDataType(col, type);
}

// ---- rows

int Grid::RowHeight(int row) const
{
    // Row 0 is drawn by the header when there is a header row, so its height is the header's
    // height.
    if (row == 0 && headerRows() > 0)
        return horizontalHeader()->height() * TwipsPerPixel;
    if (row < 0 || row >= Rows())
        return 0;
    return m_model->rowSized(row) ? m_model->rowHeight(row)
                                  : verticalHeader()->defaultSectionSize() * TwipsPerPixel;
}

void Grid::setRowHeight(int row, int twips)
{
    if (twips < 0)
        return;
    if (row == 0 && headerRows() > 0) {
        // Sets the header's height; 15 twips make one pixel.
        horizontalHeader()->setFixedHeight(twips / TwipsPerPixel);
        return;
    }
    if (row < 0 || row >= Rows())
        return;
    m_model->setRowHeight(row, twips);
    applyRowHeight(row);
}

bool Grid::RowHidden(int row) const
{
    return m_model->rowHidden(row);
}

void Grid::setRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= Rows() || (row == 0 && headerRows() > 0))
        return;
    // Hiding stores a height of 0. Showing a hidden row stores -1, and a row already shown keeps
    // the height it has.
    if (hidden)
        m_model->setRowHeight(row, 0);
    else if (RowHidden(row))
        m_model->setRowHeight(row, -1);
    applyRowHeight(row);
}

void Grid::applyRowHeight(int row)
{
    if (m_model->resetPending() || row < headerRows() || row >= Rows())
        return;
    const int v = viewRow(row);
    const bool hidden = m_model->rowHidden(row);
    // The view is changed only where it differs from the model, which avoids needless relayouts.
    if (QTableView::isRowHidden(v) != hidden)
        QTableView::setRowHidden(v, hidden);
    const int twips = m_model->rowSized(row) ? m_model->rowHeight(row) : -1;
    // Unsized rows, and heights under one pixel such as 10 twips, take the view's default; 300
    // twips give 20 pixels.
    const int pixels
        = twips >= TwipsPerPixel ? twips / TwipsPerPixel : verticalHeader()->defaultSectionSize();
    if (!hidden && rowHeight(v) != pixels)
        QTableView::setRowHeight(v, pixels);
    // Any stored size marks the view as holding sizes of its own, so applyRowHeights later goes
    // over every row.
    if (twips >= 0)
        m_viewHasRowSizes = true;
}

// After a model reset the view keeps its row sizes by position, so they
// are laid out again from the rows' own heights.
void Grid::applyRowHeights()
{
    const int first = headerRows();
    const int rows = Rows();
    // Once sizes were applied, every row is laid out again, including rows that are now unsized.
    // Otherwise only the sized rows need it.
    if (m_viewHasRowSizes) {
        m_viewHasRowSizes = false;
        for (int row = first; row < rows; ++row)
            applyRowHeight(row);
        return;
    }
    for (int row = first; row < rows; ++row) {
        if (m_model->rowSized(row))
            applyRowHeight(row);
    }
}

void Grid::afterReset()
{
    // A reset drops the last-page allowance that setTopRow set.
    m_topAllowance = 0;
    // The header shows only when it has a fixed row to show.
    horizontalHeader()->setVisible(FixedRows() > 0);
    for (int col = 0; col < Cols(); ++col) {
        const bool hidden = m_model->colHidden(col);
        if (isColumnHidden(col) != hidden)
            setColumnHidden(col, hidden);
        const int pixels = m_model->colWidth(col) / TwipsPerPixel;
        if (m_model->colSized(col) && !hidden && columnWidth(col) != pixels)
            setColumnWidth(col, pixels);
    }
    applyRowHeights();
    keepColOrder();
    syncViewCurrent();
}

// ---- colours and font

QColor Grid::CellBackColor(int row, int col) const
{
    return m_model->backColor(row, col);
}

void Grid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    m_model->setColors(row1, col1, row2, col2, color, true);
}

QColor Grid::CellForeColor(int row, int col) const
{
    return m_model->foreColor(row, col);
}

void Grid::setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    m_model->setColors(row1, col1, row2, col2, color, false);
}

qreal Grid::FontSize() const
{
    return font().pointSizeF();
}

void Grid::setFontSize(qreal points)
{
    // Zero or negative sizes are ignored.
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Grid::updateDefaultRowHeight()
{
    // The default row height is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void Grid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // A font change moves the default row height, and the sized rows are laid out again after it.
    if (event->type() == QEvent::FontChange) {
        updateDefaultRowHeight();
        applyRowHeights();
    } else if (event->type() == QEvent::PaletteChange) {
        m_model->setFixedColors(
            palette().color(QPalette::Button), palette().color(QPalette::Active, QPalette::ButtonText));
        viewport()->update();
    }
}

// ---- scrolling and searching

int Grid::TopRow() const
{
    // The view row at the top edge, or -1 for an empty view, in which case the first data row
    // answers.
    const int v = rowAt(0);
    if (v < 0)
        return FixedRows();
    return std::max(gridRow(v), FixedRows());
}

void Grid::setTopRow(int row)
{
    if (row < headerRows() || row >= Rows() || Cols() == 0 || m_model->resetPending())
        return;
    // Pending layout is done first, so the scroll works on current row positions.
    executeDelayedItemsLayout();
    if (verticalScrollMode() != QAbstractItemView::ScrollPerItem) {
        scrollTo(m_model->index(viewRow(row), 0), QAbstractItemView::PositionAtTop);
        return;
    }
    // The scroll position counts the rows shown above the row.
    int position = viewRow(row);
    // With view sizes present, hidden rows take no scroll position; with two hidden rows above it,
    // a row scrolls to two less than its view row.
    if (m_viewHasRowSizes) {
        position = 0;
        for (int v = 0; v < viewRow(row); ++v)
            position += QTableView::isRowHidden(v) ? 0 : 1;
    }
    // A row of the last page may go to the top as well, as the pickers'
    // paging expects; blank space shows below the last row then.
    m_topAllowance = position;
    // updateGeometries then raises the scroll bar's maximum so this position can be reached.
    updateGeometries();
    verticalScrollBar()->setValue(position);
}

void Grid::updateGeometries()
{
    // For example, with an allowance of 40 and a maximum of 35, the maximum becomes 41. Then 40 is
    // not the maximum, and the view stays at row 40 rather than showing the last page.
    QTableView::updateGeometries();
    // One more than the allowance: the view shows the last page whenever
    // the scroll bar stands at its maximum.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem && m_topAllowance > 0
        && m_topAllowance >= verticalScrollBar()->maximum())
        verticalScrollBar()->setMaximum(m_topAllowance + 1);
}

void Grid::ShowCell(int row, int col)
{
    if (row < headerRows() || row >= Rows() || col < 0 || col >= Cols() || m_model->resetPending())
        return;
    executeDelayedItemsLayout();
    scrollTo(m_model->index(viewRow(row), col), QAbstractItemView::EnsureVisible);
}

int Grid::FindRow(const QString& text, int firstRow, int col, bool wholeText, Qt::CaseSensitivity cs) const
{
    if (col < 0 || col >= Cols())
        return -1;
    // The search starts at firstRow, with negative values taken as 0, and fixed rows are included.
    // An empty text matches the first row searched unless wholeText is set.
    for (int row = std::max(firstRow, 0); row < Rows(); ++row) {
        const QString cell = m_model->cell(row, col);
        if (wholeText ? cell.compare(text, cs) == 0 : cell.startsWith(text, cs))
            return row;
    }
    return -1;
}

// ---- sorting

void Grid::sortRequested(int col, Qt::SortOrder order)
{
    // Columns past the end are ignored.
    if (col >= Cols())
        return;
    bool cancel = false;
    // Handlers set *cancel to leave the rows as they are.
    Q_EMIT beforeSort(col, &cancel);
    if (cancel) {
        // The title already shows the new order; put the old one back.
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->setSortIndicator(m_sortCol, m_sortOrder);
        horizontalHeader()->viewport()->update();
        return;
    }
    Sort(col, order);
    Q_EMIT afterSort(col);
}

void Grid::clearSortOrder()
{
    if (m_sortCol < 0)
        return;
    m_sortCol = -1;
    m_sortOrder = Qt::AscendingOrder;
    const QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void Grid::Sort(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= Cols())
        return;
    // A long list can take a noticeable while, the first sort of a column most.
    const WaitCursor wait(Rows() - FixedRows() >= BusySortRows);
    m_model->sortRows(col, order);
    m_sortCol = col;
    m_sortOrder = order;
    // The header's signals are blocked so that setting its indicator does not start another sort
    // through the view.
    const QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->setSortIndicator(col, order);
}

// ---- editing and keys

void Grid::setEditable(bool on)
{
    m_editable = on;
    m_model->setEditable(on);
    // When editable, edits start on a double click, the platform's edit key or any typed key.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // beforeEdit is asked only when the edit would really start; every other call goes straight to
    // QTableView.
    if (m_editable && index.isValid() && state() != QAbstractItemView::EditingState
        && (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger))
        && (m_model->flags(index) & Qt::ItemIsEditable)) {
        bool cancel = false;
        Q_EMIT beforeEdit(gridRow(index.row()), index.column(), &cancel);
        if (cancel)
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void Grid::commitData(QWidget* editor)
{
    // Re-entry during validation, such as from a handler that moves the focus, commits nothing.
    if (m_committing)
        return;
    const QScopedValueRollback committing(m_committing, true);
    const QModelIndex index = currentIndex();
    const QMetaProperty property = editor->metaObject()->userProperty();
    if (!index.isValid() || !property.isValid()) {
        QTableView::commitData(editor);
        return;
    }
    const int row = gridRow(index.row());
    const int col = index.column();
    // The editor's user property holds the typed text. validateEdit may change the text through
    // the pointer, or cancel.
    const QString typed = property.read(editor).toString();
    QString text = typed;
    bool cancel = false;
    Q_EMIT validateEdit(row, col, &text, &cancel);
    if (cancel) {
        // On cancel nothing is written, and the next closeEditor keeps the editor open.
        m_keepEditor = true;
        return;
    }
    // A changed text is written back into the editor, so the delegate commits the changed text.
    if (text != typed)
        property.write(editor, text);
    QTableView::commitData(editor);
    Q_EMIT afterEdit(row, col);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_committing)
        return; // the commit's own round closes it when its handlers are done
    if (m_keepEditor) {
        // The text was refused: the cell stays in editing.
        m_keepEditor = false;
        editor->setFocus();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // Handlers see every key first and can take it by setting handled.
    Q_EMIT keyPressed(event->key(), event->modifiers(), &handled);
    if (handled) {
        event->accept();
        return;
    }
    // Space with no modifier other than the keypad flag.
    if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && toggleCurrentRow()) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter goes to enterPressed only when a slot listens and no editor is open; otherwise the
    // view gets it.
    if (enter && state() != QAbstractItemView::EditingState
        && isSignalConnected(QMetaMethod::fromSignal(&Grid::enterPressed))) {
        Q_EMIT enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Where rows are picked several at a time, Space marks the current row or
// takes its mark away, leaving the others as they are (Ctrl with the arrow
// keys moves without touching the marks).
bool Grid::toggleCurrentRow()
{
    const SelectionMode mode = selectionMode();
    // Space toggles only where several rows can be picked, outside editing, and on a current data
    // row.
    if ((mode != ExtendedSelection && mode != MultiSelection) || state() == EditingState
        || m_row < headerRows() || m_row >= Rows() || Cols() == 0)
        return false;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Toggle;
    if (selectionBehavior() == SelectRows)
        flags |= QItemSelectionModel::Rows;
    QScopedValueRollback guard(m_syncing, true);
    // Toggle flips only this row's selection, and the other rows keep theirs.
    selectionModel()->select(m_model->index(viewRow(m_row), std::max(m_col, 0)), flags);
    return true;
}

void Grid::moveToNextCell()
{
    // MoveNext is the view's own move to the next cell; an invalid result leaves the cell where it
    // is.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentCell(gridRow(next.row()), next.column(), true);
}

// ---- grid files

const GridModel& Grid::gridModel() const
{
    // The view's defaults can change behind the grid (a style, a window
    // setting the header's section size), so they are taken as they are now.
    m_model->setDefaultSizes(horizontalHeader()->defaultSectionSize() * TwipsPerPixel,
        verticalHeader()->defaultSectionSize() * TwipsPerPixel);
    return *m_model;
}

bool Grid::saveGrid(const QString& path) const
{
    // Goes through gridModel(), so the default sizes written are the view's current ones.
    return writeGridFile(gridModel(), path);
}

bool Grid::loadGrid(const QString& path, QString* reason)
{
    {
        QScopedValueRollback guard(m_syncing, true);
        // On failure the call returns with reason as readGridFile left it, and the current cell is
        // left alone.
        if (!readGridFile(path, *m_model, reason))
            return false;
    }
    // A loaded grid may have fewer rows or columns than before.
    clampCurrent();
    return true;
}

} // namespace platform
