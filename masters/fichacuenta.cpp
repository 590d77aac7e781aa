/*
 * Builds the account form shared by the new-account and modify-account screens and ties its
 * controls to the CCuentas dataset. The constructor builds the layout and then wires the signals.
 * The derived screen then sets CCuentas' command text, opens it and calls enlazar. After that,
 * each field change goes through campo_cambiado into the adjustment-account check or the
 * withholding enable rule. Clicks on the two check boxes enable the controls that depend on them
 * and, while the record is being edited, write related fields. validar_nombre_y_ajustes and
 * validar_largos are the save-time checks; on failure each shows a message and puts the focus in
 * the offending edit.
 */
#include "masters/fichacuenta.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/cuentas.h"
#include "masters/dmcnt.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"
#include "ui/Pantallas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The index is the button's position in RGTipo, in the order the labels are given in buildLayout.
// For example, the second button, "Inventario", stores "I".
const QStringList Tffichacuenta::kTipos{QStringLiteral("N"), QStringLiteral("I"), QStringLiteral("C"),
                                        QStringLiteral("A")};
// The first button, "Débito", stores "S" and "Crédito" stores "N", so the "S" default that
// nuevo_registro writes selects "Débito".
const QStringList Tffichacuenta::kNaturaleza{QStringLiteral("S"), QStringLiteral("N")};

namespace {
// A label right aligned beside its editor, which it names.
QLabel* etiqueta(const QString& texto, QWidget* editor) {
    QLabel* l = form::label(texto, editor);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

// buildLayout must run before wireSignals: wireSignals uses SBInventario, CkAjustable and
// DBCkRetencion, which are still null until the layout creates them.
Tffichacuenta::Tffichacuenta(Origen owner, const QString& name, const QString& caption) : ScreenBase(owner) {
    setObjectName(name);
    setWindowTitle(caption);
    // The dataset is only created here. Each derived screen chooses its rows with setCommandText
    // and opens it before calling enlazar.
    CCuentas = makeDataSet(QStringLiteral("Cuentas"), services().TCuentas);

    buildLayout();
    wireSignals();
}

void Tffichacuenta::buildLayout() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 4, 6, 6);
    main->setSpacing(4);

    main->addLayout(buildHead());
    // BGTipo and BGNaturaleza are used only after the form::choices call that receives them, both
    // in the tab order below and in enlazar.
    RGTipo = form::choices(QStringLiteral(" Tipo de cuenta "), QStringLiteral("RGTipo"),
                           {QStringLiteral("Nor&mal"), QStringLiteral("&Inventario"),
                            QStringLiteral("C&artera"), QStringLiteral("&Activo")},
                           BGTipo, this);
    main->addWidget(RGTipo);
    main->addWidget(buildDetail());
    main->addWidget(buildWithholding());
    main->addWidget(buildAdjustments());
    main->addStretch();
    // The row is kept as a member so derived screens can add their own buttons through
    // fila_botones. SBInventario is created but not placed here; each derived screen puts it
    // beside the name.
    botones_ = new QHBoxLayout;
    SBGrabar = form::command(QStringLiteral("F2: Grabar"), QStringLiteral("SBGrabar"));
    SBCancelar = form::command(QStringLiteral("Esc: Cancelar"), QStringLiteral("SBCancelar"));
    SBInventario = form::command(QStringLiteral("Inventario"), QStringLiteral("SBInventario"));
    // The stretch is item 0 and SBGrabar is item 1, so a button inserted at index 1 lands between
    // the stretch and SBGrabar.
    botones_->addStretch();
    botones_->addWidget(SBGrabar);
    botones_->addWidget(SBCancelar);
    main->addLayout(botones_);
    // Only the first button of each radio group is in this chain, and the command buttons are not
    // listed at all.
    form::tabOrder({DBEditCod, DBEditNom, BGTipo->button(0), DBCkTercero, DBCkCentro, DBCkRetencion,
                    DBEditPorc, DBEditBase, CkAjustable, DBEditAjuste, DBEditCorreccion,
                    BGNaturaleza->button(0)});
}

