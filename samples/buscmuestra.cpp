/*
 * Builds the sample search screen and drives its single list. The constructor makes the dataset
 * over the clinical module's QMuestras statement, lays out the criteria, grid and navigator, wires
 * keys and buttons, and opens the first list ordered by sample number. Every search and every
 * title click goes through abrir_lista. It composes the statement from the radio buttons, the text
 * and the position option, marks the sorted column, and reopens the dataset under the screen's
 * error protection. Printing opens the label print screen for the current row's sample number.
 */
#include "samples/buscmuestra.h"

#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "samples/dmips.h"
#include "ui/DataGrid.h"
#include "ui/FormLayout.h"
#include "ui/GridFilterSwitch.h"
#include "ui/GridServices.h"
#include "ui/GridSettings.h"
#include "ui/Pantallas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

Tfbuscmuestra::Tfbuscmuestra(Origen owner) : ScreenBase(owner), busqueda_(services()) {
    setObjectName(QStringLiteral("Fbuscmuestra"));
    setWindowTitle(QStringLiteral("Búsqueda de muestras"));
    // The dataset has to exist before buildLayout, because buildGrid binds the grid to it.
    CMuestras = makeDataSet(QStringLiteral("Muestras"), TFdmips::de(session()).QMuestras);
    buildLayout();
    wireSignals();
    ready();
    // openData needs the grid built by buildLayout; it opens the first list ordered by toma_id.
    openData();
}

void Tfbuscmuestra::buildLayout() {
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The filter switch only exists once buildGrid has run, so the criteria grid is kept and that
    // cell is filled afterwards.
    QGridLayout* criteria = buildCriteria(top);
    main->addLayout(top);
    buildGrid();
    criteria->addWidget(ckfiltro, 1, 2);
    main->addWidget(DBGrid, 1);
    main->addLayout(buildNavigator());
}

// The top panel: what to search by, the text and its options; returns the
// grid of the text, where the filter switch goes once the list has it.
QGridLayout* Tfbuscmuestra::buildCriteria(QHBoxLayout* top) {
    RGBuscar = new QGroupBox(QStringLiteral("Buscar por "));
    auto* choices = new QGridLayout(RGBuscar);
    RBNumero = new QRadioButton(QStringLiteral("&Número"));
    RBFecha = new QRadioButton(QStringLiteral("&Fecha"));
    RBPaciente = new QRadioButton(QStringLiteral("&Paciente"));
    // Patient name is the starting search column; columna_busqueda falls through to toma_nom for
    // it.
    RBPaciente->setChecked(true);
    // two columns, filled top to bottom
    choices->addWidget(RBNumero, 0, 0);
    choices->addWidget(RBFecha, 1, 0);
    choices->addWidget(RBPaciente, 0, 1);
    top->addWidget(RGBuscar);

    auto* criteria = new QGridLayout;
    TxBuscar = form::line(QStringLiteral("TxBuscar"));
    TxBuscar->setMinimumWidth(220);
    ckPosicion = new QCheckBox(QStringLiteral("Buscar e&n cualquier posición"));
    ckPosicion->setChecked(true);
    SBBuscar = new QPushButton(QStringLiteral("&Buscar"));
    SBBuscar->setToolTip(QStringLiteral("Iniciar búsqueda"));
    form::field(criteria, 0, 0, QStringLiteral("Texto a buscar:"), TxBuscar);
    criteria->addWidget(SBBuscar, 0, 2);
    criteria->addWidget(ckPosicion, 1, 1);
    top->addLayout(criteria);
    top->addStretch();
    return criteria;
}

// The list, its columns and its services.
void Tfbuscmuestra::buildGrid() {
    DBGrid = new DataGrid;
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(CMuestras);
    // a date or a seven-digit number is never cut short, whatever the font
    const int fecha = DBGrid->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 10;
    const int numero = DBGrid->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 10;
    // These field names are what DBGridTitleClick passes on as the new order, and what abrir_lista
    // looks up with columnOf.
    DBGrid->setColumns({GridColumn::text(QStringLiteral("TOMA_ID"), QStringLiteral("#"), 35, numero),
                        GridColumn::text(QStringLiteral("TOMA_FECHA"), QStringLiteral("Fecha"), 70, fecha),
                        GridColumn::text(QStringLiteral("TOMA_NIT"), QStringLiteral("C.C."), 90),
                        GridColumn::text(QStringLiteral("TOMA_IDHIS"), QStringLiteral("ID"), 80),
                        GridColumn::text(QStringLiteral("TOMA_NOM"), QStringLiteral("Nombre"), 250),
                        GridColumn::text(QStringLiteral("TIEX_NOM"), QStringLiteral("Exámen"), 150),
                        GridColumn::text(QStringLiteral("IMPRESIONES"), QStringLiteral("Impresiones"), 70)});
    // Index 5 is the TIEX_NOM column, the sixth one above.
    DBGrid->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch); // the exam takes the rest
    // Title clicks are only reported, not sorted in the grid: the screen reorders by querying
    // again.
    DBGrid->setTitleClicks(DataGrid::TitleClicks::Notify);
    DBGrid->setLocalFiltering(true);
    servicios = new GridServices(this, GridSettings{.exportFileName = QStringLiteral("Muestras"),
                                                    .printTitle = QStringLiteral("Registro de Tercero"),
                                                    .filterSwitch = QStringLiteral("Habilitar filtros"),
                                                    .copyAndSelectAll = false});
    servicios->attach(DBGrid);
    // The switch is read from the services only after attach has tied them to the grid.
    ckfiltro = servicios->filterSwitch(DBGrid);
}

