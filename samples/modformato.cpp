/*
 * Edits one label format as a nested set: the header row in CFormatos, with its data elements and
 * fixed lines as two detail sets linked on TIDO_COD and PREF_PRE. The constructor builds the sets,
 * the widgets and the signals, then opens the data: it finds the requested row, keeps it in edit
 * mode for the whole session, reads the element counters, fills the combos, binds the header
 * editors and ties the live label to every change signal. New element rows take running item
 * numbers from those counters. F2, F5 and F8 all store through enviar_cambios, which writes
 * pending typed text, posts the details and applies the whole set in one unit of work; closing any
 * other way cancels pending updates.
 */
#include "samples/modformato.h"

#include "common/SqlText.h"
#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/UnitOfWork.h"
#include "data/UserError.h"
#include "data/dm.h"
#include "print/InstalledPrinters.h"
#include "samples/FormatoRotulo.h"
#include "samples/RotuloMuestra.h"
#include "samples/ServicioFormato.h"
#include "samples/ServicioFormatosRotulo.h"
#include "samples/VistaRotulo.h"
#include "samples/dmips.h"
#include "ui/DataGrid.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"
#include "ui/GridFilterSwitch.h"
#include "ui/GridServices.h"
#include "ui/GridSettings.h"
#include "ui/Pantallas.h"
#include "ui/RecordNavigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {
// The same two field names on both sides: a detail row belongs to the format whose TIDO_COD and
// PREF_PRE it carries.
const QStringList kEnlace{QStringLiteral("TIDO_COD"), QStringLiteral("PREF_PRE")};

// True while the set holds an unposted record; decides whether post() must run or edit() is still
// needed.
bool editando(const ClientDataSet* ds) {
    return ds->state() == ClientDataSet::State::Edit || ds->state() == ClientDataSet::State::Insert;
}

// A combo's item for a stored value the list does not offer, so the value
// still shows and is kept.
void conservar(QComboBox* combo, const QString& valor) {
    // The empty value is skipped because both combos already start with an empty item. Example: a
    // stored printer that is no longer installed is appended with that name as both text and data.
    if (!valor.isEmpty() && combo->findData(valor) < 0)
        combo->addItem(valor, valor);
}
} // namespace

// The data sets are made before buildLayout because the grids bind to them there, and openData
// runs last, after ready().
Tfmodformato::Tfmodformato(Origen owner, const FormatoElegido& formato)
    : ScreenBase(owner), formato_(formato) {
    setObjectName(QStringLiteral("Fmodformato"));
    setWindowTitle(QStringLiteral("Definición de formato del rótulo"));

    // --- the nested set: the format headers, each with its two element sets
    const ServicioFormatosRotulo formatos(session().company());
    // The element queries are owned by the screen through unique_ptr; the detail sets below read
    // from them.
    TFormato_datos_ = formatos.datos_formatos();
    TFormato_lineas_ = formatos.lineas_formatos();
    CFormatos = makeDataSet(QStringLiteral("Formatos"), services().Tformatos);
    CFormato_datos = makeDataSet(QStringLiteral("Formato_datos"), *TFormato_datos_);
    // Data rows are ordered by DAFO_DATO and line rows by FOLI_CADENA; prepareGrid turns off title
    // clicks, so these orders stay.
    CFormato_datos->setIndexFieldNames(QStringLiteral("DAFO_DATO"));
    CFormato_lineas = makeDataSet(QStringLiteral("Formato_lineas"), *TFormato_lineas_);
    CFormato_lineas->setIndexFieldNames(QStringLiteral("FOLI_CADENA"));
    // Two details on one master: moving CFormatos changes the rows both grids show.
    CFormatos->addDetail(CFormato_datos, kEnlace, kEnlace);
    CFormatos->addDetail(CFormato_lineas, kEnlace, kEnlace);
    CTipodoc = makeDataSet(QStringLiteral("Tipodoc"), services().TTipodoc);

    buildLayout();
    wireSignals();
    ready();
    openData();
}

