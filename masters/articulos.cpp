/*
 * Lists inventory articles: a search bar over a grid of code, description and unit, a record
 * navigator and command buttons. A search rebuilds the data set's statement through
 * Tfdmcnt::sentencia_articulos and reopens it, while a refresh reopens it and returns to the
 * article that was current. New and modify open other screens by name through pantallas. Delete
 * asks first and calls Tfdmcnt::borrar_articulo. Selecting emits articulo_elegido with the code
 * and closes. Every data step runs inside services().protect, so errors are reported rather than
 * thrown out of the handlers.
 */
#include "masters/articulos.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "masters/seleccion.h"
#include "ui/DataGrid.h"
#include "ui/FormLayout.h"
#include "ui/GridFilterSwitch.h"
#include "ui/GridServices.h"
#include "ui/GridSettings.h"
#include "ui/Pantallas.h"
#include "ui/RecordNavigator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

Tfarticulos::Tfarticulos(Origen owner) : ScreenBase(owner) {
    setObjectName(QStringLiteral("Farticulos"));
    setWindowTitle(QStringLiteral("Artículos del inventario"));
    // The data set must exist before buildLayout, because the grid and the navigator are given it
    // there.
    CArticulos = makeDataSet(QStringLiteral("Articulos"), Tfdmcnt::de(session()).QArticulos);
    buildLayout();
    wireSignals();
    ready();
    openData();
}

void Tfarticulos::buildLayout() {
    auto* main = new QVBoxLayout(this);
    const form::SearchBar barra =
        form::searchBar(this, {QStringLiteral("Buscar por: "),
                               {QStringLiteral("Códig&o"), QStringLiteral("Descri&pción")},
                               Codigo,
                               2,
                               QStringLiteral("Buscar:"),
                               QStringLiteral("Buscar e&n cualquier orden"),
                               QStringLiteral("CkOrden")});
    RGBuscar = barra.choices;
    EBuscar = barra.edit;
    SpeedButton1 = barra.button;
    CkOrden = barra.anywhere;
    QGridLayout* texto = barra.text;
    main->addLayout(barra.layout);

    // --- the list
    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        GridColumn::text(QStringLiteral("ARTI_COD"), QStringLiteral("Código"), 80),
        GridColumn::text(QStringLiteral("ARTI_DES"), QStringLiteral("Descripción"), 250),
        GridColumn::text(QStringLiteral("ARTI_UNIDAD"), QStringLiteral("Unidad"), 80),
    });
    DBGridEh1->setDataSet(CArticulos);
    DBGridEh1->setFitColumnsToWidth(true);
    DBGridEh1->setHighlightCurrentRow(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    DBGridEh1->setLocalFiltering(true);
    servicios = new GridServices(this, GridSettings{.exportFileName = QStringLiteral("Articulos"),
                                                    .printTitle = QStringLiteral("Articulos por Inventario"),
                                                    .filterSwitch = QStringLiteral("Habilitar filtros")});
    servicios->attach(DBGridEh1);
    // The filter switch comes from the grid services and sits in the search bar's text grid at row
    // 1, column 2.
    CkFiltros = servicios->filterSwitch(DBGridEh1);
    CkFiltros->setObjectName(QStringLiteral("CkFiltros"));
    texto->addWidget(CkFiltros, 1, 2);
    main->addWidget(DBGridEh1, 1);

    auto* pie = new QHBoxLayout;
    navegador = new RecordNavigator(CArticulos, DBGridEh1, RecordNavigator::Moves);
    SBRefrescar = form::smallButton(QStringLiteral("Refrescar"), QStringLiteral("Refrescar"));
    SBRefrescar->setAccessibleName(QStringLiteral("Refrescar"));
    pie->addWidget(navegador);
    pie->addWidget(SBRefrescar);
    pie->addStretch();
    main->addLayout(pie);
    SBNuevo = form::command(QStringLiteral("F5:&Nuevo"));
    SBModificar = form::command(QStringLiteral("F4:&Modificar"));
    SBBorrar = form::command(QStringLiteral("F3:&Eliminar"));
    SBSaldos = form::command(QStringLiteral("F8: Saldos"));
    SBSelec = form::command(QStringLiteral("Enter:Selecciona"));
    main->addLayout(form::commands({SBNuevo, SBModificar, SBBorrar, SBSaldos, SBSelec}));
}

