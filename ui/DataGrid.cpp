/*
 * Shows the rows of a ClientDataSet through a GridModel in a table view and keeps the grid's
 * current cell and the dataset's current record in step both ways, with `syncing_` stopping each
 * side from echoing the other's move back. Columns come from the configured list and are sized
 * from their designed widths and minimums, or stretched to fill the view. The GridHeader's titles
 * either mark columns, report clicks, or sort the dataset through its index field names. Its
 * filter row becomes a dataset filter. Typing, the find dialog and the copy commands all work on
 * the dataset, and most methods do nothing until setDataSet has given the grid a model.
 */
#include "ui/DataGrid.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "ui/CsvGridWriter.h"
#include "ui/GridDelegate.h"
#include "ui/GridModel.h"
#include "ui/GridTable.h"
#include "ui/HtmlGridWriter.h"
#include "ui/RtfGridWriter.h"
#include "ui/ScreenBase.h"
#include "ui/TextGridWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {
// Returns milliseconds from the injected clock when one is set; otherwise from a process-wide
// timer started on the first call, so only differences between calls mean anything.
qint64 now(const std::function<qint64()>& clock) {
    if (clock)
        return clock();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

// Replaces the default title bar with a GridHeader and rewires its signals before any model is
// set.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent), header_(new GridHeader(this)) {
    setHorizontalHeader(header_);
    // Titles are buttons of their own: a press does not mark the column.
    disconnect(header_, &QHeaderView::sectionPressed, this, &QTableView::selectColumn);
    // This is the header's drag-marking connection, which exists only as a string-based slot, so
    // it must be disconnected with the macro form.
    disconnect(header_, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    // Titles mark their column only when title clicks do nothing else. `marking_` and the header's
    // click modifiers make selectionCommand, which gets no event here, choose Toggle,
    // SelectCurrent or ClearAndSelect.
    connect(header_, &QHeaderView::sectionPressed, this, [this](int column) {
        if (titleClicks_ == TitleClicks::None) {
            marking_ = true;
            markModifiers_ = header_->clickModifiers();
            selectColumn(column);
            marking_ = false;
        }
    });
    connect(header_, &QHeaderView::sectionClicked, this,
            [this](int column) { titleClick(column, header_->clickModifiers()); });
    // Keeps a user-dragged width from going below the column's minimum. Programmatic resizes set
    // `resizing_` and are ignored, as are hidden sections and columns beyond the model.
    connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (resizing_ || !model_ || column >= model_->columnCount())
            return;
        const int min = model_->column(column).minWidth;
        if (size < min && !header_->isSectionHidden(column)) {
            resizing_ = true;
            header_->resizeSection(column, min);
            resizing_ = false;
        }
    });
    // A new model's sections exist only after this signal, so the layout is applied again once the
    // counts match.
    connect(header_, &QHeaderView::sectionCountChanged, this, [this] { applyColumnLayout(); });
    connect(header_, &GridHeader::filterEdited, this, [this] {
        if (localFiltering_)
            applyFilters();
    });
    connect(header_, &GridHeader::filterApplied, this, [this] { emit filterChanged(); });
    // The filter editors sit in the header and must move when the view scrolls sideways.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_, &GridHeader::placeEditors);

    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false); // the silver rows are drawn with the cell colours
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setTabKeyNavigation(true);
    // Lets eventFilter see presses on the row indicators, so their row marking follows the held
    // modifiers.
    verticalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height: the font height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(8);
}

DataGrid::~DataGrid() = default;

// ---------------------------------------------------------------- data

void DataGrid::setDataSet(ClientDataSet* dataset) {
    // The old dataset must stop driving this grid before the new one is connected.
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    GridModel* old = model_;
    dataset_ = dataset;
    model_ = dataset ? new GridModel(dataset, this) : nullptr;
    if (model_) {
        if (!configured_.empty())
            model_->setColumns(configured_);
        model_->editable = editable_;
    }
    // The view is switched to the new model before the old one is deleted, so the view never holds
    // a deleted model.
    setModel(model_);
    delete old;
    if (model_) {
        // Connected after the view's own handlers, which clear the current
        // cell on a reset.
        connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { savedColumn_ = currentIndex().isValid() ? currentIndex().column() : savedColumn_; });
        // After a reset the current cell is put back on the dataset's record, in the column saved
        // just before the reset.
        connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::restoreCurrent);
        connect(dataset, &ClientDataSet::currentChanged, this, &DataGrid::followDataSet);
    }
    // The new model's columns may already match the header's sections, so the layout is applied
    // here as well as on sectionCountChanged.
    applyColumnLayout();
    restoreCurrent();
}