// Each edit has its own horizontal row with stretch factor 1, so the edit takes the spare width
// and buttons a derived screen appends (SBPuc, SBInventario) sit at its right.
QLayout* Tffichacuenta::buildHead() {
    auto* cabeza = new QGridLayout;
    cabeza->setHorizontalSpacing(4);
    DBEditCod = form::line(QStringLiteral("DBEditCod"));
    DBEditNom = form::line(QStringLiteral("DBEditNom"));
    filaCodigo_ = new QHBoxLayout;
    filaCodigo_->addWidget(DBEditCod, 1);
    filaNombre_ = new QHBoxLayout;
    filaNombre_->addWidget(DBEditNom, 1);
    cabeza->addWidget(etiqueta(QStringLiteral("Código:"), DBEditCod), 0, 0);
    cabeza->addLayout(filaCodigo_, 0, 1);
    cabeza->addWidget(etiqueta(QStringLiteral("Nombre:"), DBEditNom), 1, 0);
    cabeza->addLayout(filaNombre_, 1, 1);
    return cabeza;
}

QWidget* Tffichacuenta::buildDetail() {
    auto* detalle = new QGroupBox(QStringLiteral(" Detalle de la cuenta "));
    auto* fd = new QHBoxLayout(detalle);
    fd->setContentsMargins(6, 2, 6, 4);
    DBCkTercero = new QCheckBox(QStringLiteral("Ter&ceros:"));
    DBCkTercero->setObjectName(QStringLiteral("DBCkTercero"));
    DBCkCentro = new QCheckBox(QStringLiteral("Centr&os costo:"));
    DBCkCentro->setObjectName(QStringLiteral("DBCkCentro"));
    fd->addWidget(DBCkTercero);
    fd->addWidget(DBCkCentro);
    fd->addStretch();
    return detalle;
}

QWidget* Tffichacuenta::buildWithholding() {
    auto* retencion = new QGroupBox(QStringLiteral(" Retención "));
    auto* gr = new QGridLayout(retencion);
    gr->setContentsMargins(6, 2, 6, 4);
    DBCkRetencion = new QCheckBox(QStringLiteral("Acumular información para certi&ficados:"));
    DBCkRetencion->setObjectName(QStringLiteral("DBCkRetencion"));
    DBEditPorc = form::amount(QStringLiteral("DBEditPorc"));
    DBEditBase = form::amount(QStringLiteral("DBEditBase"));
    gr->addWidget(DBCkRetencion, 0, 0, 1, 4);
    gr->addWidget(etiqueta(QStringLiteral("Porcentaje:"), DBEditPorc), 1, 0);
    gr->addWidget(DBEditPorc, 1, 1);
    gr->addWidget(etiqueta(QStringLiteral("Base mínima:"), DBEditBase), 1, 2);
    gr->addWidget(DBEditBase, 1, 3);
    return retencion;
}

QWidget* Tffichacuenta::buildAdjustments() {
    auto* ajustes = new QGroupBox(QStringLiteral(" Ajustes inflación "));
    auto* ga = new QGridLayout(ajustes);
    ga->setContentsMargins(6, 2, 6, 4);
    CkAjustable = new QCheckBox(QStringLiteral("Aj&ustable:"));
    CkAjustable->setObjectName(QStringLiteral("CkAjustable"));
    DBEditAjuste = form::line(QStringLiteral("DBEditAjuste"));
    DBEditCorreccion = form::line(QStringLiteral("DBEditCorreccion"));
    RGNaturaleza = form::choices(QStringLiteral("Naturaleza ajuste"), QStringLiteral("RGNaturaleza"),
                                 {QStringLiteral("Dé&bito"), QStringLiteral("Cré&dito")}, BGNaturaleza, this);
    ga->addWidget(CkAjustable, 0, 0, 1, 2);
    ga->addWidget(etiqueta(QStringLiteral("Cuenta Ajuste:"), DBEditAjuste), 1, 0);
    ga->addWidget(DBEditAjuste, 1, 1);
    ga->addWidget(etiqueta(QStringLiteral("Cta corrección:"), DBEditCorreccion), 2, 0);
    ga->addWidget(DBEditCorreccion, 2, 1);
    // The nature group spans the three rows at column 2, beside the check box and the two account
    // edits.
    ga->addWidget(RGNaturaleza, 0, 2, 3, 1);
    return ajustes;
}