void Tfarticulos::wireSignals() {
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SBRefrescar, &QToolButton::clicked, this, [this] { releer(); });
    connect(SBNuevo, &QPushButton::clicked, this, [this] { SBNuevoClick(); });
    connect(SBModificar, &QPushButton::clicked, this, [this] { SBModificarClick(); });
    connect(SBBorrar, &QPushButton::clicked, this, [this] { SBBorrarClick(); });
    connect(SBSelec, &QPushButton::clicked, this, [this] { SBSelecClick(); });
    // A double-click on a row selects it, as Enter does; an invalid index is ignored.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            SBSelecClick();
    });
    // "F8: Saldos" has no action in this program: neither the button nor F8 does anything.
    onKey(Qt::Key_F3, [this] { SBBorrarClick(); });
    onKey(Qt::Key_F4, [this] { SBModificarClick(); });
    onKey(Qt::Key_F5, [this] { SBNuevoClick(); });
    onKey(Qt::Key_Escape, [this] { closeScreen(); });
    onKey(
        Qt::Key_F12, [this] { EBuscar->setFocus(); }, Qt::ShiftModifier);
}

void Tfarticulos::openData() {
    DBGridEh1->setSearchDelay(session().duracion_busqueda);
    // Starts from the unfiltered statement; each search replaces it.
    CArticulos->setCommandText(Tfdmcnt::kArticulos);
    services().protect([this] { CArticulos->open(); }, CArticulos->provider());
    placeCentered(512, 304);
}

Tfarticulos::~Tfarticulos() = default;

QString Tfarticulos::codigo_actual() const {
    // An empty string means there is no current article, and every caller returns early on it.
    if (!CArticulos->active() || CArticulos->isEmpty() || CArticulos->recNo() < 0)
        return {};
    return CArticulos->text(QStringLiteral("ARTI_COD"));
}

void Tfarticulos::releer() {
    // Read before the close, which loses the current row.
    const QString actual = codigo_actual();
    services().protect(
        [&] {
            CArticulos->close();
            CArticulos->open();
            if (!actual.isEmpty()) {
                // All rows are loaded before locate so the remembered code can be found beyond the
                // first packet. When no article was current, the set is left as opened.
                CArticulos->fetchAll();
                CArticulos->locate({QStringLiteral("ARTI_COD")}, {Value(actual)});
            }
        },
        CArticulos->provider());
}

void Tfarticulos::FormActivate() {
    // articles created, changed or deleted in other windows show up
    releer();
    DBGridEh1->setFocus();
}

bool Tfarticulos::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the filter row applies the filter; anywhere else it selects.
    if (es_enter_de_seleccion(this, watched, event)) {
        auto* w = qobject_cast<QWidget*>(watched);
        // An edit inside the grid, other than the grid itself, is its filter-row editor, and Enter
        // there is passed on so the filter applies.
        const bool filtro = w && w != DBGridEh1 && DBGridEh1->isAncestorOf(w) && qobject_cast<QLineEdit*>(w);
        if (!filtro) {
            SBSelecClick();
            // Returning true consumes the Enter so that nothing else handles it.
            return true;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

void Tfarticulos::SpeedButton1Click() {
    // Any checked id other than Descripcion, including none checked, searches by code.
    const auto c = Columna(RGBuscar->checkedId() == Descripcion ? Descripcion : Codigo);
    const QString t = EBuscar->text();
    const bool cualquier = CkOrden->isChecked();
    services().protect(
        [&] {
            CArticulos->close();
            CArticulos->setCommandText(
                Tfdmcnt::sentencia_articulos(Tfdmcnt::Columna(c), !t.isEmpty(), cualquier));
            // Old parameters are cleared. TEXTO is bound only when there is text, matching the
            // statement built with !t.isEmpty(). For example, empty text with "anywhere" checked
            // gives a statement with no text filter and no parameter.
            CArticulos->params().clear();
            if (!t.isEmpty())
                CArticulos->setParam(QStringLiteral("TEXTO"), Value(Tfdmcnt::texto_busqueda(t, cualquier)));
            CArticulos->open();
        },
        CArticulos->provider());
}

void Tfarticulos::SBNuevoClick() {
    services().protect([this] { pantallas::abrir(QStringLiteral("Fnvoarticulo"), this); });
}

void Tfarticulos::SBModificarClick() {
    const QString codigo = codigo_actual();
    if (codigo.isEmpty())
        return;
    // The current code is handed to the modify screen as its argument.
    services().protect([&] { pantallas::abrir(QStringLiteral("Fedtarticulo"), this, codigo); });
}

void Tfarticulos::SBBorrarClick() {
    const QString codigo = codigo_actual();
    if (codigo.isEmpty())
        return;
    if (!UserDialogs::current().confirm(QStringLiteral("Desea borrar definitivamente el artículo ") + codigo +
                                        QStringLiteral(" ?")))
        return;
    // The list is reread only when the delete finished without error.
    if (services().protect([&] { Tfdmcnt::de(session()).borrar_articulo(codigo); }))
        releer();
}

void Tfarticulos::SBSelecClick() {
    const QString codigo = codigo_actual();
    if (codigo.isEmpty())
        return;
    // Emitted before closing, so receivers get the code while the screen still exists.
    emit articulo_elegido(codigo);
    closeScreen();
}
