/*
 * Implements one search screen over a configurable Variante, used both for patients and for
 * general third parties. The constructor loads the data set, builds the search bar, grid and
 * command buttons, wires keys and clicks, then opens the list with the variant's initial
 * statement. A search replaces the data set's statement and parameters and reopens it, restoring
 * the old ones if that fails. New, Modify and Delete open other registered screens or call
 * ServicioTerceros, while Select writes the current identification into handOver() and closes.
 * Every activation reads the list again, so changes made in other windows appear.
 */
#include "patients/tercerostm.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/HandOver.h"
#include "data/Provider.h"
#include "data/dm.h"
#include "patients/ServicioTerceros.h"
#include "patients/dmter.h"
#include "ui/DataGrid.h"
#include "ui/FormLayout.h"
#include "ui/GridFilterSwitch.h"
#include "ui/GridModel.h"
#include "ui/GridServices.h"
#include "ui/GridSettings.h"
#include "ui/Pantallas.h"
#include "ui/RecordNavigator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Shown when SBNuevoClick's access check refuses; kAccesoBorrar plays the same part for
// SBBorrarClick.
const QString kAccesoNuevo =
    QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");
const QString kAccesoBorrar =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
} // namespace

// The order of the four options gives the ids the radio group reports, so it has to follow
// CriteriosTerceros::Columna. HICL_ID is the column made current when the screen is activated.
Tftercerostm::Variante Tftercerostm::variante_pacientes() {
    return {QStringLiteral("Ftercerostm"),
            ServicioBusquedaTerceros::pacientes(),
            {QStringLiteral("CC/&Historia"), QStringLiteral("No&mbre"), QStringLiteral("Con&tacto"),
             QStringLiteral("&ID")},
            {
                GridColumn::text(QStringLiteral("TERC_NIT"), QStringLiteral("CC/Historia"), 72, 70),
                GridColumn::text(QStringLiteral("HICL_ID"), QStringLiteral("ID"), 60),
                GridColumn::text(QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 162, 100),
                GridColumn::text(QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto"), 164, 100),
                GridColumn::text(QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad"), 70),
                GridColumn::text(QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos"), 73, 70),
                GridColumn::check(QStringLiteral("TERC_ESTADO"), QStringLiteral("Activo"), 35),
            },
            QStringLiteral("HICL_ID"),
            QStringLiteral("Fnvotercerotm"),
            QStringLiteral("Fmodtercerotm")};
}

// Selection mode is the default. The patient variant is built fresh for every screen.
Tftercerostm::Tftercerostm(Origen owner, Modo modo) : Tftercerostm(owner, variante_pacientes(), modo) {}

Tftercerostm::Tftercerostm(Origen owner, const Variante& variante, Modo modo)
    : ScreenBase(owner), variante_(variante), mantenimiento_(modo == Modo::Mantenimiento) {
    setObjectName(variante_.nombre);
    setWindowTitle(QStringLiteral("Busqueda de Terceros"));
    // The data set is created before buildLayout, which hands it to the grid and the navigator;
    // PTerceros is its provider and is passed to protect() so that errors raised while reading are
    // handled against it.
    CTerceros = makeDataSet(QStringLiteral("Terceros"), Tfdmter::de(session()).QTerceros);
    PTerceros = CTerceros->provider();
    buildLayout();
    wireSignals();
    ready(); // the datasets get the shared error handling
    // Runs last because it needs the grid built and the data sets already given the shared error
    // handling.
    openData();
}

void Tftercerostm::buildLayout() {
    // --- search bar
    auto* main = new QVBoxLayout(this);
    const form::SearchBar barra = form::searchBar(
        this, {QStringLiteral("Buscar en:"), variante_.opciones, Nombre, 2, QStringLiteral("Texto a buscar:"),
               QStringLiteral("Buscar e&n cualquier posición"), QStringLiteral("CkDesorden")});
    RGBuscar = barra.choices;
    EBuscar = barra.edit;
    sbBuscar = barra.button;
    sbBuscar->setToolTip(QStringLiteral("Buscar"));
    CkDesorden = barra.anywhere;
    // Searching anywhere in the field is on by default.
    CkDesorden->setChecked(true);
    QGridLayout* texto = barra.text;
    main->addLayout(barra.layout);

    // --- the list
    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("Haga Click sobre el nombre la columna para ordenar la consulta."));
    DBGridEh1->setColumns(variante_.columnas);
    DBGridEh1->setDataSet(CTerceros);
    DBGridEh1->setFitColumnsToWidth(true);
    DBGridEh1->setHighlightCurrentRow(true);
    // the titles sort the loaded rows and the filter row filters them
    DBGridEh1->setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    DBGridEh1->setLocalFiltering(true);
    // GridServices adds export, printing and the filter switch to the grid; the switch is placed
    // beside the search box, at row 1, column 2 of the search bar's text grid.
    servicios = new GridServices(this, GridSettings{.exportFileName = QStringLiteral("Terceros"),
                                                    .printTitle = QStringLiteral("Registro de Tercero"),
                                                    .filterSwitch = QStringLiteral("Habilitar filtros")});
    servicios->attach(DBGridEh1);
    ckfiltro = servicios->filterSwitch(DBGridEh1);
    ckfiltro->setObjectName(QStringLiteral("ckfiltro"));
    texto->addWidget(ckfiltro, 1, 2);
    main->addWidget(DBGridEh1, 1);

    // The navigator offers record moves only; adding and deleting go through the command buttons.
    navegador = new RecordNavigator(CTerceros, DBGridEh1, RecordNavigator::Moves);
    main->addWidget(navegador);
    main->addWidget(new QLabel(QStringLiteral("Para ubicar un tercero seleccione la columna por la que desea "
                                              "buscar y digite parte del dato a ubicar.")));

    // The labels name the keys that wireSignals binds to the same actions.
    SBNuevo = form::command(QStringLiteral("F5:&Nuevo"));
    SBModificar = form::command(QStringLiteral("F4:&Modificar"));
    SBBorrar = form::command(QStringLiteral("F3:&Eliminar"));
    SBSelec = form::command(QStringLiteral("Enter:Seleccionar"));
    SBSalir = form::command(QStringLiteral("Esc: Salir"));
    main->addLayout(form::commands({SBNuevo, SBModificar, SBBorrar, SBSelec, SBSalir}));
}

void Tftercerostm::wireSignals() {
    connect(sbBuscar, &QPushButton::clicked, this, [this] { sbBuscarClick(); });
    connect(SBNuevo, &QPushButton::clicked, this, [this] { SBNuevoClick(); });
    connect(SBModificar, &QPushButton::clicked, this, [this] { SBModificarClick(); });
    connect(SBBorrar, &QPushButton::clicked, this, [this] { SBBorrarClick(); });
    connect(SBSelec, &QPushButton::clicked, this, [this] { SBSelecClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { SBSalirClick(); });
    // A double click on an empty area gives an invalid index and does nothing. Otherwise
    // maintenance mode modifies the row and selection mode picks it.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (mantenimiento_)
            SBModificarClick();
        else
            SBSelecClick();
    });
    // inactive third parties are written in red
    DBGridEh1->setCellStyleHook([this](int row, int, CellStyle& style) {
        // The field index is looked up for every cell. If TERC_ESTADO is missing it is -1 and no
        // cell is coloured; only the exact value "N" turns a row red, while "S", an empty value or
        // anything else keeps the default colour.
        const int estado = CTerceros->fieldIndex(QStringLiteral("TERC_ESTADO"));
        if (estado >= 0 && CTerceros->valueAt(row, estado).toString() == QLatin1String("N"))
            style.text = Qt::red;
    });
    onKey(Qt::Key_F3, [this] { SBBorrarClick(); });
    onKey(Qt::Key_F4, [this] { SBModificarClick(); });
    onKey(Qt::Key_F5, [this] { SBNuevoClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
    // Shift+F12 moves the focus back to the search box from anywhere in the screen.
    onKey(
        Qt::Key_F12, [this] { EBuscar->setFocus(); }, Qt::ShiftModifier);
}

void Tftercerostm::openData() {
    resize(760, 480);
    // The grid waits the session's search delay before searching while the user types.
    DBGridEh1->setSearchDelay(session().duracion_busqueda);
    if (!mantenimiento_)
        DBGridEh1->setBaseFilter([estado = -1](const ClientDataSet& d, int row) mutable {
            static const QString campo = QStringLiteral("TERC_ESTADO");
            if (estado < 0 || estado >= d.fieldCount() || d.field(estado).name != campo)
                estado = d.fieldIndex(campo);
            return estado >= 0 && d.rowValue(row, estado).toString() == QLatin1String("S");
        });
    // The list first opens on the variant's initial statement, without parameters.
    CTerceros->setCommandText(
        ServicioBusquedaTerceros(session().company(), variante_.consulta).sentencia_inicial().sql);
    services().protect([this] { CTerceros->open(); }, PTerceros);
    // Cascaded placement relative to the other windows; Select only makes sense when someone is
    // waiting for a pick.
    placeCascaded(3, 2);
    SBSelec->setVisible(!mantenimiento_);
    std::vector<GridColumn> columnas = DBGridEh1->columns();
    // The Activo column is shown only in maintenance mode. Both variants define TERC_ESTADO, so
    // columnOf finds it.
    columnas[size_t(DBGridEh1->columnOf(QStringLiteral("TERC_ESTADO")))].visible = mantenimiento_;
    DBGridEh1->setColumns(std::move(columnas));
}

Tftercerostm::~Tftercerostm() = default;

bool Tftercerostm::eventFilter(QObject* watched, QEvent* event) {
    // Enter searches from the search box and picks the row anywhere else,
    // except while the filter row shows: then it stays the filter row's.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* w = qobject_cast<QWidget*>(watched);
        // Enter with Shift, Ctrl or Alt, or coming from a disabled widget or from outside this
        // screen, goes on to ScreenBase untouched.
        if (enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && w &&
            (w == this || isAncestorOf(w)) && w->isEnabled()) {
            if (w == EBuscar) {
                sbBuscarClick();
                return true;
            }
            if (DBGridEh1->isFilterRowVisible())
                return QWidget::eventFilter(watched, event);
            SBSelecClick();
            return true;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

// An empty result means there is no row to act on. SBModificarClick passes it on as is,
// SBBorrarClick stops, and SBSelecClick hands it back empty.
QString Tftercerostm::nit_actual() const {
    if (!CTerceros->active() || CTerceros->isEmpty())
        return {};
    return CTerceros->text(QStringLiteral("TERC_NIT"));
}

// Closing and reopening runs the data set's current statement and parameters again, whichever
// search set them.
void Tftercerostm::releer() {
    services().protect(
        [this] {
            CTerceros->close();
            CTerceros->open();
        },
        PTerceros);
}

void Tftercerostm::FormActivate() {
    // third parties created, changed or deleted in other windows show up
    releer();
    DBGridEh1->setFocus();
    const int id = DBGridEh1->columnOf(variante_.columnaActiva);
    const int row = CTerceros->recNo();
    // recNo() can be -1, the active column can be missing, and the model can have fewer rows after
    // rereading; in each of these cases the current cell is left alone. NoUpdate moves the current
    // cell without changing the selection.
    if (row >= 0 && id >= 0 && DBGridEh1->gridModel() && row < DBGridEh1->gridModel()->rowCount())
        DBGridEh1->selectionModel()->setCurrentIndex(DBGridEh1->gridModel()->index(row, id),
                                                     QItemSelectionModel::NoUpdate);
}

void Tftercerostm::sbBuscarClick() {
    // checkedId() is -1 when no option is checked, and std::max turns that into 0, the first
    // option.
    const CriteriosTerceros criterios{Columna(std::max(0, RGBuscar->checkedId())), EBuscar->text(),
                                      CkDesorden->isChecked()};
    // The previous statement and parameters are saved so that a failed search can bring the list
    // back.
    const QString anterior = CTerceros->commandText();
    const ParamList anteriores = CTerceros->params();
    const bool ok = services().protect(
        [&] {
            const SentenciaTerceros s =
                ServicioBusquedaTerceros(session().company(), variante_.consulta).sentencia_lista(criterios);
            CTerceros->close();
            CTerceros->setCommandText(s.sql);
            CTerceros->params() = s.parametros;
            CTerceros->open();
        },
        PTerceros);
    // When the search fails, the old statement and parameters are put back and reopened, so the
    // list shows what it showed before.
    if (!ok) {
        // the list stays as it was
        CTerceros->setCommandText(anterior);
        CTerceros->params() = anteriores;
        releer();
    }
}

void Tftercerostm::SBNuevoClick() {
    bool permitido = false;
    // The access check itself runs under protect(). If it throws, protect() returns false and the
    // screen shows nothing more.
    if (!services().protect([&] { permitido = services().valide_acceso(session().modulo, 10); }))
        return;
    if (!permitido) {
        UserDialogs::current().information(kAccesoNuevo);
        return;
    }
    // The variant's new-entry screen opens owned by this screen, with no payload; the list picks
    // up the new row through releer() on the next activation.
    pantallas::abrir(variante_.pantallaNueva, this);
}

void Tftercerostm::SBModificarClick() { pantallas::abrir(variante_.pantallaModificar, this, nit_actual()); }

// Unlike New, a refused delete permission shows its message and then closes the whole search
// screen.
void Tftercerostm::SBBorrarClick() {
    bool permitido = false;
    if (!services().protect([&] { permitido = services().valide_acceso(session().modulo, 12); }))
        return;
    if (!permitido) {
        UserDialogs::current().information(kAccesoBorrar);
        closeScreen();
        return;
    }
    const QString nit = nit_actual();
    if (nit.isEmpty())
        return;
    // Nothing is deleted without the user's explicit confirmation naming the identification.
    if (!UserDialogs::current().confirm(QStringLiteral("Desea borrar definitivamente el tercero con NIT ") +
                                        nit + QStringLiteral(" ?")))
        return;
    const bool borrado =
        services().protect([&] { ServicioTerceros(session().company()).borrar(nit); }, PTerceros);
    if (borrado)
        releer(); // a refused delete leaves the list as it was
}

void Tftercerostm::SBSelecClick() {
    // The opener reads nit_pendiente when it becomes active again. An empty value means nothing
    // was picked.
    handOver().nit_pendiente = nit_actual();
    closeScreen();
}

void Tftercerostm::SBSalirClick() { closeScreen(); }

// --- the general third party search

Tftercerostm::Variante Tfterceros::variante_general() {
    // Three options give Columna ids 0 to 2. Rows are positioned by name (TERC_NOM) on activation,
    // and the general entry screens are opened.
    return {QStringLiteral("Fterceros"),
            ServicioBusquedaTerceros::general(),
            {QStringLiteral("&NIT"), QStringLiteral("No&mbre"), QStringLiteral("Con&tacto")},
            {
                GridColumn::text(QStringLiteral("TERC_NIT"), QStringLiteral("NIT"), 70),
                GridColumn::text(QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 100),
                GridColumn::text(QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto"), 100),
                GridColumn::text(QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad")),
                GridColumn::text(QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos")),
                GridColumn::check(QStringLiteral("TERC_CLIE"), QStringLiteral("Cli"), 30),
                GridColumn::check(QStringLiteral("TERC_PROV"), QStringLiteral("Prv"), 30),
                GridColumn::check(QStringLiteral("TERC_EMPL"), QStringLiteral("Emp"), 30),
                GridColumn::check(QStringLiteral("TERC_ESTADO"), QStringLiteral("Activo"), 35),
            },
            QStringLiteral("TERC_NOM"),
            QStringLiteral("Fnvotercero"),
            QStringLiteral("Fmodtercero")};
}

Tfterceros::Tfterceros(Origen owner, Modo modo) : Tftercerostm(owner, variante_general(), modo) {}

Tfterceros::~Tfterceros() = default;
