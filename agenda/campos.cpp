/*
 * Provides the agenda's date and hour boxes that can stand empty, binds them to dataset fields,
 * and adds helpers for lookups, buttons and third-party screens. An empty box is one sitting at
 * its minimum value, 1900-01-01 or 00:00, shown as a blank special text; vacio tests for that
 * value and vaciar sets it. enlazarCampo keeps a box and its field in step: the dataset drives
 * what is shown, and the box writes back only after a user change.
 */
#include "agenda/campos.h"

#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "ui/FormLayout.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

namespace campos {
namespace {
// These minimums mark a box as empty. A bound hour box set to 00:00 therefore counts as empty and
// writes null.
const QDate kSinFecha(1900, 1, 1);
const QTime kSinHora(0, 0, 0);

// Shows the field, and writes what the user changes into it; `showing`
// keeps the box's own updates from writing back.
template <class Edit, class Read, class Get, class Set>
void enlazarCampo(Edit* edit, ClientDataSet* ds, const QString& field, Read leer, Get valor, Set poner) {
    // The flags live in shared_ptr so every lambda shares one copy, which outlives this function.
    auto showing = std::make_shared<bool>(false);
    auto mostrar = [=] {
        *showing = true;
        // With no open dataset or no current record, the default value (an invalid date or time)
        // is shown, and poner turns it into an empty box.
        poner(ds->active() && ds->recNo() >= 0 ? leer(ds->value(field)) : decltype(valor())());
        *showing = false;
    };
    auto cambiado = std::make_shared<bool>(false);
    // Both edit types inherit dateTimeChanged from QDateTimeEdit. Only changes not made by mostrar
    // mark the box as changed.
    QObject::connect(edit, &Edit::dateTimeChanged, edit, [=] {
        if (!*showing)
            *cambiado = true;
    });
    // The field is written once, when editing finishes. The dataset is put into edit only if it is
    // not already editing or inserting, an invalid value is stored as null, and the box is then
    // redrawn from the stored value.
    QObject::connect(edit, &Edit::editingFinished, edit, [=] {
        if (!*cambiado || !ds->active())
            return;
        *cambiado = false;
        fdm->protect([&] {
            if (ds->state() != ClientDataSet::State::Edit && ds->state() != ClientDataSet::State::Insert)
                ds->edit();
            const auto v = valor();
            ds->setValue(field, v.isValid() ? Value(v) : Value());
        });
        mostrar();
    });
    // Moving to another record redraws the box, except while it has focus, so text being typed is
    // not overwritten.
    for (auto signal : {&ClientDataSet::currentChanged, &ClientDataSet::rowChanged})
        QObject::connect(ds, signal, edit, [=] {
            if (!*showing && !edit->hasFocus())
                mostrar();
        });
    QObject::connect(ds, &ClientDataSet::stateChanged, edit, mostrar);
    QObject::connect(ds, &ClientDataSet::layoutChanged, edit, mostrar);
    mostrar();
}
} // namespace

void permitir_vacio(QDateEdit* edit) {
    edit->setMinimumDate(kSinFecha);
    // The blank special text is what Qt shows while the value equals the minimum.
    edit->setSpecialValueText(QStringLiteral(" "));
}
void permitir_vacio(QTimeEdit* edit) {
    edit->setMinimumTime(kSinHora);
    edit->setSpecialValueText(QStringLiteral(" "));
}
void vaciar(QDateEdit* edit) { edit->setDate(edit->minimumDate()); }
void vaciar(QTimeEdit* edit) { edit->setTime(edit->minimumTime()); }
bool vacio(const QDateEdit* edit) { return edit->date() == kSinFecha; }
bool vacio(const QTimeEdit* edit) { return edit->time() == kSinHora; }

void enlazar(QDateEdit* edit, ClientDataSet* ds, const QString& field) {
    permitir_vacio(edit);
    enlazarCampo(
        edit, ds, field, [](const Value& v) { return v.isNull() ? QDate() : v.toDate(); },
        [edit] { return vacio(edit) ? QDate() : edit->date(); },
        [edit](const QDate& d) { d.isValid() ? edit->setDate(d) : vaciar(edit); });
}

void enlazar(QTimeEdit* edit, ClientDataSet* ds, const QString& field) {
    permitir_vacio(edit);
    enlazarCampo(
        edit, ds, field, [](const Value& v) { return v.isNull() ? QTime() : v.toTime(); },
        [edit] { return vacio(edit) ? QTime() : edit->time(); },
        [edit](const QTime& t) { t.isValid() ? edit->setTime(t) : vaciar(edit); });
}

// A temporary dataset and provider read the table once. Each row is added to every box, showing
// the name field and keeping the id field's text as data.
void llenar(std::initializer_list<QComboBox*> combos, QueryObject& query, const QString& id,
            const QString& nombre) {
    ClientDataSet ds(QStringLiteral("CLista"));
    Provider p(QStringLiteral("PLista"), query);
    ds.setProvider(&p);
    ds.open();
    for (ds.first(); !ds.eof(); ds.next())
        for (QComboBox* combo : combos)
            combo->addItem(ds.text(nombre), ds.text(id));
    ds.close();
}

// The NIT is placed in the hand-over before opening, so the opened screen can read it.
// Fmodtercerotm is used when Fmodtercero is not registered.
void abrir_modificacion_tercero(ScreenBase* owner, const QString& nit) {
    owner->handOver().nit_modificar = nit;
    const QString general = QStringLiteral("Fmodtercero");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Fmodtercerotm"), owner);
}

void abrir_busqueda_terceros(ScreenBase* owner) {
    owner->handOver().solo_consulta = false; // selection mode: the pick comes back in nit_pendiente
    const QString general = QStringLiteral("Fterceros");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Ftercerostm"), owner);
}

QDateEdit* fecha(const QString& name) {
    QDateEdit* d = form::date(name);
    // Month first, with a four-digit year.
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return d;
}

QTimeEdit* hora(const QString& name) {
    auto* t = new QTimeEdit;
    t->setObjectName(name);
    // 24-hour hours and minutes, with no seconds.
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

QPushButton* boton(const QString& caption, const QString& name) {
    QPushButton* b = form::command(caption);
    b->setObjectName(name);
    return b;
}

QToolButton* boton_pequeno(const QString& name, const QString& toolTip, const QString& text) {
    QToolButton* b = form::smallButton(toolTip, text);
    b->setObjectName(name);
    b->setAccessibleName(toolTip);
    return b;
}

} // namespace campos
