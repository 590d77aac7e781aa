/*
 * Adds accounts one after another. CCuentas is opened on a command that reads no rows, and each
 * new record is appended with default flags. Typing a code runs regla_codigo, which refuses an
 * existing code and copies the parent's flags. The PUC button fills a fresh record from a selected
 * chart row. A save posts and sends the record. A failed send discards the account with a message
 * naming it, and a blank record follows either way. A failure in post keeps the record on screen
 * instead. abrir checks access before the screen is created.
 */
#include "masters/nvacuenta.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "masters/puc.h"
#include "ui/FormLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>

Tfnvacuenta::Tfnvacuenta(Origen owner, const QString& codigo)
    : Tffichacuenta(owner, QStringLiteral("Fnvacuenta"), QStringLiteral("Nueva cuenta")) {
    SBPuc = form::command(QStringLiteral("PUC"), QStringLiteral("SBPuc"));
    // The PUC button sits beside the code and SBInventario beside the name. F5 here opens the PUC,
    // where the modify screen uses it for "Siguiente".
    fila_codigo()->addWidget(SBPuc);
    fila_nombre()->addWidget(SBInventario);

    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(SBPuc, &QPushButton::clicked, this, [this] { SBPucClick(); });
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
    onKey(Qt::Key_F5, [this] { SBPucClick(); });

    ready();
    // The screen only adds accounts: it reads none of them.
    CCuentas->setCommandText(Tfdmcnt::kNingunaCuenta);
    services().protect([this] { CCuentas->open(); }, CCuentas->provider());
    enlazar();
    // A refused account is discarded: the message says which one it was.
    CCuentas->provider()->onUpdateError = [this](Provider& p, ClientDataSet& ds, const std::exception& e) {
        services().ManejarError(
            &p, &ds, e,
            QStringLiteral("La cuenta %1 (%2) no se guardó y se descartó.\n")
                .arg(ds.text(QStringLiteral("CUEN_COD")), ds.text(QStringLiteral("CUEN_NOM"))));
    };
    if (CCuentas->active())
        services().protect([this] { nuevo_registro(); });
    // The code is set after the defaults. regla_codigo then runs in Insert state and can replace
    // the "N" flags with the parent's.
    if (!codigo.isEmpty() && editando())
        services().protect([&] { CCuentas->setValue(QStringLiteral("CUEN_COD"), Value(codigo)); });
    // the design's size, or more where the fonts need it
    const QSize tamano(std::max(384, minimumSizeHint().width()), std::max(403, minimumSizeHint().height()));
    setFixedSize(tamano);
    placeCentered(tamano.width(), tamano.height());
}

Tfnvacuenta::~Tfnvacuenta() = default;