ClientDataSet* DataGrid::dataSet() const { return dataset_; }

void DataGrid::setColumns(std::vector<GridColumn> columns) {
    configured_ = std::move(columns);
    if (!model_)
        return;
    model_->setColumns(configured_);
    applyColumnLayout();
}

// Before any model exists this returns the configured list, so columnOf works on it too.
const std::vector<GridColumn>& DataGrid::columns() const { return model_ ? model_->columns() : configured_; }

// Field names match case-insensitively, and the first match wins; -1 when no column shows the
// field.
int DataGrid::columnOf(const QString& field) const {
    const auto& cs = columns();
    for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataGrid::setColumnVisible(int column, bool visible) {
    header_->setSectionHidden(column, !visible);
    header_->placeEditors();
    fitColumns();
}

// Logical column indices in the order the user sees them, with hidden columns left out; empty
// without a model.
std::vector<int> DataGrid::visibleColumns() const {
    std::vector<int> out;
    if (!model_)
        return out;
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (!header_->isSectionHidden(logical))
            out.push_back(logical);
    }
    return out;
}

// Runs only when the header has one section per model column; otherwise sectionCountChanged calls
// it again later.
void DataGrid::applyColumnLayout() {
    if (!model_ || header_->count() != model_->columnCount())
        return;
    // Holding `resizing_` keeps the minimum-width handler and fitColumns from acting on each
    // single resize; the fit runs once at the end.
    resizing_ = true;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        // A designed width is raised to the minimum when smaller. A column without one keeps its
        // current size unless that is below the minimum.
        if (col.width > 0)
            header_->resizeSection(c, std::max(col.width, col.minWidth));
        else if (col.minWidth > header_->sectionSize(c))
            header_->resizeSection(c, col.minWidth);
        header_->setSectionHidden(c, !col.visible);
    }
    resizing_ = false;
    fitColumns();
}

void DataGrid::setFitColumnsToWidth(bool fit) {
    fit_ = fit;
    fitColumns();
}

// Does nothing unless fitting is on. Columns with no designed width count as the header's default
// size, and every weight is at least 1 so the total is never zero.
void DataGrid::fitColumns() {
    if (!fit_ || !model_ || resizing_)
        return;
    const std::vector<int> shown = visibleColumns();
    const int avail = viewport()->width();
    if (shown.empty() || avail <= 0)
        return;
    double total = 0;
    std::vector<int> design;
    for (int c : shown) {
        const GridColumn& col = model_->column(c);
        design.push_back(std::max(col.width > 0 ? col.width : header_->defaultSectionSize(), 1));
        total += design.back();
    }
    // Columns whose share would fall below their minimum keep the minimum; the others
    // share what is left in their designed proportions, the last of them taking the
    // pixels rounding leaves, so the columns fill the view exactly while they fit.
    const size_t n = shown.size();
    std::vector<int> width(n, 0);
    std::vector<bool> atMinimum(n, false);
    int left = avail;
    double flexible = total;
    // Pinning one column at its minimum shrinks what the others share, which can push another
    // below its own minimum, so the scan repeats until a pass pins nothing. Example: 300 pixels,
    // designs 100, 100 and 20 with a minimum of 50 on the third. The third would get 27, so it
    // keeps 50, and the other two share 250 as 125 each.
    for (bool again = true; again && flexible > 0;) {
        again = false;
        for (size_t i = 0; i < n; ++i) {
            // The floor of 8 matches the header's minimum section size set in the constructor.
            const int min = std::max(model_->column(shown[i]).minWidth, 8);
            if (!atMinimum[i] && design[i] * left / flexible < min) {
                atMinimum[i] = true;
                width[i] = min;
                left -= min;
                flexible -= design[i];
                again = true;
            }
        }
    }
    int lastFlexible = -1;
    int used = 0;
    for (size_t i = 0; i < n; ++i)
        if (!atMinimum[i]) {
            // Truncated shares lose fractions. Example: 301 pixels over two designs of 100 gives
            // 150 and 150, and the last flexible column takes the spare pixel to become 151. When
            // every column is pinned, the widths are just the minimums.
            width[i] = int(design[i] * left / flexible);
            used += width[i];
            lastFlexible = int(i);
        }
    if (lastFlexible >= 0)
        width[size_t(lastFlexible)] += left - used;
    resizing_ = true;
    for (size_t i = 0; i < n; ++i)
        header_->resizeSection(shown[i], width[i]);
    resizing_ = false;
}