void Tfmodformato::buildLayout() {
    auto* main = new QVBoxLayout(this);
    main->addLayout(buildHeader());
    // the fonts the lists offer
    fuentes_ = QFontDatabase::families();
    // Created before the group builders: prepareGrid attaches each grid to it, and each filter
    // switch comes from it.
    servicios = new GridServices(this, GridSettings{.exportFileName = QStringLiteral("Modformato"),
                                                    .fileTypes = GridSettings::FileTypes::English,
                                                    .printTitle = QStringLiteral("Modificar Formatos"),
                                                    .filterSwitch = QStringLiteral("Filtrar"),
                                                    .selectedCellColouring = false});
    // the grids on the left, the live label on the right
    auto* izquierda = new QWidget;
    auto* il = new QVBoxLayout(izquierda);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(buildDataGroup(), 3);
    il->addWidget(buildLinesGroup(), 2);
    auto* grupoVista = new QGroupBox(QStringLiteral("Rótulo"));
    auto* vl = new QVBoxLayout(grupoVista);
    // The live label; abrir_formato later gives it its source and the signals that redraw it.
    Vista = new VistaRotulo;
    vl->addWidget(Vista);
    auto* division = new QSplitter(Qt::Horizontal);
    division->addWidget(izquierda);
    division->addWidget(grupoVista);
    // Grids and label share the width 3:2, and neither side can be collapsed to nothing.
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    division->setChildrenCollapsible(false);
    main->addWidget(division, 1);

    SBGrabar = form::command(QStringLiteral("F2: Grabar"));
    SBMover = form::command(QStringLiteral("F5: Mover"));
    SBVista = form::command(QStringLiteral("F8: Vista previa"));
    SBCancelar = form::command(QStringLiteral("Esc: Cancelar"));
    main->addLayout(form::commands({SBGrabar, SBMover, SBVista, SBCancelar}));
}

QGridLayout* Tfmodformato::buildHeader() {
    auto* cabecera = new QGridLayout;
    EDocumento = form::line(QStringLiteral("EDocumento"), true);
    DBEditPrefijo = form::line(QStringLiteral("DBEditPrefijo"), true);
    DBImpresora = form::selector(QStringLiteral("DBImpresora"), 16);
    DBFont = form::selector(QStringLiteral("DBFont"), 16);
    DBEditFsize = form::line(QStringLiteral("DBEditFsize"));
    DBEditNroitems = form::line(QStringLiteral("DBEditNroitems"));
    DBEditEntrelinea = form::line(QStringLiteral("DBEditEntrelinea"));
    // A plain check box has no Enter handling of its own; eventFilter moves focus on from it.
    DBCheckPaginas = new QCheckBox(QStringLiteral("Permitir varias páginas"));
    DBCheckPaginas->setObjectName(QStringLiteral("DBCheckPaginas"));
    DBEditPapelan = form::line(QStringLiteral("DBEditPapelan"));
    DBEditPapelal = form::line(QStringLiteral("DBEditPapelal"));
    form::field(cabecera, 0, 0, QStringLiteral("Documento:"), EDocumento);
    form::field(cabecera, 0, 2, QStringLiteral("Prefijo:"), DBEditPrefijo);
    form::field(cabecera, 0, 4, QStringLiteral("Impresora:"), DBImpresora);
    form::field(cabecera, 1, 0, QStringLiteral("Tipo de letra:"), DBFont);
    form::field(cabecera, 1, 2, QStringLiteral("Separación vertical:"), DBEditFsize);
    form::field(cabecera, 1, 4, QStringLiteral("Número de repeticiones items:"), DBEditNroitems);
    form::field(cabecera, 2, 0, QStringLiteral("Separación horizontal:"), DBEditEntrelinea);
    // Sits in the editor column of its own row, under "Separación horizontal".
    cabecera->addWidget(DBCheckPaginas, 3, 1);
    form::field(cabecera, 2, 2, QStringLiteral("Ancho papel:"), DBEditPapelan);
    form::field(cabecera, 2, 4, QStringLiteral("Alto papel:"), DBEditPapelal);
    EDocumento->setMinimumWidth(200);
    for (QLineEdit* e :
         {DBEditPrefijo, DBEditFsize, DBEditNroitems, DBEditEntrelinea, DBEditPapelan, DBEditPapelal})
        e->setFixedWidth(80);
    // Column 6 takes the spare width, so the fixed-width editors stay packed to the left.
    cabecera->setColumnStretch(6, 1);
    // Follows the header's visual order; focusNextChild from DBCheckPaginas in eventFilter goes to
    // DBEditPapelal by this order.
    form::tabOrder({EDocumento, DBEditPrefijo, DBImpresora, DBFont, DBEditFsize, DBEditNroitems,
                    DBEditEntrelinea, DBCheckPaginas, DBEditPapelan, DBEditPapelal});
    return cabecera;
}