void Tffichacuenta::wireSignals() {
    // The article list waits for its screen.
    SBInventario->setEnabled(pantallas::registrada(QStringLiteral("Farticulos")));
    // Both the button and F11 go through SBInventarioClick, which checks the enabled state, so F11
    // does nothing while the article screen is not registered.
    connect(SBInventario, &QPushButton::clicked, this, [this] { SBInventarioClick(); });
    onKey(Qt::Key_F11, [this] { SBInventarioClick(); });
    // clicked is emitted only for user clicks, not for setChecked, so the check-box rules do not
    // run when editar, nuevo_registro or SBPucClick set the boxes in code.
    connect(CkAjustable, &QCheckBox::clicked, this, [this](bool si) { ajustable_cambiado(si); });
    connect(DBCkRetencion, &QCheckBox::clicked, this, [this](bool si) { retencion_cambiada(si); });
    // CkAjustable starts unchecked, so the controls that follow it start disabled.
    habilitar_ajustes(false);
}

Tffichacuenta::~Tffichacuenta() = default;

// Binding happens once and only on an open dataset. A second call, or a call on a closed dataset,
// does nothing. Without a binder, mostrar and tomar_edicion also do nothing.
void Tffichacuenta::enlazar() {
    if (!CCuentas->active() || binder_)
        return;
    binder_ = new FieldBinder(CCuentas, this);
    binder_->bind(DBEditCod, QStringLiteral("CUEN_COD"));
    binder_->bind(DBEditNom, QStringLiteral("CUEN_NOM"));
    binder_->bind(BGTipo, QStringLiteral("CUEN_TIPO"), kTipos);
    binder_->bind(DBCkTercero, QStringLiteral("CUEN_TERCERO"));
    binder_->bind(DBCkCentro, QStringLiteral("CUEN_CENTRO"));
    binder_->bind(DBCkRetencion, QStringLiteral("CUEN_RETENCION"));
    binder_->bind(DBEditPorc, QStringLiteral("CUEN_PORC"));
    binder_->bind(DBEditBase, QStringLiteral("CUEN_BASEMIN"));
    binder_->bind(DBEditAjuste, QStringLiteral("CUEN_CTAJUSTE"));
    binder_->bind(DBEditCorreccion, QStringLiteral("CUEN_CTACORRECION"));
    binder_->bind(BGNaturaleza, QStringLiteral("CUEN_AJUSDB"), kNaturaleza);
    // the binder gave them their columns' widths
    DBEditCod->setMaxLength(kLargoCodigo);
    DBEditNom->setMaxLength(kLargoNombre);
    // campo_cambiado is virtual, so a derived screen's override, such as the new-account code
    // rule, receives every field change.
    CCuentas->onFieldChange = [this](ClientDataSet&, const Field& f) { campo_cambiado(f); };
}

void Tffichacuenta::mostrar() {
    if (binder_)
        binder_->refresh();
}

void Tffichacuenta::tomar_edicion() {
    if (binder_)
        binder_->flush();
}

// Browse and any other state count as not editing. The check-box rules and the saves use this to
// decide whether fields may be written.
bool Tffichacuenta::editando() const {
    return CCuentas->state() == ClientDataSet::State::Edit ||
           CCuentas->state() == ClientDataSet::State::Insert;
}

// Withholding follows the stored value, not only the check box. So values written in code, such as
// a parent's flags or a PUC copy, also enable or disable the percentage and base edits. For
// example, CUEN_RETENCION set to "S" enables both.
void Tffichacuenta::campo_cambiado(const Field& field) {
    if (field.name == QStringLiteral("CUEN_CTAJUSTE") || field.name == QStringLiteral("CUEN_CTACORRECION"))
        regla_cuenta_ajuste(field.name);
    else if (field.name == QStringLiteral("CUEN_RETENCION"))
        habilitar_retencion(CCuentas->text(field.name) == QStringLiteral("S"));
}

// An empty code means no adjustment and is accepted. Without Tfdmcnt in the session no check is
// made and the code stays. Otherwise Tfcuentas::acepta_cuenta decides.
void Tffichacuenta::regla_cuenta_ajuste(const QString& campo) {
    const QString codigo = CCuentas->text(campo);
    if (codigo.isEmpty() || !session().has<Tfdmcnt>() || Tfcuentas::acepta_cuenta(this, codigo))
        return;
    // When this cleared value comes back through campo_cambiado, the empty code returns at the
    // first test, so the rule does not repeat itself.
    CCuentas->setValue(campo, Value());
    (campo == QStringLiteral("CUEN_CTAJUSTE") ? DBEditAjuste : DBEditCorreccion)->setFocus();
    keepFocus();
}

void Tffichacuenta::ajustable_cambiado(bool marcado) { habilitar_ajustes(marcado); }