void DataGrid::resizeEvent(QResizeEvent* event) {
    // Refitting after the base class has resized the viewport, so the new width is used.
    QTableView::resizeEvent(event);
    fitColumns();
}

QString DataGrid::cellText(int row, int column) const {
    return model_ ? model_->displayText(row, column) : QString();
}

// ---------------------------------------------------------------- editing

void DataGrid::setEditable(bool editable) {
    editable_ = editable;
    if (model_)
        model_->editable = editable;
    // When editable, a double click, the edit key or any typed key opens the editor. Typing
    // therefore edits rather than searches in editable cells.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    viewport()->update();
}

bool DataGrid::isEditable() const { return editable_; }

bool DataGrid::cellEditable(const QModelIndex& index) const {
    // Relies on the model's flags, which consult the `editable` flag copied into the model and
    // whatever the column allows.
    return index.isValid() && model_ && (model_->flags(index) & Qt::ItemIsEditable);
}

// ---------------------------------------------------------------- colours

CellStyle DataGrid::cellStyle(int row, int column) const {
    // Odd rows, counted from 0 (the second, fourth and so on), get the alternate colour when
    // alternating is on. The hook may then change either colour for any cell.
    CellStyle s;
    s.background = alternate_ && row % 2 == 1 ? alternateRowColour() : palette().color(QPalette::Base);
    s.text = palette().color(QPalette::Text);
    if (hook_)
        hook_(row, column, s);
    return s;
}

void DataGrid::setAlternateRows(bool on) {
    alternate_ = on;
    viewport()->update();
}

void DataGrid::setSelectedCellColouring(bool on) {
    selectedColouring_ = on;
    viewport()->update();
}

void DataGrid::setHighlightCurrentRow(bool on) {
    highlightCurrent_ = on;
    viewport()->update();
}

QColor DataGrid::currentRowColour() { return QColor(255, 255, 200); }
void DataGrid::setSkinColours(const QColor& highlight, const QColor& selection) {
    // These colours are only stored; nothing is repainted here.
    highlight_ = highlight;
    selection_ = selection;
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    // The viewport is repainted so cells are drawn again with the new focus state.
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DataGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------- current row

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // A whole-row highlight or a change of row affects more than the two cells the base class
    // repaints.
    if (highlightCurrent_ || selectionBehavior() == SelectRows || current.row() != previous.row())
        viewport()->update();
    // Skipped when followDataSet or searchFor is moving the grid to match the dataset, and when
    // the dataset is already on that row.
    if (syncing_ || !current.isValid() || !dataset_ || !dataset_->active() ||
        dataset_->recNo() == current.row())
        return;
    syncing_ = true;
    const bool ok = protectIn(dataset_, [&] { dataset_->moveTo(current.row()); });
    syncing_ = false;
    // The move back is queued, so it happens after the selection model has finished handling this
    // change.
    if (!ok) // the dataset stayed where it was (a refused post): so does the grid
        QMetaObject::invokeMethod(
            this, [this] { restoreCurrent(); }, Qt::QueuedConnection);
}

void DataGrid::followDataSet(int row) {
    // Reacts to the dataset's record change. Out-of-range rows are ignored, and `syncing_` stops
    // currentChanged from moving the dataset again.
    if (syncing_ || !model_ || row < 0 || row >= model_->rowCount())
        return;
    if (currentIndex().row() == row)
        return;
    // Keeps the column the user was in, or the one saved across a reset. It falls back to the
    // first visible column when that column is gone or hidden.
    int column = currentIndex().isValid() ? currentIndex().column() : savedColumn_;
    if (column < 0 || column >= model_->columnCount() || header_->isSectionHidden(column)) {
        const auto shown = visibleColumns();
        column = shown.empty() ? 0 : shown.front();
    }
    syncing_ = true;
    const QModelIndex index = model_->index(row, column);
    // NoUpdate moves only the current cell and leaves the marked cells as they are.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    syncing_ = false;
}

