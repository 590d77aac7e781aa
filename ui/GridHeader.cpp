/*
 * A horizontal header that can show one filter editor per section beneath the column titles.
 * syncEditors keeps one editor per logical column, and placeEditors lays them over the bottom
 * strip of the viewport, following resizes, moves and scrolling. While the filter row shows,
 * sizeHint adds that strip and paintSection draws the titles above it. Each editor reports its
 * column through filterEdited on every typed change and through filterApplied when editing
 * finishes. Sort keys set from outside mark their columns' arrows, numbered by priority when there
 * are several.
 */
#include "ui/GridHeader.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::placeEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        syncEditors();
        placeEditors();
    });
}

void GridHeader::setSortKeys(std::vector<SortKey> keys) {
    sortKeys_ = std::move(keys);
    viewport()->update();
}

// The strip is one line of text plus 8 pixels; sizeHint, paintSection and placeEditors all use
// this height.
int GridHeader::editorHeight() const { return fontMetrics().height() + 8; }

QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (filterVisible_)
        s.rheight() += editorHeight();
    return s;
}

void GridHeader::setFilterRowVisible(bool visible) {
    if (visible == filterVisible_)
        return;
    filterVisible_ = visible;
    syncEditors();
    for (QLineEdit* e : editors_)
        e->setVisible(visible);
    // updateGeometry makes the layout ask sizeHint for the new height.
    updateGeometry();
    placeEditors();
    viewport()->update();
}

QLineEdit* GridHeader::filterEditor(int column) const {
    return column >= 0 && size_t(column) < editors_.size() ? editors_[size_t(column)] : nullptr;
}

QString GridHeader::filterText(int column) const {
    const QLineEdit* e = filterEditor(column);
    return e ? e->text() : QString();
}

void GridHeader::clearFilters() {
    for (QLineEdit* e : editors_) {
        // The editors' signals are blocked while clearing, so clearing emits nothing from them.
        const QSignalBlocker block(e);
        e->clear();
    }
}

void GridHeader::syncEditors() {
    const int n = count();
    // Editors are only removed from the end and added at the end, so each editor stays at the
    // index of its logical column. That index is what its lambdas captured when it was made.
    while (int(editors_.size()) > n) {
        delete editors_.back();
        editors_.pop_back();
    }
    while (int(editors_.size()) < n) {
        const int column = int(editors_.size());
        auto* e = new QLineEdit(viewport());
        e->setObjectName(QStringLiteral("filter%1").arg(column));
        e->setFrame(true);
        e->setClearButtonEnabled(false);
        e->setVisible(filterVisible_);
        connect(e, &QLineEdit::textEdited, this, [this, column] { emit filterEdited(column); });
        connect(e, &QLineEdit::editingFinished, this, [this, column] { emit filterApplied(column); });
        editors_.push_back(e);
    }
    // each filter edit is announced by the title of its column
    for (size_t i = 0; i < editors_.size(); ++i) {
        const QString title = model() ? model()->headerData(int(i), orientation()).toString() : QString();
        // With no model, or an empty title, the trimmed name is just the bare prefix.
        editors_[i]->setAccessibleName(QStringLiteral("Filtro %1").arg(title).trimmed());
    }
}

void GridHeader::placeEditors() {
    if (!filterVisible_)
        return;
    const int h = editorHeight();
    const int y = viewport()->height() - h;
    for (size_t i = 0; i < editors_.size(); ++i) {
        QLineEdit* e = editors_[i];
        const int logical = int(i);
        // Editors are indexed by logical column but placed at their section's visual position, so
        // they follow moved columns.
        if (isSectionHidden(logical)) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(logical), y, sectionSize(logical), h);
        e->show();
    }
}

void GridHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    placeEditors();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QRect title = rect;
    if (filterVisible_)
        title.setHeight(rect.height() - editorHeight());
    // The title is drawn only in the part above the filter strip.
    QHeaderView::paintSection(painter, title, logicalIndex);
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    for (size_t k = 0; k < sortKeys_.size(); ++k) {
        if (sortKeys_[k].column != logicalIndex)
            continue;
        // An ascending order points up, a descending one down.
        option->sortIndicator =
            sortKeys_[k].descending ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        // With several keys each title gets its priority number: keys for column 3 ascending and
        // then column 1 descending add " 1" to column 3 and " 2" to column 1.
        if (sortKeys_.size() > 1)
            option->text += QStringLiteral(" %1").arg(k + 1);
    }
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    // Stored before the base handler runs, so the modifiers of this press are already in place for
    // whatever reacts to the click.
    clickModifiers_ = event->modifiers();
    QHeaderView::mousePressEvent(event);
}