void Tfmodformato::prepareGrid(DataGrid* grid) {
    // Together with setEnterMovesToNextCell, this lets eventFilter's re-sent Return move to the
    // next cell after storing one.
    grid->setEditable(true);
    grid->setEnterMovesToNextCell(true);
    grid->setAlternateRows(false);
    grid->setHighlightCurrentRow(true);
    grid->setLocalFiltering(true);
    grid->setTitleClicks(DataGrid::TitleClicks::None); // each grid keeps its own order
    servicios->attach(grid);
}

QGroupBox* Tfmodformato::buildDataGroup() {
    GBDatos = new QGroupBox(QStringLiteral("Datos a imprimir"));
    auto* datos = new QVBoxLayout(GBDatos);
    DBGridDatos = new DataGrid;
    DBGridDatos->setObjectName(QStringLiteral("DBGridDatos"));
    DBGridDatos->setDataSet(CFormato_datos);
    // "Dato" suggests the names RotuloMuestra offers; "Font" picks from the installed families;
    // the check columns hold the element's flags.
    DBGridDatos->setColumns(
        {GridColumn::suggest(QStringLiteral("DAFO_DATO"), QStringLiteral("Dato"),
                             RotuloMuestra::nombres_datos(), 130),
         GridColumn::check(QStringLiteral("DAFO_IMPRIME"), QStringLiteral("Imprimir"), 55),
         GridColumn::text(QStringLiteral("DAFO_POSX"), QStringLiteral("Pos. X"), 50),
         GridColumn::text(QStringLiteral("DAFO_POSY"), QStringLiteral("Pos Y"), 50),
         GridColumn::text(QStringLiteral("DAFO_INI"), QStringLiteral("Inicio"), 45),
         GridColumn::text(QStringLiteral("DAFO_LONG"), QStringLiteral("Longitud"), 55),
         GridColumn::check(QStringLiteral("DAFO_REPITE"), QStringLiteral("Rep."), 40),
         GridColumn::text(QStringLiteral("DAFO_FORMATO"), QStringLiteral("Formato"), 70),
         GridColumn::pick(QStringLiteral("DAFO_FONT"), QStringLiteral("Font"), fuentes_, 120),
         GridColumn::text(QStringLiteral("DAFO_FSIZE"), QStringLiteral("Tamaño"), 50),
         GridColumn::check(QStringLiteral("DAFO_LIQUIDA"), QStringLiteral("Liq."), 40),
         GridColumn::check(QStringLiteral("DAFO_POSYVAR"), QStringLiteral("Y var"), 45)});
    prepareGrid(DBGridDatos);
    datos->addWidget(DBGridDatos, 1);
    // Made through construir_navegador so every navigator step first stores text still being
    // typed.
    NavDatos = construir_navegador(CFormato_datos, DBGridDatos);
    ckfildat = servicios->filterSwitch(DBGridDatos);
    ckfildat->setObjectName(QStringLiteral("ckfildat"));
    datos->addLayout(gridFooter(NavDatos, ckfildat));
    return GBDatos;
}

QHBoxLayout* Tfmodformato::gridFooter(RecordNavigator* navigator, QWidget* filterSwitch) {
    auto* pie = new QHBoxLayout;
    pie->addWidget(navigator);
    pie->addStretch();
    pie->addWidget(filterSwitch);
    return pie;
}