// Called after a reset and once a refused move has finished. It records the current column so a
// later reset restores it.
void DataGrid::restoreCurrent() {
    if (!model_ || !dataset_ || !dataset_->active() || !selectionModel())
        return;
    const int row = dataset_->recNo();
    if (row < 0 || row >= model_->rowCount())
        return;
    if (currentIndex().isValid())
        savedColumn_ = currentIndex().column();
    if (currentIndex().row() != row)
        followDataSet(row);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // Row indicators mark rows while a button is held on them.
    const QEvent::Type type = event->type();
    if (watched == verticalHeader()->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
         type == QEvent::MouseButtonRelease)) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Marking lasts only while a button is held, so moving the mouse over the indicators
        // without a button marks nothing.
        marking_ = type != QEvent::MouseButtonRelease && me->buttons() != Qt::NoButton;
        markModifiers_ = me->modifiers();
    }
    return QTableView::eventFilter(watched, event);
}

QItemSelectionModel::SelectionFlags DataGrid::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    // Moving the current cell marks nothing: marks come from dragging, Shift
    // or Ctrl, the row indicators, or selecting everything. So "nothing
    // selected" stays possible, and the current cell alone is no selection.
    if (!event && selectionMode() == ExtendedSelection) {
        // With no event, the change comes from the program, a row indicator or a title; only the
        // last two set `marking_`.
        if (!marking_)
            return QItemSelectionModel::NoUpdate; // the program moved the current cell
        // Row indicators and titles mark with the modifiers of their own click.
        if (markModifiers_ & Qt::ControlModifier)
            return QItemSelectionModel::Toggle;
        if (markModifiers_ & Qt::ShiftModifier)
            return QItemSelectionModel::SelectCurrent;
        return QItemSelectionModel::ClearAndSelect;
    }
    if (event && selectionMode() == ExtendedSelection) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* me = static_cast<const QMouseEvent*>(event);
            if (me->button() == Qt::RightButton)
                return QItemSelectionModel::NoUpdate;
            // A plain click or a plain arrow key drops all marks and just moves the current cell.
            // With Shift or Ctrl, and for mouse moves while dragging, the base class decides.
            if (!(me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
                return QItemSelectionModel::Clear;
        } else if (event->type() == QEvent::KeyPress) {
            const auto* ke = static_cast<const QKeyEvent*>(event);
            if (!(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
                return QItemSelectionModel::Clear;
        }
    }
    return QTableView::selectionCommand(index, event);
}

// ---------------------------------------------------------------- titles and order

void DataGrid::titleClick(int column, Qt::KeyboardModifiers modifiers) {
    // Every mode except None reports the click, whether or not it also sorted.
    if (titleClicks_ == TitleClicks::None || !model_ || column < 0 || column >= model_->columnCount())
        return;
    // Ctrl+click flips an existing key's direction or adds the column as a further ascending key.
    // A plain click on the only key flips it, and any other plain click sorts by that column
    // alone, ascending. Example: keys [A, B] and a plain click on A give [A ascending].
    if (titleClicks_ == TitleClicks::SortLoadedRows) {
        std::vector<GridHeader::SortKey> keys = header_->sortKeys();
        auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.column == column; });
        if (modifiers & Qt::ControlModifier) {
            if (it != keys.end())
                it->descending = !it->descending;
            else
                keys.push_back({column, false});
        } else if (keys.size() == 1 && it != keys.end()) {
            it->descending = !it->descending;
        } else {
            keys = {{column, false}};
        }
        setSortKeys(std::move(keys));
    }
    emit titleClicked(column, modifiers);
}

void DataGrid::setSortKeys(std::vector<GridHeader::SortKey> keys) {
    // The header always keeps the keys for display; the dataset is sorted only in the
    // SortLoadedRows mode.
    header_->setSortKeys(std::move(keys));
    if (titleClicks_ == TitleClicks::SortLoadedRows)
        applySort();
}

const std::vector<GridHeader::SortKey>& DataGrid::sortKeys() const { return header_->sortKeys(); }

