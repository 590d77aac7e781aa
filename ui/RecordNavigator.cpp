/*
 * Builds a row of tool buttons that move through a dataset and, on editable grids, insert, delete
 * or cancel rows. Each button calls step(): it takes the grid's edited cell, runs beforeStep, then
 * runs the dataset call through protectIn, which tells success from failure. The dataset and the
 * grid are held through QPointer, so a destroyed dataset makes every step return false.
 */
#include "ui/RecordNavigator.h"

#include "data/ClientDataSet.h"
#include "ui/DataGrid.h"
#include "ui/ScreenBase.h"

#include <QHBoxLayout>
#include <QToolButton>

RecordNavigator::RecordNavigator(ClientDataSet* dataset, DataGrid* grid, Buttons buttons, NewRow newRow,
                                 QWidget* parent)
    : QWidget(parent), dataset_(dataset), grid_(grid), newRow_(newRow) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    first = button(QStringLiteral("|<"), QStringLiteral("Primero"), &RecordNavigator::goFirst);
    prior = button(QStringLiteral("<"), QStringLiteral("Anterior"), &RecordNavigator::goPrior);
    next = button(QStringLiteral(">"), QStringLiteral("Siguiente"), &RecordNavigator::goNext);
    last = button(QStringLiteral(">|"), QStringLiteral("Último"), &RecordNavigator::goLast);
    // Both Edits and EditsAndCancel add insert and delete; only EditsAndCancel adds cancel.
    if (buttons != Moves) {
        insert = button(QStringLiteral("+"), QStringLiteral("Insertar"), &RecordNavigator::insertRow);
        remove = button(QStringLiteral("-"), QStringLiteral("Borrar"), &RecordNavigator::removeRow);
    }
    if (buttons == EditsAndCancel)
        cancel = button(QStringLiteral("x"), QStringLiteral("Cancelar"), &RecordNavigator::cancelRow);
    // The stretch keeps the buttons packed at the left.
    row->addStretch();
}

QToolButton* RecordNavigator::button(const QString& text, const QString& tip,
                                     void (RecordNavigator::*action)()) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(26);
    // Buttons are appended to the layout the constructor created first, in the order they are
    // made.
    layout()->addWidget(b);
    connect(b, &QToolButton::clicked, this, action);
    return b;
}

bool RecordNavigator::step(const std::function<void()>& action) {
    if (!dataset_ || !dataset_->active())
        return false;
    // The typed cell is committed before beforeStep, so a bound form sees the grid's value.
    if (grid_)
        grid_->commitEditedCell();
    if (beforeStep)
        beforeStep();
    return protectIn(dataset_, action);
}

void RecordNavigator::goFirst() {
    step([this] { dataset_->first(); });
}
void RecordNavigator::goPrior() {
    step([this] { dataset_->prior(); });
}
void RecordNavigator::goNext() {
    step([this] { dataset_->next(); });
}
void RecordNavigator::goLast() {
    step([this] { dataset_->last(); });
}

void RecordNavigator::insertRow() {
    if (newRow_ == NewRow::AtCurrent) {
        step([this] { dataset_->insert(); });
        return;
    }
    // After an append the grid takes the focus and moves to the new row's first column, at the
    // dataset's recNo().
    if (step([this] { dataset_->append(); }) && grid_) {
        grid_->setFocus();
        grid_->setCurrentIndex(grid_->model()->index(dataset_->recNo(), 0));
    }
}

void RecordNavigator::removeRow() {
    // On an empty dataset there is nothing to delete, so the cell is not committed and beforeStep
    // does not run.
    if (dataset_ && !dataset_->isEmpty())
        step([this] { dataset_->remove(); });
}

void RecordNavigator::cancelRow() {
    step([this] { dataset_->cancel(); });
}