QGroupBox* Tfmodformato::buildLinesGroup() {
    // the fixed elements, with the picture panel over them
    GBLineas = new QGroupBox(QStringLiteral("Lineas y cuadros "));
    auto* lineas = new QVBoxLayout(GBLineas);
    // Two pages: the grid page at index 0, then the picture panel. ocultar_grafico returns by
    // index, so the grid page must stay first.
    PLineas = new QStackedWidget;
    auto* paginaGrid = new QWidget;
    auto* lg = new QVBoxLayout(paginaGrid);
    lg->setContentsMargins(0, 0, 0, 0);
    DBGridLineas = new DataGrid;
    DBGridLineas->setObjectName(QStringLiteral("DBGridLineas"));
    DBGridLineas->setDataSet(CFormato_lineas);
    // Four element kinds; only "G" rows open the picture panel on a double click, which stores its
    // bitmap in FOLI_IMAGEN.
    DBGridLineas->setColumns(
        {GridColumn::pick(
             QStringLiteral("FOLI_TIPO"), QStringLiteral("Tipo"),
             std::vector<std::pair<QString, QString>>{{QStringLiteral("T"), QStringLiteral("Texto")},
                                                      {QStringLiteral("L"), QStringLiteral("Linea")},
                                                      {QStringLiteral("C"), QStringLiteral("Cuadro")},
                                                      {QStringLiteral("G"), QStringLiteral("Grafico")}},
             70),
         GridColumn::text(QStringLiteral("FOLI_POSX"), QStringLiteral("Pos. X"), 50),
         GridColumn::text(QStringLiteral("FOLI_POSY"), QStringLiteral("Pos. Y"), 50),
         GridColumn::text(QStringLiteral("FOLI_X"), QStringLiteral("Long. X"), 55),
         GridColumn::text(QStringLiteral("FOLI_Y"), QStringLiteral("Long. Y"), 55),
         GridColumn::text(QStringLiteral("FOLI_CADENA"), QStringLiteral("Texto"), 150),
         GridColumn::pick(QStringLiteral("FOLI_FONT"), QStringLiteral("Font"), fuentes_, 120),
         GridColumn::text(QStringLiteral("FOLI_FSIZE"), QStringLiteral("Tamaño"), 50),
         GridColumn::check(QStringLiteral("FOLI_LIQUIDA"), QStringLiteral("Y var"), 45)});
    prepareGrid(DBGridLineas);
    lg->addWidget(DBGridLineas, 1);
    NavLineas = construir_navegador(CFormato_lineas, DBGridLineas);
    ckfiltex = servicios->filterSwitch(DBGridLineas);
    ckfiltex->setObjectName(QStringLiteral("ckfiltex"));
    lg->addLayout(gridFooter(NavLineas, ckfiltex));
    PLineas->addWidget(paginaGrid);

    PGrafico = new QGroupBox(QStringLiteral("Gráfico"));
    PGrafico->setObjectName(QStringLiteral("PGrafico"));
    auto* pg = new QVBoxLayout(PGrafico);
    DBImagen = new QLabel;
    DBImagen->setObjectName(QStringLiteral("DBImagen"));
    DBImagen->setAlignment(Qt::AlignCenter);
    DBImagen->setMinimumSize(120, 80);
    DBImagen->setFrameShape(QFrame::StyledPanel);
    // A left click on this label opens the bitmap file dialog, handled in eventFilter.
    DBImagen->setCursor(Qt::PointingHandCursor);
    DBImagen->setToolTip(QStringLiteral("Haga clic para cargar un mapa de bits"));
    pg->addWidget(DBImagen, 1);
    SBContinuar = new QPushButton(QStringLiteral("Continuar"));
    pg->addLayout(form::commands({SBContinuar}));
    PLineas->addWidget(PGrafico);
    lineas->addWidget(PLineas);
    return GBLineas;
}

void Tfmodformato::wireSignals() {
    // Each function key and its button go to the same handler, so both paths behave alike.
    onKey(Qt::Key_F2, [this] { SBGrabarClick(); });
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
    onKey(Qt::Key_F5, [this] { SBMoverClick(); });
    onKey(Qt::Key_F8, [this] { SBVistaClick(); });
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(SBMover, &QPushButton::clicked, this, [this] { SBMoverClick(); });
    connect(SBVista, &QPushButton::clicked, this, [this] { SBVistaClick(); });
    connect(SBContinuar, &QPushButton::clicked, this, [this] { ocultar_grafico(); });
    // New rows get their item numbers and default values the moment they are inserted.
    CFormato_datos->afterInsert = [this](ClientDataSet& ds) { CFormato_datosAfterInsert(ds); };
    CFormato_lineas->afterInsert = [this](ClientDataSet& ds) { CFormato_lineasAfterInsert(ds); };
}