// Navigator and buttons.
QHBoxLayout* Tfbuscmuestra::buildNavigator() {
    auto* bottom = new QHBoxLayout;
    // Each button is added to the bottom row in call order, so the four arrows appear left to
    // right before the commands.
    auto navButton = [&](const QString& text, const QString& tip) {
        QToolButton* b = form::smallButton(tip, text);
        b->setAutoRaise(true);
        bottom->addWidget(b);
        return b;
    };
    NavPrimero = navButton(QStringLiteral("|◀"), QStringLiteral("Primero"));
    NavAnterior = navButton(QStringLiteral("◀"), QStringLiteral("Anterior"));
    NavSiguiente = navButton(QStringLiteral("▶"), QStringLiteral("Siguiente"));
    NavUltimo = navButton(QStringLiteral("▶|"), QStringLiteral("Último"));
    SBImprimir = form::command(QStringLiteral("F2: Imprimir"));
    SBSalir = form::command(QStringLiteral("Esc: Salir"));
    bottom->addLayout(form::commands({SBImprimir, SBSalir}), 1);
    return bottom;
}

void Tfbuscmuestra::wireSignals() {
    onKey(Qt::Key_F2, [this] { SBImprimirClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
    // Shift+F12 goes to the search text whatever else is held with Shift
    const auto alBuscar = [this] {
        TxBuscar->setFocus();
        TxBuscar->selectAll();
    };
    // All four combinations that include Shift get the same handler, so Ctrl or Alt held as well
    // does not block it.
    for (Qt::KeyboardModifiers m :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier,
          Qt::ShiftModifier | Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier})
        onKey(Qt::Key_F12, alBuscar, m);
    // Enter in the search text runs the search
    keepEnter(TxBuscar);
    connect(TxBuscar, &QLineEdit::returnPressed, this, [this] { SBBuscarClick(); });
    connect(SBBuscar, &QPushButton::clicked, this, [this] { SBBuscarClick(); });
    connect(SBImprimir, &QPushButton::clicked, this, [this] { SBImprimirClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { SBSalirClick(); });
    // The modifiers held during the click are ignored; only the column index matters.
    connect(DBGrid, &DataGrid::titleClicked, this,
            [this](int column, Qt::KeyboardModifiers) { DBGridTitleClick(column); });
    // A double click on any cell prints the current row, just as F2 does.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { SBImprimirClick(); });
    // Each button passes the dataset step to navegar, which runs it only on an open list.
    connect(NavPrimero, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::first); });
    connect(NavAnterior, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::prior); });
    connect(NavSiguiente, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::next); });
    connect(NavUltimo, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::last); });
}

void Tfbuscmuestra::openData() {
    // Typing in the grid waits for the session's search delay before searching.
    DBGrid->setSearchDelay(session().duracion_busqueda);
    resize(820, 480);
    placeCascaded(8, 6);
    abrir_lista(QStringLiteral("toma_id"));
    DBGrid->setFocus(); // typing searches the list; Shift+F12 goes to the search text
}

Tfbuscmuestra::~Tfbuscmuestra() = default;

// Número searches toma_nit, Fecha searches toma_fecha, and anything else, Paciente included,
// searches toma_nom.
QString Tfbuscmuestra::columna_busqueda() const {
    if (RBNumero->isChecked())
        return QStringLiteral("toma_nit");
    if (RBFecha->isChecked())
        return QStringLiteral("toma_fecha");
    return QStringLiteral("toma_nom");
}

CriteriosMuestras Tfbuscmuestra::criterios(const QString& orden) const {
    // The order here is column, text, any-position flag, then the ordering, as CriteriosMuestras
    // takes them.
    return {columna_busqueda(), TxBuscar->text(), ckPosicion->isChecked(), orden};
}

void Tfbuscmuestra::compone_query(const QString& orden) { query_ = busqueda_.sentencia(criterios(orden)); }

void Tfbuscmuestra::abrir_lista(const QString& orden) {
    compone_query(orden);
    // the title shows the order the rows come in
    const int column = DBGrid->columnOf(orden.isEmpty() ? columna_busqueda() : orden);
    DBGrid->setSortKeys(column >= 0 ? std::vector<GridHeader::SortKey>{{column, true}}
                                    : std::vector<GridHeader::SortKey>{});
    // The dataset is opened inside protect, so a failing statement goes to the screen's error
    // handling rather than out of the click.
    services().protect([this] { ServicioBusquedaMuestras::abrir(*CMuestras, query_); });
}

void Tfbuscmuestra::SBBuscarClick() { abrir_lista(QString()); }

void Tfbuscmuestra::DBGridTitleClick(int column) {
    // Indexes outside the column list, such as -1, are ignored.
    if (column < 0 || column >= int(DBGrid->columns().size()))
        return;
    abrir_lista(DBGrid->columns()[size_t(column)].field);
}

void Tfbuscmuestra::navegar(void (ClientDataSet::*paso)()) {
    if (!CMuestras->active())
        return;
    // The pointer-to-member call applies first, prior, next or last to the list.
    services().protect([&] { (CMuestras->*paso)(); });
}

void Tfbuscmuestra::SBImprimirClick() {
    if (!CMuestras->active() || CMuestras->isEmpty())
        return;
    // toInt gives 0 for a missing or non-numeric value, and the next check rejects that along with
    // negative numbers.
    const qint64 id = CMuestras->value(QStringLiteral("TOMA_ID")).toInt();
    if (id <= 0)
        return;
    // The print screen is opened by its registered name, with the sample number as its argument.
    pantallas::abrir(QStringLiteral("Fimprmuestra"), this, id);
}

void Tfbuscmuestra::SBSalirClick() { closeScreen(); }
