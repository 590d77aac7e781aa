/*
 * Serves both article screens. The base class lays out the code, description and unit edits with
 * their commands, and abrir opens the one-article query on COD and binds the edits to ARTI_COD,
 * ARTI_DES and ARTI_UNIDAD. Each variant's constructor calls abrir and then its own empezar, which
 * either appends a new row with defaults or puts the found row in edit. Saving moves the typed
 * text into the row, posts it and applies it. Cancelling drops pending changes and runs empezar
 * again.
 */
#include "masters/articulo.h"

#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Only the window is built here. empezar is not called, because a virtual call from the base
// constructor would not reach the variant.
Tffichaarticulo::Tffichaarticulo(Origen owner, const QString& name, const QString& caption)
    : ScreenBase(owner) {
    setObjectName(name);
    setWindowTitle(caption);
    CArticulo = makeDataSet(QStringLiteral("Articulo"), Tfdmcnt::de(session()).QArticulo);

    auto* main = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    DBEditCod = form::line(QStringLiteral("DBEditCod"));
    DBEditDes = form::line(QStringLiteral("DBEditDes"));
    DBEditUnidad = form::line(QStringLiteral("DBEditUnidad"));
    form::field(campos, 0, 0, QStringLiteral("Código:"), DBEditCod);
    form::field(campos, 1, 0, QStringLiteral("Descripción:"), DBEditDes);
    form::field(campos, 2, 0, QStringLiteral("Unidad:"), DBEditUnidad);
    main->addLayout(campos);
    main->addStretch();
    SBGrabar = form::command(QStringLiteral("F2: Grabar"));
    SBCancelar = form::command(QStringLiteral("Esc: Cancelar"));
    SBSalir = form::command(QStringLiteral("Salir"));
    main->addLayout(form::commands({SBGrabar, SBCancelar, SBSalir}));
    form::tabOrder({DBEditCod, DBEditDes, DBEditUnidad});

    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { closeScreen(); });
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
}

Tffichaarticulo::~Tffichaarticulo() = default;

void Tffichaarticulo::abrir(const QString& codigo) {
    ready();
    CArticulo->setParam(QStringLiteral("COD"), Value(codigo));
    // When opening fails, the error is reported and the data set stays inactive, so no binder is
    // made and later clicks return early.
    services().protect([this] { CArticulo->open(); }, CArticulo->provider());
    if (CArticulo->active()) {
        binder_ = new FieldBinder(CArticulo, this);
        binder_->bind(DBEditCod, QStringLiteral("ARTI_COD"));
        binder_->bind(DBEditDes, QStringLiteral("ARTI_DES"));
        binder_->bind(DBEditUnidad, QStringLiteral("ARTI_UNIDAD"));
    }
    placeCentered(395, 190);
}

void Tffichaarticulo::mostrar() {
    // binder_ is null when the open failed, and then nothing is shown.
    if (binder_)
        binder_->refresh();
}

bool Tffichaarticulo::SBGrabarClick() {
    if (!CArticulo->active())
        return false;
    // The typed text goes into the row before the post; otherwise the row would keep the values
    // from before editing.
    if (binder_)
        binder_->flush();
    bool guardado = false;
    services().protect(
        [&] {
            if (CArticulo->state() != ClientDataSet::State::Browse)
                CArticulo->post();
            // applyUpdates(0) returns the number of refused changes, so zero means everything
            // reached the database. One refused row gives 1, leaving guardado false.
            guardado = CArticulo->applyUpdates(0) == 0;
        },
        CArticulo->provider());
    // A refused article stays on screen, as typed, to be corrected.
    if (guardado)
        closeScreen();
    else if (CArticulo->active() && CArticulo->state() == ClientDataSet::State::Browse &&
             !CArticulo->isEmpty())
        services().protect([this] { CArticulo->edit(); });
    // The return value feeds callers that need to know whether the window closed.
    return guardado;
}

void Tffichaarticulo::SBCancelarClick() {
    if (!CArticulo->active())
        return;
    services().protect([this] {
        // A row edit is cancelled only when not browsing. cancelUpdates then drops posted but
        // unapplied changes, so empezar starts again from the database's row.
        if (CArticulo->state() != ClientDataSet::State::Browse)
            CArticulo->cancel();
        CArticulo->cancelUpdates();
        empezar();
    });
}

// ---------------------------------------------------------------- new

Tfnvoarticulo::Tfnvoarticulo(Origen owner)
    : Tffichaarticulo(owner, QStringLiteral("Fnvoarticulo"), QStringLiteral("Nuevo artículo")) {
    // The data set is opened on the code "0", and empezar then appends the new article to it.
    abrir(QStringLiteral("0"));
    if (CArticulo->active())
        services().protect([this] { empezar(); });
}

void Tfnvoarticulo::empezar() {
    // The new row gets fixed defaults plus the current user, and mostrar copies them into the
    // edits before focus goes to the code.
    CArticulo->append();
    CArticulo->setValue(QStringLiteral("ARTI_DESVAR"), Value(QStringLiteral("S")));
    CArticulo->setValue(QStringLiteral("ARTI_TIPO"), Value(QStringLiteral("A")));
    CArticulo->setValue(QStringLiteral("ARTI_EXIST"), Value(QStringLiteral("B")));
    CArticulo->setValue(QStringLiteral("ARTI_UNIDAD"), Value(QStringLiteral("UNIDAD")));
    CArticulo->setValue(QStringLiteral("ARTI_USUARIO"), Value(session().cod_usuario));
    CArticulo->setValue(QStringLiteral("TAIV_COD"), Value(0));
    mostrar();
    DBEditCod->setFocus();
}

// ---------------------------------------------------------------- modify

Tfedtarticulo::Tfedtarticulo(Origen owner, const QString& codigo)
    : Tffichaarticulo(owner, QStringLiteral("Fedtarticulo"), QStringLiteral("Modificar artículo")) {
    abrir(codigo);
    if (CArticulo->active())
        services().protect([this] { empezar(); });
}

void Tfedtarticulo::empezar() {
    // An unknown code leaves the set empty, so nothing is put in edit and the edits stay blank.
    if (CArticulo->isEmpty())
        return;
    CArticulo->edit();
    CArticulo->setValue(QStringLiteral("ARTI_USUARIO"), Value(session().cod_usuario));
    mostrar();
}
