/*
 * Edits existing accounts one at a time. The constructor opens CCuentas on Tfdmcnt::kCuentas,
 * fetches packets until the requested code is loaded and puts that record in edit. Each save or
 * move first writes the pending typing, checks lengths and sends the change. Afterwards editar
 * re-enters edit and stores the three detail flags in referencia_. A save compares the sent flags
 * with referencia_ to decide whether to offer them to the sub-accounts. Cancel discards the
 * pending edit and updates, then closes. Unchecking "Ajustable" while editing empties both
 * adjustment accounts.
 */
#include "masters/modcuenta.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "ui/FormLayout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
// Only the three flags are compared. For example, tercero going from "N" to "S" makes the detail
// differ, and the save then asks about the sub-accounts.
bool operator!=(const Tfdmcnt::Detalle& a, const Tfdmcnt::Detalle& b) {
    return a.tercero != b.tercero || a.centro != b.centro || a.retencion != b.retencion;
}
} // namespace

Tfmodcuenta::Tfmodcuenta(Origen owner, const QString& codigo)
    : Tffichacuenta(owner, QStringLiteral("Fmodcuenta"), QStringLiteral("Modificar cuenta")) {
    SBAnterior = form::command(QStringLiteral("F4: Anterior"), QStringLiteral("SBAnterior"));
    SBAnterior->setToolTip(QStringLiteral("Anterior cuenta"));
    SBSiguiente = form::command(QStringLiteral("F5: Siguiente"), QStringLiteral("SBSiguiente"));
    SBSiguiente->setToolTip(QStringLiteral("Siguiente cuenta"));
    SBSalir = form::command(QStringLiteral("Salir"), QStringLiteral("SBSalir"));
    // This lands before SBGrabar, after the stretch the base row starts with.
    fila_botones()->insertWidget(1, SBAnterior);
    fila_botones()->addWidget(SBSiguiente);
    fila_botones()->addWidget(SBSalir);
    fila_nombre()->addWidget(SBInventario);
    // The code cannot be typed in; accounts are reached only by the code given, F4 and F5.
    DBEditCod->setEnabled(false);

    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(SBAnterior, &QPushButton::clicked, this, [this] { SBAnteriorClick(); });
    connect(SBSiguiente, &QPushButton::clicked, this, [this] { SBSiguienteClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { closeScreen(); });
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
    onKey(Qt::Key_F4, [this] { SBAnteriorClick(); });
    onKey(Qt::Key_F5, [this] { SBSiguienteClick(); });

    ready();
    CCuentas->setCommandText(Tfdmcnt::kCuentas);
    services().protect(
        [&] {
            CCuentas->open();
            // An empty code returns false at once and leaves the dataset where open put it.
            ubicar(codigo);
        },
        CCuentas->provider());
    // This runs after open, so the binder finds an active dataset. With an empty table the
    // controls are bound but nothing is edited, and F2 returns false.
    enlazar();
    if (CCuentas->active() && !CCuentas->isEmpty()) {
        services().protect([this] { editar(); });
        // Decided once, for the account the screen opened on.
        bool movimientos = false;
        services().protect([&] {
            movimientos =
                Tfdmcnt::de(session()).tiene_movimientos(CCuentas->text(QStringLiteral("CUEN_COD")));
        });
        // If the movement query fails inside protect, movimientos stays false and the three boxes
        // stay enabled.
        for (QCheckBox* c : {DBCkTercero, DBCkRetencion, DBCkCentro})
            c->setEnabled(!movimientos);
    }
    // the design's size, or more where the fonts need it
    const QSize tamano(std::max(384, minimumSizeHint().width()), std::max(396, minimumSizeHint().height()));
    setFixedSize(tamano);
    placeCentered(tamano.width(), tamano.height());
}

Tfmodcuenta::~Tfmodcuenta() = default;

// Rows are scanned in order. When the scan passes the loaded rows, another packet is fetched, and
// the while re-tests in case the packet is too short. For example, with 50 rows loaded and the
// code at row 70, reaching row 50 fetches more and the scan goes on. The result is false once
// everything is fetched or a fetch brings 0 rows.
bool Tfmodcuenta::ubicar(const QString& codigo) {
    if (codigo.isEmpty())
        return false;
    const int col = CCuentas->fieldIndex(QStringLiteral("CUEN_COD"));
    for (int row = 0;; ++row) {
        while (row >= CCuentas->recordCount())
            if (CCuentas->allFetched() || CCuentas->fetchPacket() == 0)
                return false;
        if (CCuentas->valueAt(row, col).toString() == codigo) {
            CCuentas->moveTo(row);
            return true;
        }
    }
}

Tfdmcnt::Detalle Tfmodcuenta::detalle() const {
    // Read in the order tercero, centro, retencion, the order the Detalle is built in.
    return {CCuentas->text(QStringLiteral("CUEN_TERCERO")), CCuentas->text(QStringLiteral("CUEN_CENTRO")),
            CCuentas->text(QStringLiteral("CUEN_RETENCION"))};
}

void Tfmodcuenta::editar() {
    if (CCuentas->isEmpty())
        return;
    // After a refused send the record is still in edit, so edit is only called from another state.
    if (!editando())
        CCuentas->edit();
    // referencia_ is overwritten on every call, which is why the callers copy it first and restore
    // it when the send was refused.
    referencia_ = detalle();
    // "Ajustable" is derived from the adjustment account alone.
    const bool ajustable = !CCuentas->text(QStringLiteral("CUEN_CTAJUSTE")).isEmpty();
    CkAjustable->setChecked(ajustable);
    habilitar_ajustes(ajustable);
    habilitar_retencion(CCuentas->text(QStringLiteral("CUEN_RETENCION")) == QStringLiteral("S"));
    mostrar();
}

bool Tfmodcuenta::enviar() {
    bool enviado = false;
    services().protect(
        [&] {
            // Only a record still in edit is posted; applyUpdates then sends every pending change.
            // If protect catches an exception, enviado stays false.
            if (editando())
                CCuentas->post();
            enviado = CCuentas->applyUpdates(0) == 0;
        },
        CCuentas->provider());
    return enviado;
}

bool Tfmodcuenta::SBGrabarClick() {
    if (!CCuentas->active() || CCuentas->isEmpty())
        return false;
    // Typing not yet in the record is taken first, so it is both validated and sent.
    tomar_edicion();
    if (!validar_nombre_y_ajustes() || !validar_largos())
        return false;
    habilitar_grupos(false);
    // Copied before enviar because editar overwrites referencia_ further down.
    const Tfdmcnt::Detalle antes = referencia_;
    const bool enviado = enviar();
    // The question is asked only after a successful send that changed a flag. Sending the same
    // flags again asks nothing.
    if (enviado && detalle() != antes &&
        UserDialogs::current().confirm(QStringLiteral("Desea aplicar el cambio a las subcuentas?"))) {
        const QString codigo = CCuentas->text(QStringLiteral("CUEN_COD"));
        const Tfdmcnt::Detalle nuevo = detalle();
        services().protect([&] { Tfdmcnt::de(session()).aplicar_a_subcuentas(codigo, nuevo); });
        // the sub-accounts shown change too
        services().protect(
            [&] {
                // Reopening reloads the rows the sub-account update changed, then looks for the
                // saved account again. If it is not found, the dataset goes to the first row.
                CCuentas->close();
                CCuentas->open();
                if (!ubicar(codigo))
                    CCuentas->first();
            },
            CCuentas->provider());
    }
    services().protect([this] { editar(); });
    // A refused change is still to be stored: the question comes with the
    // save that stores it.
    if (!enviado)
        referencia_ = antes;
    habilitar_grupos(true);
    return enviado;
}

void Tfmodcuenta::mover(bool adelante) {
    if (!CCuentas->active() || CCuentas->isEmpty())
        return;
    tomar_edicion();
    // A name too long for its column stays on screen to be shortened.
    if (!validar_largos())
        return;
    habilitar_grupos(false);
    // Only an account that reached the database is left: one the database
    // refused stays on screen, still being edited, to be corrected.
    const Tfdmcnt::Detalle antes = referencia_;
    const bool enviado = enviar();
    if (enviado) {
        services().protect(
            [&] {
                const int fila = CCuentas->recNo();
                // Forward stops at the last loaded row only when nothing more can be fetched. For
                // example, at row 49 of 50 loaded, a fetch that brings 50 more moves to row 50.
                // Backward stops at row 0.
                const bool fin = adelante ? fila >= CCuentas->recordCount() - 1 &&
                                                (CCuentas->allFetched() || CCuentas->fetchPacket() == 0)
                                          : fila <= 0;
                if (fin)
                    UserDialogs::current().beep();
                else
                    CCuentas->moveTo(fila + (adelante ? 1 : -1));
            },
            CCuentas->provider());
    }
    services().protect([this] { editar(); });
    // its flags are still to be stored: the save that stores them asks about
    // the sub-accounts
    if (!enviado)
        referencia_ = antes;
    habilitar_grupos(true);
}

void Tfmodcuenta::SBAnteriorClick() { mover(false); }
void Tfmodcuenta::SBSiguienteClick() { mover(true); }

void Tfmodcuenta::SBCancelarClick() {
    // The groups are not re-enabled because the screen closes.
    habilitar_grupos(false);
    if (editando())
        CCuentas->cancel();
    CCuentas->cancelUpdates();
    closeScreen();
}

void Tfmodcuenta::ajustable_cambiado(bool marcado) {
    Tffichacuenta::ajustable_cambiado(marcado);
    // Checking the box fills nothing. Only unchecking while editing empties the pair, and each
    // cleared account comes back through campo_cambiado as empty, which the adjustment rule
    // accepts.
    if (marcado || !editando())
        return;
    services().protect([this] {
        CCuentas->setValue(QStringLiteral("CUEN_CTAJUSTE"), Value());
        CCuentas->setValue(QStringLiteral("CUEN_CTACORRECION"), Value());
    });
}
