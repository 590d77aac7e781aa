/*
 * Binds date and time boxes that can stand empty to a field of a ClientDataSet, and builds and
 * fills the boxes that screens use. allowEmpty makes a box's minimum the empty marker, which the
 * box then shows as a blank. clear and isEmpty read and write that same marker, so they agree only
 * on a box that allowEmpty has prepared. bindField is the shared two-way link: dataset signals
 * redisplay the field, and a change the user finishes is written back, with null stored for an
 * empty box.
 */
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "ui/FormLayout.h"
#include "ui/ScreenBase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>

namespace form {
namespace {
const QDate kNoDate(1900, 1, 1);
const QTime kNoTime(0, 0, 0);

// Shows the field, and writes what the user changes into it; `showing`
// keeps the box's own updates from writing back.
template <class Edit, class Read, class Get, class Set>
void bindField(Edit* edit, ClientDataSet* ds, const QString& field, Read read, Get get, Set put) {
    // Shared between the lambdas. While show() puts the field into the box, the box's own change
    // signal must not count as a user edit.
    auto showing = std::make_shared<bool>(false);
    auto show = [=] {
        *showing = true;
        // With no active dataset or no current row, a default-constructed, invalid date or time is
        // shown, and put turns that into an empty box.
        put(ds->active() && ds->recNo() >= 0 ? read(ds->value(field)) : decltype(get())());
        *showing = false;
    };
    auto changed = std::make_shared<bool>(false);
    QObject::connect(edit, &Edit::dateTimeChanged, edit, [=] {
        if (!*showing)
            *changed = true;
    });
    QObject::connect(edit, &Edit::editingFinished, edit, [=] {
        // Nothing is written unless the user changed the box since the last write, so merely
        // leaving it writes nothing.
        if (!*changed || !ds->active())
            return;
        *changed = false;
        protectIn(edit, [&] {
            // Editing begins only when the dataset is not already editing or inserting, so a
            // pending insert is kept. Errors from edit or setValue are reported through protectIn
            // with the box as sender.
            if (ds->state() != ClientDataSet::State::Edit && ds->state() != ClientDataSet::State::Insert)
                ds->edit();
            const auto v = get();
            ds->setValue(field, v.isValid() ? Value(v) : Value());
        });
        // Redisplays what the field holds after the write, so if the write is refused the box
        // shows the stored value again.
        show();
    });
    for (auto signal : {&ClientDataSet::currentChanged, &ClientDataSet::rowChanged})
        QObject::connect(ds, signal, edit, [=] {
            // A box with the focus is not refreshed on row changes, so a value being typed is not
            // overwritten.
            if (!*showing && !edit->hasFocus())
                show();
        });
    QObject::connect(ds, &ClientDataSet::stateChanged, edit, show);
    QObject::connect(ds, &ClientDataSet::layoutChanged, edit, show);
    show();
}
} // namespace

void allowEmpty(QDateEdit* edit) {
    // The minimum date is the empty marker: a box at its minimum shows the special text, a single
    // space, instead of a date.
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
}
void allowEmpty(QTimeEdit* edit) {
    // Midnight is the minimum here, so an hour of 00:00 reads back as empty.
    edit->setMinimumTime(kNoTime);
    edit->setSpecialValueText(QStringLiteral(" "));
}
void clear(QDateEdit* edit) { edit->setDate(edit->minimumDate()); }
void clear(QTimeEdit* edit) { edit->setTime(edit->minimumTime()); }
bool isEmpty(const QDateEdit* edit) { return edit->date() == kNoDate; }
bool isEmpty(const QTimeEdit* edit) { return edit->time() == kNoTime; }

void bindOptional(QDateEdit* edit, ClientDataSet* ds, const QString& field) {
    allowEmpty(edit);
    bindField(
        edit, ds, field, [](const Value& v) { return v.isNull() ? QDate() : v.toDate(); },
        [edit] { return isEmpty(edit) ? QDate() : edit->date(); },
        [edit](const QDate& d) { d.isValid() ? edit->setDate(d) : clear(edit); });
}

void bindOptional(QTimeEdit* edit, ClientDataSet* ds, const QString& field) {
    allowEmpty(edit);
    bindField(
        edit, ds, field, [](const Value& v) { return v.isNull() ? QTime() : v.toTime(); },
        [edit] { return isEmpty(edit) ? QTime() : edit->time(); },
        [edit](const QTime& t) { t.isValid() ? edit->setTime(t) : clear(edit); });
}

void fillLookups(std::initializer_list<QComboBox*> combos, QueryObject& query, const QString& id,
                 const QString& name) {
    ClientDataSet ds(QStringLiteral("CLista"));
    Provider p(QStringLiteral("PLista"), query);
    ds.setProvider(&p);
    ds.open();
    // Every row is appended to every box, with the name as the text and the id as the item's data.
    // Existing items are kept; nothing is cleared first.
    for (ds.first(); !ds.eof(); ds.next())
        for (QComboBox* combo : combos)
            combo->addItem(ds.text(name), ds.text(id));
    ds.close();
}

QDateEdit* monthFirstDate(const QString& name) {
    QDateEdit* d = date(name);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return d;
}

QTimeEdit* time(const QString& name) {
    auto* t = new QTimeEdit;
    t->setObjectName(name);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

} // namespace form