void Tfmodformato::openData() {
    resize(1100, 720);
    placeCascaded(8, 6);
    // Both grids search with the session's delay.
    DBGridDatos->setSearchDelay(session().duracion_busqueda);
    DBGridLineas->setSearchDelay(session().duracion_busqueda);
    abrir_formato();
}

Tfmodformato::~Tfmodformato() = default;

RecordNavigator* Tfmodformato::construir_navegador(ClientDataSet* ds, DataGrid* grid) {
    auto* nav =
        new RecordNavigator(ds, grid, RecordNavigator::EditsAndCancel, RecordNavigator::NewRow::AtEnd);
    // Text still being typed in a cell or header editor reaches its record before the navigator
    // moves or acts.
    nav->beforeStep = [this] { terminar_edicion(); };
    return nav;
}

// ---------------------------------------------------------------- opening

void Tfmodformato::abrir_formato() {
    // When loading fails, the screen closes with abierto_ still false, so formato_abierto()
    // reports it and enviar_cambios refuses to send anything.
    const bool leido = services().protect([this] {
        // The document type list's query is set before the set is opened.
        CTipodoc->setCommandText(ServicioFormatosRotulo::tipos_documento_inventario());
        CTipodoc->open();
        CTipodoc->fetchAll();
        CFormatos->open();
        CFormatos->fetchAll();
    });
    if (!leido) {
        closeScreen();
        return;
    }
    // Two distinct messages: no format rows at all, versus rows present but none for the requested
    // type and prefix.
    if (CFormatos->isEmpty()) {
        UserDialogs::current().information(QStringLiteral("Error.No se encuentra el Formato solicitado"));
        closeScreen();
        return;
    }
    const int fila = fila_formato();
    if (fila < 0) {
        UserDialogs::current().information(QStringLiteral("Formato no encontrado."));
        closeScreen();
        return;
    }
    // The header goes into edit here and stays there; mostrar_documento and leer_consecutivos both
    // read the current row, so moveTo must come first.
    const bool listo = services().protect([&] {
        CFormatos->moveTo(fila);
        CFormatos->edit();
        mostrar_documento();
        leer_consecutivos();
    });
    if (!listo) {
        closeScreen();
        return;
    }
    // The combos are filled before binding, so the stored printer and font are already listed when
    // the binder shows them.
    llenar_listas();
    enlazar_cabecera();
    // Set only after every loading step succeeded.
    abierto_ = true;

    // the live label follows every change of the header and its elements
    Vista->poner_fuente(
        [this] { return FormatoRotulo::desde(*CFormatos, *CFormato_datos, *CFormato_lineas); });
    // Row edits, inserts, reorders and state changes of any of the three sets all ask for a
    // redraw.
    for (ClientDataSet* ds : {CFormatos, CFormato_datos, CFormato_lineas}) {
        connect(ds, &ClientDataSet::rowChanged, Vista, &VistaRotulo::solicitar);
        connect(ds, &ClientDataSet::rowsAdded, Vista, &VistaRotulo::solicitar);
        connect(ds, &ClientDataSet::layoutChanged, Vista, &VistaRotulo::solicitar);
        connect(ds, &ClientDataSet::stateChanged, Vista, &VistaRotulo::solicitar);
    }
    cargar_vista();
}

// The row of the format the editor was opened on; -1 when absent.
int Tfmodformato::fila_formato() {
    const int tido = CFormatos->fieldIndex(QStringLiteral("TIDO_COD"));
    const int pref = CFormatos->fieldIndex(QStringLiteral("PREF_PRE"));
    int fila = -1;
    // The loop stops at the first match. Example: for type "99" and prefix "0000", the first row
    // holding both is chosen; duplicates after it are ignored.
    for (int r = 0; r < CFormatos->recordCount() && fila < 0; ++r)
        if (CFormatos->valueAt(r, tido).toString() == formato_.tipo &&
            CFormatos->valueAt(r, pref).toString() == formato_.prefijo)
            fila = r;
    return fila;
}