// Builds the dataset's index field names, e.g. "Name;Date DESC" for Name ascending then Date
// descending; with no keys the string is empty.
void DataGrid::applySort() {
    if (!dataset_ || !model_)
        return;
    QStringList names;
    for (const auto& k : header_->sortKeys()) {
        const QString field = model_->column(k.column).field;
        names << (k.descending ? field + QStringLiteral(" DESC") : field);
    }
    const QString joined = names.join(QLatin1Char(';'));
    // Setting the same names again is skipped, so the dataset is not re-sorted for nothing.
    if (joined != dataset_->indexFieldNames())
        protectIn(dataset_, [&] { dataset_->setIndexFieldNames(joined); });
}

// ---------------------------------------------------------------- filter row

void DataGrid::setFilterRowVisible(bool visible) {
    if (visible == header_->isFilterRowVisible())
        return;
    header_->setFilterRowVisible(visible);
    if (!visible) { // a hidden filter row filters nothing
        header_->clearFilters();
        applyFilters();
    }
    // The header's height changes with the filter row, so the view's geometry and the editors'
    // places are recomputed.
    updateGeometries();
    header_->placeEditors();
    emit filterRowVisibleChanged(visible);
}

bool DataGrid::isFilterRowVisible() const { return header_->isFilterRowVisible(); }

void DataGrid::setLocalFiltering(bool local) {
    localFiltering_ = local;
    applyFilters();
}

QString DataGrid::filterText(int column) const { return header_->filterText(column); }

QLineEdit* DataGrid::filterEditor(int column) const { return header_->filterEditor(column); }

// Without an editor for that column nothing changes and nothing is reported. Otherwise
// filterChanged is emitted whether filtering is local or left to the owner.
void DataGrid::setFilterText(int column, const QString& text) {
    QLineEdit* e = header_->filterEditor(column);
    if (!e)
        return;
    e->setText(text);
    if (localFiltering_)
        applyFilters();
    emit filterChanged();
}

void DataGrid::setBaseFilter(std::function<bool(const ClientDataSet&, int)> filter) {
    baseFilter_ = std::move(filter);
    applyFilters();
}

// Local conditions exist only while the filter row shows and local filtering is on; the base
// filter applies either way. All conditions must hold for a row to stay.
void DataGrid::applyFilters() {
    if (!dataset_ || !model_)
        return;
    struct Condition {
        QString field;
        int index;
        QString needle;
        GridColumn column;
    };
    std::vector<Condition> conditions;
    if (localFiltering_ && header_->isFilterRowVisible())
        for (int c = 0; c < model_->columnCount(); ++c) {
            const QString text = header_->filterText(c);
            if (!text.isEmpty())
                conditions.push_back({model_->column(c).field, -1, text, model_->column(c)});
        }
    // `filterActive_` makes sure the dataset filter is cleared only once, and only when this grid
    // set one.
    if (conditions.empty() && !baseFilter_) {
        if (filterActive_) {
            filterActive_ = false;
            protectIn(dataset_, [&] { dataset_->clearFilter(); });
        }
        return;
    }
    filterActive_ = true;
    auto base = baseFilter_;
    protectIn(dataset_, [&] {
        // The conditions and base filter are copied in, so later edits take effect only through
        // another applyFilters call. The copy is mutable so each condition can cache its field
        // index.
        dataset_->setFilter([conditions, base](const ClientDataSet& d, int id) mutable {
            if (base && !base(d, id))
                return false;
            for (Condition& c : conditions) {
                // A cached index is looked up again when it is out of range or now names another
                // field, so the filter survives changes to the dataset's fields. A field the
                // dataset lacks hides every row.
                if (c.index < 0 || c.index >= d.fieldCount() || d.field(c.index).name != c.field)
                    c.index = d.fieldIndex(c.field);
                if (c.index < 0)
                    return false;
                QString value = d.rowValue(id, c.index).toString();
                // Pick-list values are compared by their shown text, so the user filters on what
                // the grid displays.
                if (c.column.kind == GridColumn::Kind::PickList)
                    value = c.column.shown(value);
                // Case-insensitive substring match; e.g. the text "ab" keeps "Cabo".
                if (!value.contains(c.needle, Qt::CaseInsensitive))
                    return false;
            }
            return true;
        });
    });
}

// ---------------------------------------------------------------- incremental search

