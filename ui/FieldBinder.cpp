/*
 * Ties each edit control to one field of the dataset's current record through a Binding that pairs
 * a show closure (field to control) with a store closure (control to field). Dataset signals for a
 * new current row, a changed row, state or layout call refresh, which runs every show with
 * showing_ set so that control signals fired while showing cannot write back. Every store goes
 * through write, which skips unchanged values and puts a browsing dataset into edit first. Each
 * bind shows the field at once, and flush stores only the control that has the focus.
 */
#include "ui/FieldBinder.h"

#include "data/ClientDataSet.h"
#include "ui/ScreenBase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// Runs when a plain text edit loses the focus.
class FocusOut : public QObject {
public:
    // Parented to the edit, so the filter goes when the edit goes; it passes the event on, so the
    // edit still handles its own focus-out.
    FocusOut(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusOut)
            f_();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> f_;
};

// In either state setValue can go straight in; calling edit() again is only needed from browsing.
bool editing(const ClientDataSet* ds) {
    return ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert;
}
} // namespace

FieldBinder::FieldBinder(ClientDataSet* dataset, QObject* parent) : QObject(parent), dataset_(dataset) {
    connect(dataset, &ClientDataSet::currentChanged, this, &FieldBinder::refresh);
    connect(dataset, &ClientDataSet::rowChanged, this, &FieldBinder::refresh);
    connect(dataset, &ClientDataSet::stateChanged, this, &FieldBinder::refresh);
    connect(dataset, &ClientDataSet::layoutChanged, this, &FieldBinder::refresh);
}

void FieldBinder::write(const QString& field, const Value& value) {
    // While refresh is showing values, a control's change signal would otherwise store the value
    // just shown; an inactive dataset has no record to write.
    if (showing_ || !dataset_->active())
        return;
    const Value current = dataset_->value(field);
    // An unchanged value, null over null included, leaves the dataset's state alone, so leaving a
    // control untouched starts no edit.
    if (current == value || (current.isNull() && value.isNull()))
        return;
    // an unparented binder reports through its dataset's screen
    protectIn(parent() ? static_cast<QObject*>(this) : dataset_, [&] {
        if (!editing(dataset_))
            dataset_->edit();
        dataset_->setValue(field, value);
    });
}

void FieldBinder::bind(QLineEdit* edit, const QString& field) {
    Binding b;
    b.widget = edit;
    b.field = field;
    b.show = [this, edit, field] {
        const QString t = dataset_->active() ? dataset_->value(field).toString() : QString();
        // Setting only on a difference leaves the cursor and undo history of an unchanged edit
        // alone.
        if (edit->text() != t)
            edit->setText(t);
    };
    b.store = [this, edit, field] {
        const QString t = edit->text();
        // Empty text is stored as null, so clearing a control clears the field.
        write(field, t.isEmpty() ? Value() : Value(t));
    };
    // The length limit comes from the field's size only when the dataset is already open at bind
    // time; otherwise the edit gets no limit.
    const int i = dataset_->active() ? dataset_->fieldIndex(field) : -1;
    if (i >= 0 && dataset_->field(i).isText() && dataset_->field(i).size > 0)
        edit->setMaxLength(dataset_->field(i).size);
    connect(edit, &QLineEdit::editingFinished, this, b.store);
    bindings_.push_back(b);
    b.show();
}

void FieldBinder::bind(QPlainTextEdit* edit, const QString& field) {
    Binding b;
    b.widget = edit;
    b.field = field;
    b.show = [this, edit, field] {
        const QString t = dataset_->active() ? dataset_->value(field).toString() : QString();
        if (edit->toPlainText() != t)
            edit->setPlainText(t);
    };
    b.store = [this, edit, field] {
        const QString t = edit->toPlainText();
        write(field, t.isEmpty() ? Value() : Value(t));
    };
    // A plain text edit has no editingFinished signal, so its value is stored when it loses the
    // focus.
    edit->installEventFilter(new FocusOut(edit, b.store));
    bindings_.push_back(b);
    b.show();
}