// The long name of the format's document type.
void Tfmodformato::mostrar_documento() {
    const QString tipo = CFormatos->text(QStringLiteral("TIDO_COD"));
    // Every matching row overwrites the text, so the last match wins; when no type matches, the
    // field keeps its earlier text.
    for (int r = 0; r < CTipodoc->recordCount(); ++r)
        if (CTipodoc->valueAt(r, CTipodoc->fieldIndex(QStringLiteral("TIDO_COD"))).toString() == tipo)
            EDocumento->setText(
                CTipodoc->valueAt(r, CTipodoc->fieldIndex(QStringLiteral("TIDO_NOMLARGO"))).toString());
    // A long name in the read-only field shows from its beginning.
    EDocumento->setCursorPosition(0);
}

// The header editors on the format's columns.
void Tfmodformato::enlazar_cabecera() {
    binder_ = new FieldBinder(CFormatos, this);
    binder_->bind(DBEditPrefijo, QStringLiteral("PREF_PRE"));
    binder_->bind(DBImpresora, QStringLiteral("FORM_IMPRE"));
    binder_->bind(DBFont, QStringLiteral("FORM_FONT"));
    binder_->bind(DBEditFsize, QStringLiteral("FORM_FSIZE"));
    binder_->bind(DBEditNroitems, QStringLiteral("FORM_NROITEMS"));
    binder_->bind(DBEditEntrelinea, QStringLiteral("FORM_ENTRELINEA"));
    binder_->bind(DBCheckPaginas, QStringLiteral("FORM_PAGINAS"));
    binder_->bind(DBEditPapelan, QStringLiteral("FORM_PAPELAN"));
    binder_->bind(DBEditPapelal, QStringLiteral("FORM_PAPELAL"));
}

void Tfmodformato::leer_consecutivos() {
    // the numbers of the element rows in the database; new rows go on from there
    std::tie(itemLineas_, itemDatos_) =
        ServicioFormatosRotulo(session().company())
            .ultimos_items(int(CFormatos->value(QStringLiteral("TIDO_COD")).toInt()),
                           CFormatos->text(QStringLiteral("PREF_PRE")));
}

void Tfmodformato::llenar_listas() {
    DBImpresora->clear();
    // The item has empty data, so an empty stored value selects it.
    DBImpresora->addItem(QString()); // none: the default printer
    for (const QString& impresora : InstalledPrinters().names())
        DBImpresora->addItem(impresora, impresora);
    conservar(DBImpresora, CFormatos->text(QStringLiteral("FORM_IMPRE")));
    DBFont->clear();
    // Empty first font item, as for the printer.
    DBFont->addItem(QString());
    for (const QString& fuente : fuentes_)
        DBFont->addItem(fuente, fuente);
    conservar(DBFont, CFormatos->text(QStringLiteral("FORM_FONT")));
}

void Tfmodformato::cargar_vista() {
    // the newest sample's labels, or a made-up one when there is no sample
    QList<FilaRotulo> filas;
    ExtrasRotulo extras;
    services().protect([&] {
        // With no sample, or when reading fails, filas stays empty and the made-up rows below are
        // used.
        if (const auto muestra = ServicioFormato(services()).ultima_muestra()) {
            filas = ServicioFormato(services()).filas_muestra(*muestra);
            extras = ServicioFormato(services()).extras_muestra(*muestra);
        }
    });
    if (filas.isEmpty()) {
        filas = VistaRotulo::filas_ejemplo();
        // The made-up rows get the current date and time as their registration values.
        extras.fechaRegistro = sqltext::dateText(QDate::currentDate());
        extras.horaRegistro = sqltext::timeText(QTime::currentTime());
    }
    // The fixed text and the company logo are set in both cases.
    extras.textoFijo = QStringLiteral("TEXTO FIJO");
    extras.logo = ServicioFormato(services()).logo_compania();
    Vista->poner_filas(filas);
    Vista->setExtras(extras);
    Vista->redibujar();
}

// ---------------------------------------------------------------- new elements

