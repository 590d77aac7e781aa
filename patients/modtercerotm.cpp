/*
 * Edits an existing third party: the constructor builds the shared form, adds the "Estado" radio
 * buttons at the head of the button row, opens the record by its identification and leaves it in
 * edit mode. The radio buttons mirror TERC_ESTADO through mostrar_estado, which runs whenever the
 * dataset's state, layout or row changes, and they write back through guardar_estado. A save takes
 * the pending typing, validates without requiring the identification, sends the record, and then
 * re-enters edit mode whatever the outcome. Closing the screen drops whatever is still pending.
 */
#include "patients/modtercerotm.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "patients/dmter.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

Tfmodtercerotm::Tfmodtercerotm(Origen owner, const QString& nit)
    : Tfmodtercerotm(owner, nit, QStringLiteral("Fmodtercerotm"), Clase::Paciente) {}

Tfmodtercerotm::Tfmodtercerotm(Origen owner, const QString& nit, const QString& name, Clase clase)
    : Tffichatercerotm(owner, name, QStringLiteral("Modificar tercero"), QStringLiteral("F2: Guardar"),
                       QStringLiteral("Esc: Cancelar"), clase) {
    // On the general screen only the third party's own account opens the account list on a double
    // click.
    if (clase == Clase::General) {
        LCtaVenta->setText(QStringLiteral("Ventas:"));
        cuentas_con_doble_clic({DBEditCtaCliente});
    }
    // This must run before the signal connections and mostrar_estado below, which dereference
    // estados_ and the radio buttons.
    construir_estado();

    ready(); // datasets wired to the shared error handling
    proteger_dv();
    DBEditNit->setReadOnly(true);
    resize(437, 421);
    placeCentered(437, 421);
    services().protect([this] { abrir_selectores(); });

    // Every time the record enters edit mode it is signed by the user.
    CTerceros->afterEdit = [this](ClientDataSet& ds) {
        ds.setValue(QStringLiteral("TERC_USUARIO"), Value(session().cod_usuario));
    };
    // When no record is found, the screen closes itself and the caller learns this through
    // abierta().
    if (!leer_tercero(nit)) {
        abierta_ = false;
        closeScreen();
        return;
    }
    enlazar();
    for (auto signal : {&ClientDataSet::stateChanged, &ClientDataSet::layoutChanged})
        connect(CTerceros, signal, this, &Tfmodtercerotm::mostrar_estado);
    connect(CTerceros, &ClientDataSet::rowChanged, this, &Tfmodtercerotm::mostrar_estado);
    // afterEdit is already set at this point, so this first edit signs the record with the user as
    // well.
    services().protect([this] { CTerceros->edit(); });
    mostrar();
    mostrar_estado();

    bool permitido = false;
    // permitido stays false if the access check throws, so saving stays disabled.
    services().protect([&] { permitido = services().valide_acceso(session().modulo, 10); });
    SBGrabar->setEnabled(permitido);
}

Tfmodtercerotm::~Tfmodtercerotm() = default;

// The "Estado" radio buttons, at the head of the button row.
void Tfmodtercerotm::construir_estado() {
    RGEstado = new QFrame;
    RGEstado->setObjectName(QStringLiteral("RGEstado"));
    RGEstado->setFrameShape(QFrame::StyledPanel);
    auto* ge = new QHBoxLayout(RGEstado);
    ge->setContentsMargins(6, 1, 6, 1);
    ge->addWidget(new QLabel(QStringLiteral("Estado ")));
    RBActivo = new QRadioButton(QStringLiteral("&Activo"));
    RBActivo->setObjectName(QStringLiteral("RBActivo"));
    RBInactivo = new QRadioButton(QStringLiteral("I&nactivo"));
    RBInactivo->setObjectName(QStringLiteral("RBInactivo"));
    ge->addWidget(RBActivo);
    ge->addWidget(RBInactivo);
    estados_ = new QButtonGroup(this);
    estados_->addButton(RBActivo);
    estados_->addButton(RBInactivo);
    fila_botones()->insertWidget(0, RGEstado);
    connect(RBActivo, &QRadioButton::clicked, this, &Tfmodtercerotm::guardar_estado);
    connect(RBInactivo, &QRadioButton::clicked, this, &Tfmodtercerotm::guardar_estado);
}

// Opens the third party asked for; false, told to the user, when there is none.
bool Tfmodtercerotm::leer_tercero(const QString& nit) {
    // protect yields false when open throws; an open dataset with no rows is the "not found" case.
    bool leido = services().protect([&] {
        CTerceros->setParam(QStringLiteral("NIT"), Value(nit));
        CTerceros->open();
    });
    if (leido && CTerceros->isEmpty()) {
        UserDialogs::current().information(QStringLiteral("No se encontró el NIT seleccionado."));
        leido = false;
    }
    return leido;
}

void Tfmodtercerotm::mostrar_estado() {
    const QString estado = CTerceros->active() ? CTerceros->text(QStringLiteral("TERC_ESTADO")) : QString();
    // Exclusivity is lifted so that both buttons can end up unchecked when the status is neither
    // "S" nor "N" or the dataset is closed.
    estados_->setExclusive(false);
    RBActivo->setChecked(estado == QStringLiteral("S"));
    RBInactivo->setChecked(estado == QStringLiteral("N"));
    estados_->setExclusive(true);
}

void Tfmodtercerotm::guardar_estado() {
    if (!CTerceros->active())
        return;
    // Skipping an unchanged value keeps a click on the already-checked button from putting the
    // record into edit mode; for example, with "N" stored, a click on Activo writes "S".
    const QString estado = RBActivo->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (CTerceros->text(QStringLiteral("TERC_ESTADO")) == estado)
        return;
    services().protect([&] {
        editar();
        CTerceros->setValue(QStringLiteral("TERC_ESTADO"), Value(estado));
    });
}

bool Tfmodtercerotm::SBGrabarClick() {
    // the key reaches here too: the right is tested again
    if (!CTerceros->active() || !SBGrabar->isEnabled())
        return false;
    tomar_edicion();
    bool guardado = false;
    services().protect([&] {
        editar();
        if (!componer_y_validar(false))
            return;
        if (!enviar())
            return; // refused and reported; the changes stay pending
        guardado = true;
    });
    // In every case the record goes back to edit mode, signed again.
    services().protect([this] { editar(); });
    DBEditNit->setFocus();
    return guardado;
}

void Tfmodtercerotm::FormActivate() {
    // After returning from the account list, the focus stays in the account field the user was in.
    if (!volviendo_de_lista())
        DBEditNom->setFocus();
}

void Tfmodtercerotm::FormClose() {
    // unsaved changes are dropped
    if (CTerceros->active())
        CTerceros->cancelUpdates();
}

Tfmodtercero::Tfmodtercero(Origen owner, const QString& nit)
    : Tfmodtercerotm(owner, nit, QStringLiteral("Fmodtercero"), Clase::General) {}

Tfmodtercero::~Tfmodtercero() = default;