bool DataGrid::searchFor(const QString& text) {
    if (!model_ || !dataset_ || !dataset_->active() || text.isEmpty())
        return false;
    // Searches the current column, or the first visible one when there is no current cell.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0) {
        const auto shown = visibleColumns();
        if (shown.empty())
            return false;
        column = shown.front();
    }
    // The loaded rows first; then further packets, as a locate would.
    for (int row = 0;;) {
        if (row >= dataset_->recordCount()) {
            // Fails once every row has been fetched, or when a fetch brings nothing more.
            if (dataset_->allFetched() || dataset_->fetchPacket() == 0)
                return false;
            // Without a sort order, new packets are appended, so the scan goes on where it
            // stopped.
            if (!dataset_->indexFieldNames().isEmpty())
                row = 0; // sorted: the new rows fell in among the old ones
            continue;
        }
        // Prefix match on the displayed text, ignoring case.
        if (model_->displayText(row, column).startsWith(text, Qt::CaseInsensitive)) {
            dataset_->moveTo(row);
            const QModelIndex index = model_->index(row, column);
            // The grid is moved under `syncing_` only when it is not already on that cell, so the
            // dataset is not asked to move a second time.
            if (currentIndex() != index) {
                syncing_ = true;
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                scrollTo(index);
                syncing_ = false;
            }
            return true;
        }
        ++row;
    }
}

// ---------------------------------------------------------------- find dialog

void DataGrid::find() {
    // Cancelling or entering empty text does nothing; only an unsuccessful search beeps.
    const std::optional<QString> text =
        UserDialogs::current().askText(QStringLiteral("Buscar"), QStringLiteral("Texto a buscar:"));
    if (text && !text->isEmpty() && !findNext(*text))
        UserDialogs::current().beep();
}

bool DataGrid::findNext(const QString& text) {
    if (!model_ || !dataset_ || !dataset_->active() || text.isEmpty())
        return false;
    bool found = false;
    protectIn(dataset_, [&] {
        // All rows are fetched, so the search covers the whole dataset.
        dataset_->fetchAll();
        const int rows = dataset_->recordCount();
        // Starts after the current record and wraps, so the current one is tried last. Example: 5
        // rows on record 3 are tried in the order 4, 0, 1, 2, 3. With no current record the search
        // starts at row 0, and with no rows the loop does not run.
        const int from = std::max(dataset_->recNo(), -1) + 1;
        const std::vector<int> columns = visibleColumns();
        for (int i = 0; i < rows && !found; ++i) {
            const int row = (from + i) % rows;
            for (int c : columns)
                if (model_->displayText(row, c).contains(text, Qt::CaseInsensitive)) {
                    // Only the dataset is moved; the grid follows through its currentChanged
                    // connection to followDataSet.
                    dataset_->moveTo(row);
                    found = true;
                    break;
                }
        }
    });
    return found;
}