void Tfmodformato::CFormato_datosAfterInsert(ClientDataSet& ds) {
    // Incremented before use, so the counter always holds the highest item given. A new data row
    // prints, does not repeat, starts at position 1 and takes the header's font and size.
    ++itemDatos_;
    ds.setValue(QStringLiteral("DAFO_ITEM"), Value(itemDatos_));
    ds.setValue(QStringLiteral("DAFO_INI"), Value(1));
    ds.setValue(QStringLiteral("DAFO_FONT"), CFormatos->value(QStringLiteral("FORM_FONT")));
    ds.setValue(QStringLiteral("DAFO_FSIZE"), CFormatos->value(QStringLiteral("FORM_FSIZE")));
    ds.setValue(QStringLiteral("DAFO_IMPRIME"), Value(QStringLiteral("S")));
    ds.setValue(QStringLiteral("DAFO_REPITE"), Value(QStringLiteral("N")));
}

void Tfmodformato::CFormato_lineasAfterInsert(ClientDataSet& ds) {
    // Same scheme as the data rows; a new line row starts as a text element in the header's font
    // and size.
    ++itemLineas_;
    ds.setValue(QStringLiteral("FOLI_ITEM"), Value(itemLineas_));
    ds.setValue(QStringLiteral("FOLI_TIPO"), Value(QStringLiteral("T")));
    ds.setValue(QStringLiteral("FOLI_FONT"), CFormatos->value(QStringLiteral("FORM_FONT")));
    ds.setValue(QStringLiteral("FOLI_FSIZE"), CFormatos->value(QStringLiteral("FORM_FSIZE")));
}

// ---------------------------------------------------------------- editing

void Tfmodformato::terminar_edicion() {
    // a cell being typed in holds the focus; its text goes into the record
    for (DataGrid* grid : {DBGridDatos, DBGridLineas})
        grid->commitEditedCell();
    if (binder_)
        binder_->flush();
}

// Key handling applies only to widgets inside this screen, and Enter only without Shift, Ctrl or
// Alt.
bool Tfmodformato::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && w && isAncestorOf(w)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (enter) {
            // Enter in a cell being typed in stores it and goes on to the next cell
            for (DataGrid* grid : {DBGridDatos, DBGridLineas})
                if (grid->viewport()->isAncestorOf(w)) {
                    terminar_edicion();
                    // A fresh plain Return replaces the original, so a keypad Enter or one with
                    // other modifiers still reaches the grid as the key that moves on; the
                    // original is swallowed.
                    QKeyEvent next(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(grid, &next);
                    return true;
                }
            // the check box among the header's editors passes Enter on too
            if (w == DBCheckPaginas) {
                focusNextChild();
                return true;
            }
        }
    }
    // A double click on a line row first makes that row current, so the type check and the panel
    // read the clicked row rather than the previous one.
    if (event->type() == QEvent::MouseButtonDblClick && DBGridLineas && watched == DBGridLineas->viewport()) {
        const QModelIndex at = DBGridLineas->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && CFormato_lineas->active()) {
            services().protect([&] {
                if (CFormato_lineas->recNo() != at.row())
                    CFormato_lineas->moveTo(at.row());
            });
            // Other element types fall through to the base filter, keeping the grid's normal
            // double click.
            if (CFormato_lineas->text(QStringLiteral("FOLI_TIPO")) == QStringLiteral("G")) {
                mostrar_grafico();
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched == DBImagen &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        cargar_grafico();
        return true;
    }
    return ScreenBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- picture panel

void Tfmodformato::mostrar_imagen() {
    QImage imagen;
    // With no lines, or bytes that do not decode, the label shows "(sin imagen)".
    if (CFormato_lineas->active() && !CFormato_lineas->isEmpty())
        imagen = QImage::fromData(CFormato_lineas->value(QStringLiteral("FOLI_IMAGEN")).toBytes());
    if (imagen.isNull()) {
        DBImagen->setPixmap(QPixmap());
        DBImagen->setText(QStringLiteral("(sin imagen)"));
        return;
    }
    QPixmap p = QPixmap::fromImage(imagen);
    // Keeps 4 pixels free on each side and scales only down. Example: a 208x88 label allows
    // 200x80, so a 400x100 image shrinks to 200x50, while a 100x40 image is shown as it is.
    const QSize cabe = DBImagen->size() - QSize(8, 8);
    if (p.width() > cabe.width() || p.height() > cabe.height())
        p = p.scaled(cabe, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    DBImagen->setPixmap(p);
}

void Tfmodformato::mostrar_grafico() {
    PLineas->setCurrentWidget(PGrafico);
    mostrar_imagen();
    // Focus goes to "Continuar", which returns to the grid page.
    SBContinuar->setFocus();
}

void Tfmodformato::ocultar_grafico() {
    PLineas->setCurrentIndex(0);
    DBGridLineas->setFocus();
}

void Tfmodformato::cargar_grafico() {
    // There is no record to store a picture in.
    if (!CFormato_lineas->active() || CFormato_lineas->isEmpty())
        return;
    const QString archivo = UserDialogs::current().openFileName(
        QStringLiteral("Abrir"), QStringLiteral("Archivos de mapas de bits (*.bmp)"));
    // An empty name means the dialog was cancelled.
    if (archivo.isEmpty())
        return;
    services().protect([&] {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly))
            throw UserError(QStringLiteral("No se pudo abrir el archivo ") + archivo);
        const QByteArray bytes = f.readAll();
        // the label printer draws it as a bitmap: anything else is refused here
        if (QImage::fromData(bytes, "BMP").isNull())
            throw UserError(QStringLiteral("El archivo ") + archivo +
                            QStringLiteral(" no es un mapa de bits."));
        // Edit mode is entered only when needed, so a row already in insert stays in insert.
        if (!editando(CFormato_lineas))
            CFormato_lineas->edit();
        CFormato_lineas->setValue(QStringLiteral("FOLI_IMAGEN"), Value(bytes));
    });
    // Runs even when loading failed, so the panel shows what the row holds now.
    mostrar_imagen();
}