void FieldBinder::bind(QDateEdit* edit, const QString& field) {
    Binding b;
    b.widget = edit;
    b.field = field;
    edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    b.show = [this, edit, field] {
        const QDate d = dataset_->active() ? dataset_->value(field).toDate() : QDate();
        // A null field or an inactive dataset leaves the date shown as it was, since the edit
        // always holds some date.
        if (d.isValid() && edit->date() != d)
            edit->setDate(d);
    };
    // The store always writes a date, never null.
    b.store = [this, edit, field] { write(field, Value(edit->date())); };
    connect(edit, &QDateEdit::editingFinished, this, b.store);
    bindings_.push_back(b);
    b.show();
}

void FieldBinder::bind(QComboBox* combo, const QString& field) {
    Binding b;
    b.widget = combo;
    b.field = field;
    b.show = [this, combo, field] {
        const Value v = dataset_->active() ? dataset_->value(field) : Value();
        int found = -1;
        // Items are matched by their data, not their text: field "2" finds the item with data "2"
        // even if it reads "Two". A null value skips the loop and leaves found at -1.
        for (int i = 0; i < combo->count() && !v.isNull(); ++i)
            if (combo->itemData(i).toString() == v.toString()) {
                found = i;
                break;
            }
        // An editable box with no matching item shows the raw value as its text; a non-editable
        // one shows no item.
        if (found < 0 && combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(v.toString());
        } else if (combo->currentIndex() != found) {
            combo->setCurrentIndex(found);
        }
    };
    b.store = [this, combo, field] {
        const QVariant data = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
        write(field, data.isValid() ? Value(data.toString()) : Value());
    };
    connect(combo, qOverload<int>(&QComboBox::activated), this, b.store);
    if (combo->isEditable()) {
        // A value typed (or set) in the box counts as soon as it names one of the items, not
        // only when picked from the list: the user may leave with Tab or the mouse.
        connect(combo, &QComboBox::currentTextChanged, this, [this, combo, field](const QString& text) {
            // The match ignores case and surrounding spaces: typed " two " finds item "Two" and
            // stores that item's data.
            const int i = combo->findText(text.trimmed(), Qt::MatchFixedString);
            if (i >= 0)
                write(field, Value(combo->itemData(i).toString()));
        });
    }
    bindings_.push_back(b);
    b.show();
}

void FieldBinder::bind(QCheckBox* box, const QString& field, const QString& on, const QString& off) {
    Binding b;
    b.widget = box;
    b.field = field;
    b.show = [this, box, field, on] {
        // Only a value equal to `on` checks the box; `off`, null or anything else shows it
        // unchecked.
        const bool checked = dataset_->active() && dataset_->value(field).toString() == on;
        if (box->isChecked() != checked)
            box->setChecked(checked);
    };
    b.store = [this, box, field, on, off] { write(field, Value(box->isChecked() ? on : off)); };
    connect(box, &QCheckBox::clicked, this, b.store);
    bindings_.push_back(b);
    b.show();
}

void FieldBinder::bind(QButtonGroup* group, const QString& field, const QStringList& values) {
    Binding b;
    b.widget = group->buttons().isEmpty() ? nullptr : group->buttons().first();
    b.field = field;
    b.show = [this, group, field, values] {
        // The value's position in the list is the button id: values {"A","B"} with field "B"
        // checks button 1.
        const int id = dataset_->active() ? int(values.indexOf(dataset_->value(field).toString())) : -1;
        if (QAbstractButton* button = group->button(id)) {
            if (!button->isChecked())
                button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // no value of the list: no button stays checked
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    };
    b.store = [this, group, field, values] {
        const int id = group->checkedId();
        // No checked button (id -1) or an id past the list writes nothing.
        if (id >= 0 && id < values.size())
            write(field, Value(values.at(id)));
    };
    connect(group, &QButtonGroup::idClicked, this, b.store);
    bindings_.push_back(b);
    b.show();
}

void FieldBinder::refresh() {
    // Guards against re-entry when a show makes the dataset signal again.
    if (showing_)
        return;
    showing_ = true;
    for (const Binding& b : bindings_)
        if (b.widget)
            b.show();
    showing_ = false;
}

void FieldBinder::flush() {
    // Only the focused control can hold unsaved typing; the others stored their values when they
    // were left.
    QWidget* focus = nullptr;
    for (const Binding& b : bindings_)
        if (b.widget && b.widget->hasFocus())
            focus = b.widget;
    for (const Binding& b : bindings_)
        if (b.widget == focus)
            b.store();
}
