#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ClientDataSet;
class DataGrid;
class QToolButton;

// The navigator of a grid: first, prior, next and last, and on editable
// grids insert, delete and (optionally) cancel the row being edited. Every
// button first takes the cell being typed in, then moves or changes the
// dataset; a refusal goes to the program's error handling. The buttons take
// no focus, so the grid keeps it.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Buttons { Moves = 0, Edits = 1, EditsAndCancel = 2 };
    // Where insert puts the new row: at the current one, or after the last
    // (the grid then goes to the new row's first cell).
    enum class NewRow { AtCurrent, AtEnd };

    RecordNavigator(ClientDataSet* dataset, DataGrid* grid, Buttons buttons,
                    NewRow newRow = NewRow::AtCurrent, QWidget* parent = nullptr);

    QToolButton* first = nullptr;
    QToolButton* prior = nullptr;
    QToolButton* next = nullptr;
    QToolButton* last = nullptr;
    QToolButton* insert = nullptr; // null unless the buttons include edits
    QToolButton* remove = nullptr; // null unless the buttons include edits
    QToolButton* cancel = nullptr; // null unless EditsAndCancel

    // Work of the screen's own done before every step, after the cell is
    // taken (a form bound to the same row hands its edits over).
    std::function<void()> beforeStep;

private:
    QToolButton* button(const QString& text, const QString& tip, void (RecordNavigator::*action)());
    // Runs a step on the dataset once the edited cell is taken; false when
    // the dataset is closed or the step failed.
    bool step(const std::function<void()>& action);
    void goFirst();
    void goPrior();
    void goNext();
    void goLast();
    void insertRow();
    void removeRow();
    void cancelRow();

    QPointer<ClientDataSet> dataset_;
    QPointer<DataGrid> grid_;
    NewRow newRow_;
};