// ---------------------------------------------------------------- buttons

bool Tfmodformato::enviar_cambios(int errores) {
    // Nothing is sent when the format never opened.
    if (!abierto_)
        return false;
    terminar_edicion();
    // Starts at -1, so a failure before apply returns counts as not stored.
    int rechazados = -1;
    services().protect([&] {
        // Details are posted first so their rows are part of the changes the header's apply sends.
        for (ClientDataSet* ds : {CFormato_datos, CFormato_lineas})
            if (editando(ds))
                ds->post();
        // The format with its data and line rows: one save, its refusals told
        // once it has ended.
        UnitOfWork uow(CFormatos->provider()->query().connection());
        // F2 passes -1; F5 and F8 pass 0 and go on only when nothing was refused.
        rechazados = uow.apply(*CFormatos, errores);
        uow.commit();
    });
    // the format stays in edit mode for as long as the screen is open
    services().protect([this] {
        if (CFormatos->active() && !editando(CFormatos))
            CFormatos->edit();
    });
    return rechazados == 0;
}

bool Tfmodformato::SBGrabarClick() {
    // one batch that goes on past refused rows; each one is reported after it
    if (!enviar_cambios(-1))
        return false; // what was refused stays on screen for a correction
    // Closes only after everything was stored.
    closeScreen();
    return true;
}

void Tfmodformato::SBCancelarClick() {
    // Pending changes are dropped before closing.
    CFormatos->cancelUpdates();
    closeScreen();
}

void Tfmodformato::SBMoverClick() {
    if (!enviar_cambios(0))
        return;
    // The type and prefix are read after the save, so a prefix just changed in DBEditPrefijo is
    // the one passed.
    pantallas::abrir(QStringLiteral("Fmoverforma"), this,
                     FormatoElegido{CFormatos->text(QStringLiteral("TIDO_COD")),
                                    CFormatos->text(QStringLiteral("PREF_PRE"))});
}

void Tfmodformato::SBVistaClick() {
    // the label printer reads the format from the database: it gets the edits first
    if (!enviar_cambios(0))
        return;
    std::optional<qint64> muestra;
    // When the lookup fails, F8 ends quietly after the save.
    if (!services().protect([&] { muestra = ServicioFormato(services()).ultima_muestra(); }))
        return;
    if (!muestra) {
        UserDialogs::current().information(QStringLiteral("Debe registrar antes al menos una muestra."));
        return;
    }
    // Opens the label printing screen on the newest sample's id.
    pantallas::abrir(QStringLiteral("Fimprmuestra"), this, *muestra);
}

void Tfmodformato::FormClose() {
    // nothing is stored unless F2, F5 or F8 sent it
    if (CFormatos->active())
        CFormatos->cancelUpdates();
    ScreenBase::FormClose();
}
