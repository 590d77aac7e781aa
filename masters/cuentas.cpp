/*
 * Runs the chart-of-accounts list in its two modes. The constructor builds the widgets and wires
 * buttons and keys, then opens every account ordered by code; when given a text it moves to the
 * first code that starts with it. The rows live in CCuentas, and its reads and changes go through
 * services().protect with PCuentas. Searches swap its statement, and releer reopens whatever
 * statement is current while keeping the current code. In picker mode SBSelecClick records the
 * code and the accepted flag that seleccione reads after the modal loop.
 */
#include "masters/cuentas.h"

#include "common/SqlText.h"
#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "masters/seleccion.h"
#include "ui/DataGrid.h"
#include "ui/FormLayout.h"
#include "ui/Pantallas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

Tfcuentas::Tfcuentas(Origen owner, Modo modo, const QString& buscada)
    : ScreenBase(owner), selector_(modo == Modo::Selector) {
    setObjectName(QStringLiteral("Fcuentas"));
    setWindowTitle(QStringLiteral("Mantenimiento de cuentas"));

    CCuentas = makeDataSet(QStringLiteral("Cuentas"), services().QCuentas);
    PCuentas = CCuentas->provider();
    // Widgets come first, then signals, then data: wireSignals connects the widgets buildLayout
    // creates, and openData fills the grid and sets which buttons show.
    buildLayout();
    wireSignals();
    ready();
    openData(buscada);
}

void Tfcuentas::buildLayout() {
    auto* main = new QVBoxLayout(this);
    main->addLayout(buildSearchBar());

    // --- the list
    DBGrid1 = new DataGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({
        GridColumn::text(QStringLiteral("CUEN_COD"), QStringLiteral("Código"), 65),
        GridColumn::text(QStringLiteral("CUEN_NOM"), QStringLiteral("Nombre"), 250),
        GridColumn::check(QStringLiteral("CUEN_TERCERO"), QStringLiteral("Terc"), 25),
        GridColumn::check(QStringLiteral("CUEN_CENTRO"), QStringLiteral("Cent"), 25),
        GridColumn::check(QStringLiteral("CUEN_RETENCION"), QStringLiteral("Rete"), 25),
        GridColumn::text(QStringLiteral("CUEN_TIPO"), QStringLiteral("Tipo"), 25),
    });
    DBGrid1->setDataSet(CCuentas);
    DBGrid1->setFitColumnsToWidth(true);
    DBGrid1->setHighlightCurrentRow(true);
    DBGrid1->setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    main->addWidget(DBGrid1, 1);

    auto* botones = new QHBoxLayout;
    SBNuevo = new QPushButton(QStringLiteral("F5:&Nueva"));
    SBBorrar = new QPushButton(QStringLiteral("F3:&Eliminar"));
    SBModificar = new QPushButton(QStringLiteral("F4:&Modificar"));
    SBSelec = new QPushButton(QStringLiteral("Enter:Selecciona"));
    SBSalir = new QPushButton(QStringLiteral("Esc: Salir"));
    botones->addStretch();
    // The buttons take no focus, so clicking one leaves focus in the grid or search box, where the
    // Enter filter and the keys act.
    for (QPushButton* b : {SBNuevo, SBBorrar, SBModificar, SBSelec, SBSalir}) {
        b->setFocusPolicy(Qt::NoFocus);
        botones->addWidget(b);
    }
    main->addLayout(botones);
}

QLayout* Tfcuentas::buildSearchBar() {
    const form::SearchBar barra =
        form::searchBar(this, {QStringLiteral("Buscar en:"),
                               {QStringLiteral("&Código"), QStringLiteral("&Nombre")},
                               Nombre,
                               2,
                               QStringLiteral("Buscar:"),
                               QStringLiteral("Buscar e&n cualquier posición"),
                               QStringLiteral("CkPosicion")});
    RGBuscar = barra.choices;
    EBuscar = barra.edit;
    SBBuscar = barra.button;
    CkPosicion = barra.anywhere;
    return barra.layout;
}