void DataGrid::moveToNextCell() {
    const std::vector<int> shown = visibleColumns();
    if (!model_ || shown.empty() || !currentIndex().isValid())
        return;
    auto it = std::find(shown.begin(), shown.end(), currentIndex().column());
    int row = currentIndex().row();
    int column;
    // Past the last visible column, or from a hidden one, the move goes to the first visible
    // column of the next row. On the last row nothing happens.
    if (it == shown.end() || it + 1 == shown.end()) {
        if (row + 1 >= model_->rowCount())
            return;
        ++row;
        column = shown.front();
    } else {
        column = *(it + 1);
    }
    // With no event and `marking_` off, selectionCommand returns NoUpdate, so this moves the cell
    // without marking it.
    setCurrentIndex(model_->index(row, column));
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectEverything();
        event->accept();
        return;
    }
    if (findDialog_ && event == QKeySequence::Find) {
        find();
        event->accept();
        return;
    }
    const bool editing = state() == QAbstractItemView::EditingState;
    // Enter moves like Tab only outside an editor and without Ctrl or Alt, which keep their usual
    // meaning.
    if (enterMoves_ && !editing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        moveToNextCell();
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    const bool checkable = current.isValid() && (model_->flags(current) & Qt::ItemIsUserCheckable);
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Typing searches only in cells that cannot be edited. In editable cells the same keys open
    // the editor.
    if (incrementalSearch_ && !editing && plain && current.isValid() && !cellEditable(current)) {
        // Backspace shortens the search and searches again with what is left. With no search text
        // it goes to the base class.
        if (event->key() == Qt::Key_Backspace && !search_.isEmpty()) {
            lastKey_ = now(clock_);
            search_.chop(1);
            if (!search_.isEmpty())
                protectIn(dataset_, [&] { searchFor(search_); });
            event->accept();
            return;
        }
        // Space on a check box still reaches the base class to toggle it.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !(checkable && event->key() == Qt::Key_Space)) {
            const qint64 t = now(clock_);
            // A pause longer than `searchDelay_` starts a new search. E.g. with a delay of 1000,
            // "a" at 0 and "b" at 400 search "ab", while "c" at 1600 searches "c".
            if (t - lastKey_ > searchDelay_)
                search_.clear();
            lastKey_ = t;
            search_ += typed;
            protectIn(dataset_, [&] { searchFor(search_); });
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- selection and copy

bool DataGrid::hasCellSelection() const { return selectionModel() && selectionModel()->hasSelection(); }

// Takes every row and every column that any marked range touches and crosses them. Marks at A1 and
// C3 therefore give the four cells A1, A3, C1 and C3. Rows come in ascending order and columns in
// visual order, with hidden columns left out.
GridTable DataGrid::selectionTable(bool withTitles) const {
    if (!model_ || !selectionModel())
        return {};
    const int rows = model_->rowCount(), columns = model_->columnCount();
    std::vector<char> rowOn(static_cast<size_t>(rows)), columnOn(static_cast<size_t>(columns));
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid())
            continue;
        for (int r = range.top(); r <= range.bottom() && r < rows; ++r)
            rowOn[size_t(r)] = 1;
        for (int c = range.left(); c <= range.right() && c < columns; ++c)
            columnOn[size_t(c)] = 1;
    }
    std::vector<int> rowList, columnList;
    for (int r = 0; r < rows; ++r)
        if (rowOn[size_t(r)])
            rowList.push_back(r);
    for (int c : visibleColumns())
        if (columnOn[size_t(c)])
            columnList.push_back(c);
    if (rowList.empty() || columnList.empty())
        return {};
    return GridTable(this, std::move(rowList), std::move(columnList), withTitles);
}

// Covers only the rows fetched so far, in model order, and the visible columns in visual order.
GridTable DataGrid::allRowsTable(bool withTitles) const {
    if (!model_)
        return {};
    std::vector<int> rows(static_cast<size_t>(model_->rowCount()));
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = int(r);
    return GridTable(this, std::move(rows), visibleColumns(), withTitles);
}

bool DataGrid::copySelection() {
    if (!copyAllowed_ || !dataset_ || !dataset_->active() || !hasCellSelection())
        return false;
    const GridTable table = selectionTable(false);
    if (table.isEmpty())
        return false;
    // The same cells go on the clipboard as plain text, CSV, HTML and RTF, so each target
    // application picks its format. The clipboard takes ownership of the data.
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(TextGridWriter().toBytes(table)));
    mime->setData(QStringLiteral("text/csv"), CsvGridWriter().toBytes(table));
    mime->setHtml(QString::fromUtf8(HtmlGridWriter().toBytes(table)));
    mime->setData(QStringLiteral("text/rtf"), RtfGridWriter().toBytes(table));
    QApplication::clipboard()->setMimeData(mime);
    return true;
}

bool DataGrid::selectEverything() {
    if (!copyAllowed_ || !model_ || !dataset_ || !dataset_->active())
        return false;
    // Everything means every row, not only those fetched so far.
    if (!protectIn(dataset_, [&] { dataset_->fetchAll(); }))
        return false;
    // Fails when fetching fails or the dataset has no rows, leaving the marks unchanged.
    if (model_->rowCount() == 0)
        return false;
    selectAll();
    return true;
}

void DataGrid::commitEditedCell() {
    // The editor may hold the focus itself or contain the focused widget, so the application's
    // focus widget is tried too. Anything outside the viewport, or hidden, means no cell is being
    // edited.
    QWidget* editor = focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor))
        editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor) || !editor->isVisible())
        return;
    // The delegate knows only the editor, which is the viewport's direct child, not an inner
    // widget that holds the focus.
    while (editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    QAbstractItemDelegate* delegate = itemDelegate();
    // The value is committed before the editor is closed; in the other order the typed value would
    // be discarded.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