void Tffichacuenta::retencion_cambiada(bool marcada) {
    // The edits are enabled or disabled even outside editing; only the field writes below need the
    // record in edit.
    habilitar_retencion(marcada);
    if (!editando())
        return;
    services().protect([&] {
        // the flag first: the record is shown again after each change
        CCuentas->setValue(QStringLiteral("CUEN_RETENCION"),
                           Value(marcada ? QStringLiteral("S") : QStringLiteral("N")));
        // Turning withholding on also marks the account for third parties. Turning it off empties
        // the percentage and the minimum base.
        if (marcada) {
            CCuentas->setValue(QStringLiteral("CUEN_TERCERO"), Value(QStringLiteral("S")));
        } else {
            CCuentas->setValue(QStringLiteral("CUEN_PORC"), Value());
            CCuentas->setValue(QStringLiteral("CUEN_BASEMIN"), Value());
        }
    });
}

void Tffichacuenta::habilitar_ajustes(bool si) {
    // CkAjustable itself stays enabled so the user can turn the adjustments back on.
    for (QWidget* w : {static_cast<QWidget*>(DBEditAjuste), static_cast<QWidget*>(DBEditCorreccion),
                       static_cast<QWidget*>(RGNaturaleza)})
        w->setEnabled(si);
}

void Tffichacuenta::habilitar_retencion(bool si) {
    DBEditPorc->setEnabled(si);
    DBEditBase->setEnabled(si);
}

// The saves call this with false while they send and with true afterwards. Re-enabling keeps the
// nature group disabled when "Ajustable" is unchecked, matching habilitar_ajustes(false).
void Tffichacuenta::habilitar_grupos(bool si) {
    RGTipo->setEnabled(si);
    // the nature follows "Ajustable" as well
    RGNaturaleza->setEnabled(si && CkAjustable->isChecked());
}

bool Tffichacuenta::validar_nombre_y_ajustes() {
    UserDialogs& dialogos = UserDialogs::current();
    // The name is trimmed, so a name of only spaces counts as missing.
    if (DBEditNom->text().trimmed().isEmpty()) {
        dialogos.information(QStringLiteral("Falta ingresar el nombre de la cuenta."));
        DBEditNom->setFocus();
        return false;
    }
    // Inequality of the two emptiness tests is an exclusive or. For example, ajuste "1105" with an
    // empty correction gives false != true, which shows the message and focuses the empty
    // correction edit. Both empty or both filled pass. These texts are not trimmed.
    if (DBEditAjuste->text().isEmpty() != DBEditCorreccion->text().isEmpty()) {
        dialogos.information(
            QStringLiteral("Debe ingresar tanto la cuenta de ajuste como la de corrección."));
        (DBEditAjuste->text().isEmpty() ? DBEditAjuste : DBEditCorreccion)->setFocus();
        return false;
    }
    return true;
}

namespace {
// False, with the message and the focus in the edit, when its text is longer
// than the column holds.
bool cabe(const ClientDataSet& ds, QLineEdit* edit, const QString& campo, const QString& que) {
    // An unknown column (index -1) or a size of 0 or less gives no limit, and the text is
    // accepted. For example, with a column size of 10, an 11-character text shows "admite hasta 10
    // caracteres" and returns false.
    const int i = ds.fieldIndex(campo);
    const int largo = i >= 0 ? ds.field(i).size : 0;
    if (largo <= 0 || edit->text().size() <= largo)
        return true;
    UserDialogs::current().information(
        QStringLiteral("El %1 de la cuenta admite hasta %2 caracteres.").arg(que).arg(largo));
    edit->setFocus();
    return false;
}
} // namespace

bool Tffichacuenta::validar_largo_codigo() {
    return cabe(*CCuentas, DBEditCod, QStringLiteral("CUEN_COD"), QStringLiteral("código"));
}

bool Tffichacuenta::validar_largos() {
    // The && stops at the first failure, so only one message is shown and the focus goes to that
    // one edit.
    return validar_largo_codigo() &&
           cabe(*CCuentas, DBEditNom, QStringLiteral("CUEN_NOM"), QStringLiteral("nombre"));
}

void Tffichacuenta::SBInventarioClick() {
    // The enabled state is checked here because F11 reaches this method even when the button is
    // disabled.
    if (!SBInventario->isEnabled())
        return;
    services().protect([this] { pantallas::abrir(QStringLiteral("Farticulos"), this); });
}