void Tfcuentas::wireSignals() {
    connect(SBBuscar, &QPushButton::clicked, this, [this] { SBBuscarClick(); });
    connect(SBNuevo, &QPushButton::clicked, this, [this] { SBNuevoClick(); });
    connect(SBModificar, &QPushButton::clicked, this, [this] { SBModificarClick(); });
    connect(SBBorrar, &QPushButton::clicked, this, [this] { SBBorrarClick(); });
    connect(SBSelec, &QPushButton::clicked, this, [this] { SBSelecClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { SBSalirClick(); });
    // Only a double click on a row picks; a click on an empty area gives an invalid index and is
    // ignored.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            SBSelecClick();
    });

    // The keys call the same actions as the buttons whether those are hidden or disabled, so each
    // action checks selector_ or isEnabled itself.
    onKey(Qt::Key_F3, [this] { SBBorrarClick(); });
    onKey(Qt::Key_F4, [this] { SBModificarClick(); });
    onKey(Qt::Key_F5, [this] { SBNuevoClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
    onKey(
        Qt::Key_F12, [this] { EBuscar->setFocus(); }, Qt::ShiftModifier);
    onKey(
        Qt::Key_F, [this] { buscar_texto(); }, Qt::ControlModifier);
}

void Tfcuentas::openData(const QString& buscada) {
    DBGrid1->setSearchDelay(session().duracion_busqueda);
    CCuentas->setCommandText(Tfdmcnt::kCuentas);
    // A failed open is reported by protect and leaves the data set closed; the active() check
    // below then skips positioning.
    services().protect([this] { CCuentas->open(); }, PCuentas);
    if (!buscada.isEmpty() && CCuentas->active())
        services().protect([&] { ubicar([&](const QString& c) { return c.startsWith(buscada); }); },
                           PCuentas);
    for (QPushButton* b : {SBNuevo, SBBorrar, SBModificar})
        b->setVisible(!selector_);
    // New and modify wait for their screens.
    SBNuevo->setEnabled(pantallas::registrada(QStringLiteral("Fnvacuenta")));
    SBModificar->setEnabled(pantallas::registrada(QStringLiteral("Fmodcuenta")));
    placeCascaded(8, 6);
}

Tfcuentas::~Tfcuentas() = default;

bool Tfcuentas::acepta_cuenta(Origen desde, const QString& codigo) {
    UserDialogs& dialogos = UserDialogs::current();
    // The check runs in the data module of the caller's session, since no list is open here.
    switch (Tfdmcnt::de(desde.session()).valide_cuenta(codigo)) {
    case Tfdmcnt::Valida:
        return true;
    case Tfdmcnt::NoExiste:
        // Without the new-account screen in this program there is nothing to offer.
        if (!pantallas::registrada(QStringLiteral("Fnvacuenta"))) {
            dialogos.information(QStringLiteral("La cuenta especificada no existe."));
            return false;
        }
        if (!dialogos.confirm(QStringLiteral("La cuenta especificada no existe. Desea Crearla?")))
            return false;
        pantallas::abrir(QStringLiteral("Fnvacuenta"), desde.session(), codigo); // from the main window
        return true;
    case Tfdmcnt::Incompleta:
        dialogos.information(QStringLiteral("El código de cuenta está incompleto o demasiado largo."));
        return false;
    case Tfdmcnt::NivelInferior:
        dialogos.information(QStringLiteral("La cuenta es de nivel inferior al mínimo afectable."));
        return false;
    case Tfdmcnt::TieneAuxiliares:
        dialogos.information(QStringLiteral("La cuenta indicada tiene auxiliares definidos."));
        return false;
    // valide_cuenta has already reported NoVerificada, so it falls through to no without a second
    // message.
    case Tfdmcnt::NoVerificada:
        break;
    }
    return false;
}

bool Tfcuentas::seleccione(Origen owner, const QString& buscada,
                           const std::function<void(const QString&)>& campo) {
    // The picker is owned here and destroyed on return, after its choice has been handed to campo.
    auto lista = std::make_unique<Tfcuentas>(owner, Modo::Selector, buscada);
    lista->execModal();
    // Esc or Salir leave aceptado() false, so campo is never called for them.
    if (!lista->aceptado())
        return false;
    campo(lista->elegida());
    return true;
}

bool Tfcuentas::ubicar(const std::function<bool(const QString&)>& coincide) {
    // Without a CUEN_COD column nothing can match, and the loop below would read column -1.
    const int col = CCuentas->fieldIndex(QStringLiteral("CUEN_COD"));
    if (col < 0)
        return false;
    for (int row = 0;; ++row) {
        // When row is past the loaded rows, another packet is fetched and the row is checked
        // again. With 50 rows loaded, row 50 waits for the next packet. A fully fetched set or an
        // empty packet ends the search with no match.
        while (row >= CCuentas->recordCount()) {
            if (CCuentas->allFetched() || CCuentas->fetchPacket() == 0)
                return false;
        }
        if (coincide(CCuentas->valueAt(row, col).toString())) {
            // Rows are scanned in the data set's order, so the first accepted row is the one
            // selected.
            CCuentas->moveTo(row);
            return true;
        }
    }
}

bool Tfcuentas::eventFilter(QObject* watched, QEvent* event) {
    // Enter picks the current account, from the search box as well: the
    // search runs from "&Buscar".
    if (es_enter_de_seleccion(this, watched, event)) {
        SBSelecClick();
        return true;
    }
    return ScreenBase::eventFilter(watched, event);
}

QString Tfcuentas::codigo_actual() const {
    // The code is empty when there is no current account; every caller treats empty as nothing to
    // act on.
    if (!CCuentas->active() || CCuentas->isEmpty() || CCuentas->recNo() < 0)
        return {};
    return CCuentas->text(QStringLiteral("CUEN_COD"));
}

void Tfcuentas::releer() {
    // The code is read before the close, which loses the current position.
    const QString actual = codigo_actual();
    services().protect(
        [&] {
            CCuentas->close();
            // This reopens the current statement, so an active search filter is kept.
            CCuentas->open();
            // When the old account is gone, as after a delete, the list goes back to its first
            // row. When there was no current account, nothing is repositioned.
            if (!actual.isEmpty() && !ubicar([&](const QString& c) { return c == actual; }) &&
                !CCuentas->isEmpty())
                CCuentas->first();
        },
        PCuentas);
}

void Tfcuentas::buscar_texto() { DBGrid1->find(); }

bool Tfcuentas::buscar_texto(const QString& texto) { return DBGrid1->findNext(texto); }

void Tfcuentas::FormActivate() {
    // accounts created, changed or deleted in other windows show up
    releer();
    DBGrid1->setFocus();
}

void Tfcuentas::SBBuscarClick() {
    // Any id other than Codigo, including -1 when no choice is checked, searches by name.
    const auto c = Columna(RGBuscar->checkedId() == Codigo ? Codigo : Nombre);
    const QString texto = EBuscar->text();
    const bool cualquier = CkPosicion->isChecked();
    // The old statement is kept so that a failed search can bring it back.
    const QString anterior = CCuentas->commandText();
    const bool ok = services().protect(
        [&] {
            CCuentas->close();
            // Searching code 11 without any-position gives where cuen_cod >= :TEXTO order by
            // cuen_cod with TEXTO 11, listing from 11 onward. With any-position it uses like and
            // TEXTO %11%.
            CCuentas->setCommandText(
                Tfdmcnt::sentencia_cuentas(Tfdmcnt::Columna(c), !texto.isEmpty(), cualquier));
            // The parameters are cleared so that a TEXTO from the previous search is not sent to a
            // statement that has none.
            CCuentas->params().clear();
            if (!texto.isEmpty())
                CCuentas->setParam(QStringLiteral("TEXTO"), Value(Tfdmcnt::texto_busqueda(texto, cualquier)));
            CCuentas->open();
        },
        PCuentas);
    if (!ok) {
        // the list stays as it was
        CCuentas->setCommandText(anterior);
        releer();
    }
}

void Tfcuentas::SBNuevoClick() {
    // The picker never creates, and a disabled button means the new-account screen is not
    // registered.
    if (selector_ || !SBNuevo->isEnabled())
        return;
    pantallas::abrir(QStringLiteral("Fnvacuenta"), this);
}

void Tfcuentas::SBModificarClick() {
    if (selector_ || !SBModificar->isEnabled())
        return;
    const QString codigo = codigo_actual();
    if (codigo.isEmpty())
        return;
    pantallas::abrir(QStringLiteral("Fmodcuenta"), this, codigo);
}

void Tfcuentas::SBBorrarClick() {
    if (selector_)
        return;
    const QString codigo = codigo_actual();
    if (codigo.isEmpty())
        return;
    bool movimientos = true;
    // A check that fails returns here, so deletion goes ahead only after the check has run and
    // found no movements.
    if (!services().protect([&] { movimientos = Tfdmcnt::de(session()).tiene_movimientos(codigo); }))
        return;
    if (movimientos) {
        UserDialogs::current().information(QStringLiteral("La cuenta ") + sqltext::quoted(codigo) +
                                           QStringLiteral(" ya tiene movimientos y no puede ser eliminada."));
        return;
    }
    if (!UserDialogs::current().confirm(QStringLiteral("Desea borrar definitivamente la cuenta ") + codigo +
                                        QStringLiteral(" ?")))
        return;
    // The list is reread only when the delete succeeded; it then falls back to the first row,
    // since the code is gone.
    if (services().protect([&] { Tfdmcnt::de(session()).borrar_cuenta(codigo); }))
        releer();
}

void Tfcuentas::SBSelecClick() {
    const QString codigo = codigo_actual();
    // In maintenance mode an empty code still closes the window.
    if (selector_ && codigo.isEmpty())
        return; // nothing to pick: the picker stays open
    elegida_ = codigo;
    // Only the picker counts as accepted; in maintenance Enter just closes the window, with
    // elegida_ set.
    aceptado_ = selector_;
    closeScreen();
}

// aceptado_ stays false, so seleccione writes nothing.
void Tfcuentas::SBSalirClick() { closeScreen(); }