void Tfnvacuenta::abrir(Origen owner, const QString& codigo) {
    Session& sesion = owner.session();
    bool permitido = false;
    // The message appears only when the check ran and denied access. If the check throws, protect
    // deals with it and permitido stays false, so the screen still does not open, but this message
    // is not shown.
    if (sesion.services().protect(
            [&] { permitido = sesion.services().valide_acceso(QStringLiteral("CONTABILIDAD"), 0); }) &&
        !permitido)
        UserDialogs::current().information(
            QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
    if (!permitido)
        return;
    // showAsChild may give no subwindow; the frame is resized only when there is one.
    if (QMdiSubWindow* ventana = (new Tfnvacuenta(owner, codigo))->showAsChild())
        ventana->resize(ventana->sizeHint()); // the frame around the whole fixed-size form
}

void Tfnvacuenta::nuevo_registro() {
    // append enters Insert, which regla_codigo and SBGrabarClick require. The type and the three
    // flags default to "N", the amounts to 0 and the nature to "S" (Débito).
    CCuentas->append();
    for (const char* campo : {"CUEN_TIPO", "CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION"})
        CCuentas->setValue(QString::fromLatin1(campo), Value(QStringLiteral("N")));
    CCuentas->setValue(QStringLiteral("CUEN_BASEMIN"), Value(0));
    CCuentas->setValue(QStringLiteral("CUEN_PORC"), Value(0));
    CCuentas->setValue(QStringLiteral("CUEN_AJUSDB"), Value(QStringLiteral("S")));
    // The adjustment accounts start empty, so the box is unchecked and its controls disabled.
    CkAjustable->setChecked(false);
    habilitar_ajustes(false);
    habilitar_retencion(false);
    mostrar();
}

void Tfnvacuenta::campo_cambiado(const Field& field) {
    // Only the code is handled here. Every other field goes to the base rules, so withholding
    // still follows CUEN_RETENCION.
    if (field.name == QStringLiteral("CUEN_COD"))
        regla_codigo();
    else
        Tffichacuenta::campo_cambiado(field);
}

void Tfnvacuenta::regla_codigo() {
    // In any state other than Insert the rule does nothing.
    if (CCuentas->state() != ClientDataSet::State::Insert)
        return;
    const QString codigo = CCuentas->text(QStringLiteral("CUEN_COD"));
    if (codigo.isEmpty() || !session().has<Tfdmcnt>())
        return;
    // a code longer than the column is no account: it stays to be shortened
    if (!validar_largo_codigo()) {
        keepFocus();
        return;
    }
    if (Tfdmcnt::de(session()).existe_cuenta(codigo)) {
        UserDialogs::current().information(QStringLiteral("La cuenta ") + codigo +
                                           QStringLiteral(" ya existe."));
        CCuentas->setValue(QStringLiteral("CUEN_COD"), Value());
        DBEditCod->setFocus();
        keepFocus();
        return;
    }
    // With a parent, its three flags replace the defaults, and CUEN_RETENCION passes through
    // campo_cambiado again to enable or disable the withholding edits. Without one, the defaults
    // stay.
    if (const auto padre = Tfdmcnt::de(session()).detalle_padre(codigo)) {
        CCuentas->setValue(QStringLiteral("CUEN_TERCERO"), Value(padre->tercero));
        CCuentas->setValue(QStringLiteral("CUEN_CENTRO"), Value(padre->centro));
        CCuentas->setValue(QStringLiteral("CUEN_RETENCION"), Value(padre->retencion));
    }
}

bool Tfnvacuenta::SBGrabarClick() {
    if (!CCuentas->active() || !editando())
        return false;
    tomar_edicion();
    // The code is trimmed, so a code of only spaces counts as missing.
    if (DBEditCod->text().trimmed().isEmpty()) {
        UserDialogs::current().information(QStringLiteral("Falta ingresar el código de la cuenta."));
        DBEditCod->setFocus();
        return false;
    }
    if (!validar_nombre_y_ajustes() || !validar_largos())
        return false;
    habilitar_grupos(false);
    bool enviada = false;
    bool posted = false;
    try {
        CCuentas->post();
        // posted separates the two failures. An exception in post leaves the record in Insert to
        // be corrected. An exception while sending comes after post, and that account is
        // discarded.
        posted = true;
        enviada = CCuentas->applyUpdates(-1) == 0;
    } catch (const std::exception& e) {
        if (!posted) {
            // nothing was sent: the account stays on screen to be corrected
            services().ENoManejada(CCuentas->provider(), e);
            habilitar_grupos(true);
            return false;
        }
        services().ManejarError(
            nullptr, nullptr, e,
            QStringLiteral("La cuenta %1 (%2) no se guardó y se descartó.\n")
                .arg(CCuentas->text(QStringLiteral("CUEN_COD")), CCuentas->text(QStringLiteral("CUEN_NOM"))));
    }
    services().protect([&] {
        // Changes not sent are dropped before the next blank record, so a refused account is gone
        // and the screen is ready for another.
        if (!enviada)
            CCuentas->cancelUpdates();
        nuevo_registro();
    });
    habilitar_grupos(true);
    // The focus returns to the code, ready for the next account.
    DBEditCod->setFocus();
    return enviada;
}

void Tfnvacuenta::SBCancelarClick() {
    if (editando())
        CCuentas->cancel();
    closeScreen();
}

void Tfnvacuenta::SBPucClick() {
    if (!CCuentas->active())
        return;
    const std::optional<Tfpuc::Fila> fila = Tfpuc::seleccione(this);
    if (!fila)
        return;
    // Any account being typed is dropped and a fresh record starts from the defaults.
    services().protect([&] {
        if (editando())
            CCuentas->cancel();
        nuevo_registro();
        // in this order: the code rule runs first, and each adjustment
        // account is checked as if typed
        auto poner = [this](const char* campo, const QString& valor) {
            // An empty text from the chart is stored as a null value, not as an empty string.
            CCuentas->setValue(QString::fromLatin1(campo), valor.isEmpty() ? Value() : Value(valor));
        };
        // The code goes in first, so regla_codigo's parent flags are then overwritten by the
        // chart's tercero and retencion values, or by "N" when the chart leaves them empty.
        poner("CUEN_COD", fila->cod);
        poner("CUEN_NOM", fila->nom);
        poner("CUEN_TERCERO", fila->terc.isEmpty() ? QStringLiteral("N") : fila->terc);
        poner("CUEN_RETENCION", fila->reten.isEmpty() ? QStringLiteral("N") : fila->reten);
        poner("CUEN_CENTRO", QStringLiteral("N"));
        poner("CUEN_TIPO", QStringLiteral("N"));
        poner("CUEN_CTAJUSTE", fila->ctaajus);
        poner("CUEN_CTACORRECION", fila->ctacorr);
        poner("CUEN_AJUSDB", fila->ajdb.isEmpty() ? QStringLiteral("S") : fila->ajdb);
        // adjustment accounts that came with the copy are shown, not hidden
        const bool ajustable = !CCuentas->text(QStringLiteral("CUEN_CTAJUSTE")).isEmpty() ||
                               !CCuentas->text(QStringLiteral("CUEN_CTACORRECION")).isEmpty();
        CkAjustable->setChecked(ajustable);
        habilitar_ajustes(ajustable);
    });
    // The record is shown after protect returns, so the form reflects what was set even when a
    // step failed.
    mostrar();
    DBEditNom->setFocus();
}
