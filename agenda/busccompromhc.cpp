/*
 * Builds and drives a screen that lists one adviser's commitments and records their fulfilment.
 * The adviser, date and check box in the top bar feed compone_query, which gets a statement from
 * Tfdmcrm that abrir_lista loads into CCompromisos. refrescar re-reads that same statement on a
 * one-minute timer, on reactivation and after each save or annulment, then returns to the row that
 * was current. F7 appends a row to CEventos, whose afterInsert hook fills it from the chosen
 * commitment, and shows the hidden panel; SBGrabarClick hands that row and an optional reschedule
 * to Tfdmcrm::cumplir. habilitar_cumplido keeps the F7 button in step with the current row after
 * every scroll or reload.
 */
#include "agenda/busccompromhc.h"

#include "agenda/compromisohc.h"
#include "agenda/dmcrm.h"
#include "agenda/registro_agenda.h"
#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "ui/DataGrid.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"
#include "ui/Pantallas.h"
#include "ui/RecordNavigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// Priority codes paired with their shown names. The grid's priority column and the prioridad box
// both use this list, keeping the one-letter code as the stored value and the name as the text.
const std::vector<std::pair<QString, QString>> kPrioridades = {
    {QStringLiteral("N"), QStringLiteral("Normal")},
    {QStringLiteral("M"), QStringLiteral("Media")},
    {QStringLiteral("A"), QStringLiteral("Alta")},
    {QStringLiteral("E"), QStringLiteral("Especial")},
    {QStringLiteral("C"), QStringLiteral("Cartera")}};
} // namespace

// Draws a small filled circle in the colour of a priority code. Any code outside the five listed
// returns an empty icon, so nothing is drawn. The grid trims the stored code before calling,
// because a padded code such as "A " would not match.
QIcon Tfbusccompromhc::icono_prioridad(const QString& codigo) {
    QColor color;
    if (codigo == QLatin1String("A"))
        color = QColor(220, 30, 30);
    else if (codigo == QLatin1String("M"))
        color = QColor(240, 170, 0);
    else if (codigo == QLatin1String("N"))
        color = QColor(40, 160, 60);
    else if (codigo == QLatin1String("E"))
        color = QColor(40, 90, 200);
    else if (codigo == QLatin1String("C"))
        color = QColor(200, 0, 200);
    else
        return {};
    // The pixmap is 12×12 and transparent, and the circle is inset one pixel on each side so its
    // antialiased edge and outline are not clipped.
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // darker(150) makes the outline two thirds as bright as the fill.
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pm);
}

// The datasets are created before buildLayout because the grid and the event binder attach to them
// there, and wireSignals runs only after every widget exists. If setting Fecha fires
// compone_query, that call returns at once because LAsesor has no text yet; openData runs the
// first real search.
Tfbusccompromhc::Tfbusccompromhc(Origen owner, const QString& alerta) : ScreenBase(owner) {
    setObjectName(QStringLiteral("Fbusccompromhc"));
    setWindowTitle(QStringLiteral("Búsqueda de compromisos"));
    CCompromisos = makeDataSet(QStringLiteral("Compromisos"), Tfdmcrm::de(session()).QCompromisos);
    CCompromisos->packetRecords = services().registros_paquete;
    CEventos = makeDataSet(QStringLiteral("Eventos"), Tfdmcrm::de(session()).TEventos);
    // Gives the provider the table name for writing CEventos's changes.
    CEventos->provider()->updateTable = QStringLiteral("CRM_EVENTOS");
    buildLayout();
    wireSignals();
    placeCascaded(3, 2);
    Fecha->setDate(QDate::currentDate());
    ready();
    openData(alerta);
}

namespace {

// Tab moves focus to the next field instead of typing a tab, and the height cap keeps the
// fulfilment panel short.
QPlainTextEdit* memo(const QString& name, int height) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(name);
    m->setTabChangesFocus(true);
    m->setMaximumHeight(height);
    return m;
}

} // namespace

// The list and its button column take all spare height. The fulfilment panel sits below them,
// hidden, and only SpeedButton1Click shows it.
void Tfbusccompromhc::buildLayout() {
    auto* main = new QVBoxLayout(this);
    main->addLayout(buildBar());
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(buildList(), 1);
    auto* botones = new QVBoxLayout;
    SBNuevo = form::command(QStringLiteral("F5:&Nuevo"), QStringLiteral("SBNuevo"));
    SBModificar = form::command(QStringLiteral("F4:&Modificar"), QStringLiteral("SBModificar"));
    SBBorrar = form::command(QStringLiteral("F3:&Eliminar"), QStringLiteral("SBBorrar"));
    SpeedButton1 = form::command(QStringLiteral("F7:&Cumplido"), QStringLiteral("SpeedButton1"));
    SBSalir = form::command(QStringLiteral("Esc: Salir"), QStringLiteral("SBSalir"));
    for (QPushButton* b : {SBNuevo, SBModificar, SBBorrar, SpeedButton1, SBSalir})
        botones->addWidget(b);
    botones->addStretch();
    cuerpo->addLayout(botones);
    main->addLayout(cuerpo, 1);

    // the fulfilment panel, hidden until F7
    GroupBox2 = new QWidget;
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* panel = new QHBoxLayout(GroupBox2);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(buildEvent(), 1);
    panel->addWidget(buildNext(), 1);
    GroupBox2->hide();
    main->addWidget(GroupBox2);

    // The binder connects panel widgets to CEventos fields. The bindings are made in
    // llenar_listas, after the lookup boxes are filled.
    eventoBinder_ = new FieldBinder(CEventos, this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 60000 ms gives one refresh a minute. The timer starts only at the end of openData, after the
    // first search.
    Timer1->setInterval(60000);
}

QLayout* Tfbusccompromhc::buildBar() {
    auto* barra = new QHBoxLayout;
    LAsesor = new QComboBox;
    LAsesor->setObjectName(QStringLiteral("LAsesor"));
    // Editable with NoInsert: the user may type an adviser's name to search, but typed text never
    // becomes a new item, and compone_query accepts it only when it equals an existing name
    // exactly.
    LAsesor->setEditable(true);
    LAsesor->setInsertPolicy(QComboBox::NoInsert);
    LAsesor->setMinimumWidth(220);
    Fecha = form::monthFirstDate(QStringLiteral("Fecha"));
    CkFinalizadas = new QCheckBox(QStringLiteral("Incluir compromisos cumplidos"));
    CkFinalizadas->setObjectName(QStringLiteral("CkFinalizadas"));
    barra->addWidget(form::label(QStringLiteral("Encargado:"), LAsesor));
    barra->addWidget(LAsesor);
    barra->addWidget(form::label(QStringLiteral("Fecha:"), Fecha));
    barra->addWidget(Fecha);
    barra->addWidget(CkFinalizadas);
    barra->addStretch();
    return barra;
}

QLayout* Tfbusccompromhc::buildList() {
    auto* lista = new QVBoxLayout;
    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    GridColumn prior =
        GridColumn::pick(QStringLiteral("PRIORIDAD"), QStringLiteral("Prioridad"), kPrioridades, 80);
    // Each priority cell gets the icon for its trimmed code.
    prior.decoration = [](const QString& codigo) { return QVariant(icono_prioridad(codigo.trimmed())); };
    prior.minWidth = 92; // "Especial" and its icon stay whole
    GridColumn ok = GridColumn::check(QStringLiteral("OK"), QStringLiteral("Ok"), 35);
    // Fulfilment shows here but cannot be changed in the grid; it changes only through the F7
    // save.
    ok.readOnly = true;
    // the date, the hour and the priority stay readable when the columns are fitted to the window
    DBGridEh1->setColumns({GridColumn::text(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 70, 80),
                           GridColumn::text(QStringLiteral("HORA"), QStringLiteral("Hora"), 0, 64),
                           GridColumn::text(QStringLiteral("NIT"), QStringLiteral("Nit"), 100),
                           GridColumn::text(QStringLiteral("NOMBRE"), QStringLiteral("Cliente"), 200),
                           GridColumn::text(QStringLiteral("CONTACTO"), QStringLiteral("Contacto"), 200),
                           GridColumn::text(QStringLiteral("TIPO"), QStringLiteral("Comunicación"), 100),
                           GridColumn::text(QStringLiteral("OBS"), QStringLiteral("Tema"), 250), ok, prior});
    DBGridEh1->setDataSet(CCompromisos);
    DBGridEh1->setEditable(false);
    DBGridEh1->setFitColumnsToWidth(true);
    DBGridEh1->setHighlightCurrentRow(true);
    DBGridEh1->setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    // Every cell's style passes through colorear with its row, so each pending row is painted in
    // its priority colour.
    DBGridEh1->setCellStyleHook([this](int row, int, CellStyle& style) { colorear(row, style); });
    DBGridEh1->setAccessibleName(QStringLiteral("Compromisos"));
    lista->addWidget(form::label(QStringLiteral("Compromisos"), DBGridEh1));
    lista->addWidget(DBGridEh1, 1);
    navegador = new RecordNavigator(CCompromisos, DBGridEh1, RecordNavigator::Moves);
    auto* pie = new QHBoxLayout;
    pie->addWidget(navegador);
    pie->addStretch();
    lista->addLayout(pie);
    return lista;
}

QWidget* Tfbusccompromhc::buildEvent() {
    auto* evento = new QGroupBox(QStringLiteral("Evento Cumplido del compromiso"));
    auto* ev = new QGridLayout(evento);
    DBLookupMotivo = new QComboBox;
    DBLookupMotivo->setObjectName(QStringLiteral("DBLookupMotivo"));
    PngSpeedButton6 = form::openButton(QStringLiteral("PngSpeedButton6"), QStringLiteral("Tabla de motivos"));
    DBMemoTema = memo(QStringLiteral("DBMemoTema"), 60);
    DBLookupRespuesta = new QComboBox;
    DBLookupRespuesta->setObjectName(QStringLiteral("DBLookupRespuesta"));
    DBMemoSolucion = memo(QStringLiteral("DBMemoSolucion"), 80);
    DBMemoSolucion->setAccessibleName(QStringLiteral("Solución"));
    ev->addWidget(form::label(QStringLiteral("Motivo contacto:"), DBLookupMotivo), 0, 0);
    ev->addWidget(DBLookupMotivo, 0, 1);
    ev->addWidget(PngSpeedButton6, 0, 2);
    ev->addWidget(form::label(QStringLiteral("Tema:"), DBMemoTema), 1, 0, Qt::AlignTop);
    ev->addWidget(DBMemoTema, 1, 1, 1, 2);
    form::field(ev, 2, 0, QStringLiteral("Respuesta:"), DBLookupRespuesta, 2);
    ev->addWidget(DBMemoSolucion, 3, 1, 1, 2);
    return evento;
}

QWidget* Tfbusccompromhc::buildNext() {
    auto* nuevo = new QGroupBox(QStringLiteral("Nuevo compromiso "));
    auto* nv = new QGridLayout(nuevo);
    cknuevo = new QCheckBox(QStringLiteral("Reagendar "));
    cknuevo->setObjectName(QStringLiteral("cknuevo"));
    NFec = form::monthFirstDate(QStringLiteral("NFec"));
    // allowEmpty lets NFec and NHor stand blank after form::clear, and SBGrabarClick refuses a
    // reschedule while either one is blank.
    form::allowEmpty(NFec);
    NHor = form::time(QStringLiteral("NHor"));
    form::allowEmpty(NHor);
    asesor = new QComboBox;
    asesor->setObjectName(QStringLiteral("asesor"));
    ENit = form::line(QStringLiteral("ENit"), true);
    ENit->setAccessibleName(QStringLiteral("Cliente"));
    Nombre = form::line(QStringLiteral("Nombre"), true);
    Nombre->setAccessibleName(QStringLiteral("Nombre del cliente"));
    PngSpeedButton3 = form::openButton(QStringLiteral("PngSpeedButton3"), QStringLiteral("Editar cliente"));
    Obs = form::line(QStringLiteral("Obs"));
    // 255 matches the truncation cknuevoClick applies when it prefills Obs from the solution memo.
    Obs->setMaxLength(255);
    prioridad = new QComboBox;
    prioridad->setObjectName(QStringLiteral("prioridad"));
    // Each item keeps its code as data; cknuevoClick finds "N" by that data, and SBGrabarClick
    // passes the chosen code to the reschedule.
    for (const auto& [codigo, nombre] : kPrioridades)
        prioridad->addItem(icono_prioridad(codigo), nombre, codigo);
    nv->addWidget(cknuevo, 0, 0, 1, 2);
    auto* fh = form::row({NFec, form::label(QStringLiteral("Hora:"), NHor), NHor});
    form::field(nv, 1, 0, QStringLiteral("Fecha:"), fh, NFec);
    auto* cli = form::row({ENit, Nombre, PngSpeedButton3});
    cli->setStretchFactor(Nombre, 1);
    form::field(nv, 2, 0, QStringLiteral("Encargado:"), asesor);
    form::field(nv, 3, 0, QStringLiteral("Cliente:"), cli, ENit);
    form::field(nv, 4, 0, QStringLiteral("Observación:"), Obs);
    form::field(nv, 5, 0, QStringLiteral("Prioridad:"), prioridad);
    SBGrabar = form::command(QStringLiteral("F2: Grabar"), QStringLiteral("SBGrabar"));
    SBCancelar = form::command(QStringLiteral("Esc:Cancelar"), QStringLiteral("SBCancelar"));
    nv->addLayout(form::commands({SBGrabar, SBCancelar}), 6, 0, 1, 2);
    return nuevo;
}

void Tfbusccompromhc::wireSignals() {
    // Any change to the adviser text, the date or the check box re-runs the search at once.
    connect(LAsesor, &QComboBox::currentTextChanged, this, [this] { compone_query(); });
    connect(Fecha, &QDateEdit::dateChanged, this, [this] { compone_query(); });
    connect(CkFinalizadas, &QCheckBox::toggled, this, [this] { compone_query(); });
    connect(SBNuevo, &QPushButton::clicked, this, [this] { SBNuevoClick(); });
    connect(SBModificar, &QPushButton::clicked, this, [this] { SBModificarClick(); });
    connect(SBBorrar, &QPushButton::clicked, this, [this] { SBBorrarClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { closeScreen(); });
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(PngSpeedButton6, &QToolButton::clicked, this, [this] { PngSpeedButton6Click(); });
    connect(PngSpeedButton3, &QToolButton::clicked, this, [this] { PngSpeedButton3Click(); });
    connect(cknuevo, &QCheckBox::toggled, this, [this] { cknuevoClick(); });
    // Double-click follows the same guard as F7, so an empty list or a row already fulfilled does
    // not open the panel.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (SpeedButton1->isEnabled())
            SpeedButton1Click();
    });
    connect(Timer1, &QTimer::timeout, this, [this] { refrescar(); });
    // The F7 button is recomputed when the current row moves and when the grid reorders its rows.
    CCompromisos->afterScroll = [this](ClientDataSet&) { habilitar_cumplido(); };
    connect(CCompromisos, &ClientDataSet::layoutChanged, this, [this] { habilitar_cumplido(); });
    // Every append to CEventos gets its starting values from nuevo_evento.
    CEventos->afterInsert = [this](ClientDataSet& ds) { nuevo_evento(ds); };

    // F2 saves only while the panel shows. Escape first closes the panel, and only a press with no
    // panel open closes the screen.
    onKey(Qt::Key_F2, [this] {
        if (panelVisible())
            SBGrabarClick();
    });
    onKey(Qt::Key_F3, [this] { SBBorrarClick(); });
    onKey(Qt::Key_F4, [this] { SBModificarClick(); });
    onKey(Qt::Key_F5, [this] { SBNuevoClick(); });
    onKey(Qt::Key_F7, [this] {
        if (SpeedButton1->isEnabled())
            SpeedButton1Click();
    });
    onKey(Qt::Key_Escape, [this] {
        if (panelVisible())
            SBCancelarClick();
        else
            closeScreen();
    });
}

// The lookups must be filled before the adviser can be preselected. CEventos must be open before
// any F7 appends to it. The timer starts last, so it never refreshes before the first search.
void Tfbusccompromhc::openData(const QString& alerta) {
    services().protect([this] {
        llenar_listas();
        // CEventos opens with ID 0 here and reopens the same way after each save.
        CEventos->setParam(QStringLiteral("ID"), Value(0));
        CEventos->open();
    });
    // cknuevo starts unchecked, so this call disables the reschedule fields.
    cknuevoClick();
    if (!session().cod_asesor.isEmpty()) {
        // a code that names no adviser selects none
        const QSignalBlocker bloqueo(LAsesor);
        // LAsesor and asesor are filled from the same table in the same order, so an index found
        // in asesor names the same adviser in LAsesor. The blocker prevents a search here, so
        // compone_query runs only once, just below.
        LAsesor->setCurrentIndex(asesor->findData(session().cod_asesor.trimmed()));
    }
    compone_query();
    // When opened from an alert, the list moves to the commitment whose ID is the alert text.
    if (!alerta.isEmpty() && CCompromisos->active())
        services().protect([&] { CCompromisos->locate({QStringLiteral("ID")}, {Value(alerta)}); });
    habilitar_cumplido();
    DBGridEh1->setFocus(); // the user starts in the list
    Timer1->start();
}

Tfbusccompromhc::~Tfbusccompromhc() = default;

// The blocker stops filling LAsesor from running a search. Clearing the text afterwards leaves no
// adviser chosen until openData or the user picks one.
void Tfbusccompromhc::llenar_listas() {
    const QSignalBlocker bloqueo(LAsesor);
    form::fillLookups({LAsesor, asesor}, Tfdmcrm::de(session()).TAsesor, QStringLiteral("CRAS_ID"),
                      QStringLiteral("CRAS_NOMBRE"));
    LAsesor->setCurrentIndex(-1);
    LAsesor->setEditText(QString());
    form::fillLookups({DBLookupMotivo}, Tfdmcrm::de(session()).TMotivosActivos, QStringLiteral("CREM_ID"),
                      QStringLiteral("CREM_NOMBRE"));
    form::fillLookups({DBLookupRespuesta}, Tfdmcrm::de(session()).TRespuestas, QStringLiteral("CRER_ID"),
                      QStringLiteral("CRER_NOMBRE"));
    // Binding comes after filling, so each lookup can show the value its field already holds.
    eventoBinder_->bind(DBLookupMotivo, QStringLiteral("CREV_MOTIVO"));
    eventoBinder_->bind(DBMemoTema, QStringLiteral("CREV_EXPLICA"));
    eventoBinder_->bind(DBLookupRespuesta, QStringLiteral("CREV_RESPUESTA"));
    eventoBinder_->bind(DBMemoSolucion, QStringLiteral("CREV_SOLUCION"));
}

bool Tfbusccompromhc::panelVisible() const { return !GroupBox2->isHidden(); }

void Tfbusccompromhc::compone_query() {
    const QString texto = LAsesor->currentText();
    if (texto.isEmpty())
        return; // nothing runs; the list keeps what it showed
    // the adviser whose name is exactly the text, else the one located last
    for (int i = 0; i < LAsesor->count(); ++i)
        if (LAsesor->itemText(i) == texto) {
            asesorUbicado_ = Value(LAsesor->itemData(i).toString());
            break;
        }
    // Until some text has matched a name exactly, asesorUbicado_ stays null and no search runs.
    // Example: after "Luis Gil" has matched, typing "Ana" matches nothing, so the list is re-read
    // for Luis Gil with the current date and check box.
    if (asesorUbicado_.isNull())
        return;
    // Future commitments are included only when the setting is exactly "SI".
    const bool futuros =
        services().configuracion(QStringLiteral("CRM"), QStringLiteral("COMPROMISOS"),
                                 QStringLiteral("VER COMPROMISOS FUTUROS EN BUSQUEDA DE COMPROMISOS")) ==
        QLatin1String("SI");
    sentencia_ =
        Tfdmcrm::compone_query(asesorUbicado_.toInt(), Fecha->date(), futuros, CkFinalizadas->isChecked());
    abrir_lista();
}

// The dataset is closed before its command changes and then reopened. The F7 button is recomputed
// afterwards, since the current row or the whole list may have changed, or the open may have
// failed.
void Tfbusccompromhc::abrir_lista() {
    services().protect(
        [this] {
            CCompromisos->close();
            CCompromisos->setCommandText(sentencia_);
            CCompromisos->open();
        },
        CCompromisos->provider());
    habilitar_cumplido();
}

// Keeps the current row's ID, reloads the list, and moves back to that ID. Nothing happens before
// a search has run, and an empty list leaves nothing to return to.
void Tfbusccompromhc::refrescar() {
    if (!CCompromisos->active() || sentencia_.isEmpty())
        return;
    const Value actual = CCompromisos->isEmpty() ? Value() : CCompromisos->value(QStringLiteral("ID"));
    abrir_lista();
    if (!actual.isNull() && CCompromisos->active())
        services().protect([&] { CCompromisos->locate({QStringLiteral("ID")}, {actual}); });
}

// std::exchange returns true only on the first activation and clears the flag, so that first
// activation skips the reload the constructor has just done; every later one refreshes.
void Tfbusccompromhc::FormActivate() {
    // the first activation shows the list just read
    if (std::exchange(primeraActivacion_, false))
        return;
    if (CCompromisos && CCompromisos->active())
        refrescar();
}

// Only an open, non-empty list whose current row has OK text exactly "N" enables F7; any other OK
// value disables it.
void Tfbusccompromhc::habilitar_cumplido() {
    SpeedButton1->setEnabled(CCompromisos->active() && !CCompromisos->isEmpty() &&
                             CCompromisos->text(QStringLiteral("OK")) == QLatin1String("N"));
}

// Field positions are looked up on every call, and the row keeps its default colour if either
// field is missing. Only pending rows (OK "N") are coloured. N, M and A use the session's colours,
// E and C use fixed ones, and any other code leaves the default.
void Tfbusccompromhc::colorear(int row, CellStyle& style) const {
    const int ok = CCompromisos->fieldIndex(QStringLiteral("OK"));
    const int pr = CCompromisos->fieldIndex(QStringLiteral("PRIORIDAD"));
    if (ok < 0 || pr < 0 || CCompromisos->valueAt(row, ok).toString() != QLatin1String("N"))
        return;
    const QString p = CCompromisos->valueAt(row, pr).toString().trimmed();
    if (p == QLatin1String("N"))
        style.background = session().color_prioridad_normal;
    else if (p == QLatin1String("M"))
        style.background = session().color_prioridad_media;
    else if (p == QLatin1String("A"))
        style.background = session().color_prioridad_alta;
    else if (p == QLatin1String("E"))
        style.background = QColor(166, 202, 240);
    else if (p == QLatin1String("C"))
        style.background = QColor(255, 0, 255);
}

// An empty ID asks the entry screen for a new commitment, prefilled with the current row's NIT;
// with an empty list, no NIT is passed.
void Tfbusccompromhc::SBNuevoClick() {
    const bool fila = CCompromisos->active() && !CCompromisos->isEmpty();
    const CompromisoPedido nuevo{QString(), fila ? CCompromisos->text(QStringLiteral("NIT")) : QString()};
    services().protect([&] { pantallas::abrir(QStringLiteral("Fcompromisohc"), this, nuevo); });
}

// Passes the current commitment's ID and no NIT, so the entry screen shows that commitment.
void Tfbusccompromhc::SBModificarClick() {
    if (!CCompromisos->active() || CCompromisos->isEmpty())
        return;
    const CompromisoPedido visto{CCompromisos->text(QStringLiteral("ID")), QString()};
    services().protect([&] { pantallas::abrir(QStringLiteral("Fcompromisohc"), this, visto); });
}

// The ID is read before the confirmation dialog. The dialog shows the commitment's OBS text, and
// the list is re-read after the annulment call.
void Tfbusccompromhc::SBBorrarClick() {
    if (!CCompromisos->active() || CCompromisos->isEmpty())
        return;
    const Value id = CCompromisos->value(QStringLiteral("ID"));
    if (!UserDialogs::current().confirm(QStringLiteral("Esta seguro de eliminar el compromiso ") +
                                        CCompromisos->text(QStringLiteral("OBS")) + QStringLiteral("?")))
        return;
    services().protect([&] { Tfdmcrm::de(session()).anular(id); });
    refrescar();
}

// compromiso_ must be set before the append, because the afterInsert hook nuevo_evento reads it.
// cancel and cancelUpdates first discard any row left from an earlier F7.
void Tfbusccompromhc::SpeedButton1Click() {
    if (!SpeedButton1->isEnabled() || !CCompromisos->active() || CCompromisos->isEmpty())
        return;
    compromiso_ = CCompromisos->value(QStringLiteral("ID"));
    if (compromiso_.isNull())
        return;
    const QString nit = CCompromisos->text(QStringLiteral("NIT"));
    const QString nombre = CCompromisos->text(QStringLiteral("NOMBRE"));
    services().protect(
        [this] {
            CEventos->cancel();
            CEventos->cancelUpdates();
            CEventos->append();
        },
        CEventos->provider());
    GroupBox2->show();
    // cknuevoClick is also called directly, because setChecked(false) emits toggled only when the
    // box was checked.
    cknuevo->setChecked(false);
    cknuevoClick();
    // Clears the reschedule fields left from earlier use and shows the client of the current row.
    Obs->clear();
    form::clear(NFec);
    form::clear(NHor);
    ENit->setText(nit);
    Nombre->setText(nombre);
    DBLookupMotivo->setFocus();
}

// Fills the new event with today's date and time, fixed starting values, and the NIT, adviser,
// contact and observation of commitment compromiso_, read through Tfdmcrm.
void Tfbusccompromhc::nuevo_evento(ClientDataSet& ds) {
    ds.setValue(QStringLiteral("CREV_ID"), Value(0));
    ds.setValue(QStringLiteral("CREV_FECHA"), Value(QDate::currentDate()));
    ds.setValue(QStringLiteral("CREV_HORA"), Value(QTime::currentTime()));
    ds.setValue(QStringLiteral("CREV_ACTIVIDAD"), Value(1));
    ds.setValue(QStringLiteral("CREV_ANULADO"), Value(QStringLiteral("N")));
    const Tfdmcrm::Datos d = Tfdmcrm::de(session()).datos_compromiso(compromiso_);
    ds.setValue(QStringLiteral("CREV_TIPO"), Value(907));
    // If no motive is selected yet and the list has any, the first one is chosen, so the event
    // gets a motive whenever motives exist.
    if (DBLookupMotivo->currentIndex() < 0 && DBLookupMotivo->count() > 0)
        DBLookupMotivo->setCurrentIndex(0);
    if (DBLookupMotivo->currentIndex() >= 0)
        ds.setValue(QStringLiteral("CREV_MOTIVO"), Value(DBLookupMotivo->currentData().toString()));
    ds.setValue(QStringLiteral("CRCL_NIT"), d.nit);
    ds.setValue(QStringLiteral("CREV_ASESOR"), d.asesor);
    ds.setValue(QStringLiteral("CRCL_CONTACTO"), d.contacto);
    ds.setValue(QStringLiteral("CREV_EXPLICA"), d.obs);
}

// Enables the four reschedule fields only while cknuevo is checked. Checking it prefills today's
// date, the current time, the first 255 characters of the solution memo, normal priority and the
// session's adviser.
void Tfbusccompromhc::cknuevoClick() {
    const bool on = cknuevo->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{NFec, NHor, Obs, prioridad})
        w->setEnabled(on);
    if (!on)
        return;
    eventoBinder_->flush();
    NFec->setDate(QDate::currentDate());
    NHor->setTime(QTime::currentTime());
    Obs->setText(DBMemoSolucion->toPlainText().left(255));
    prioridad->setCurrentIndex(prioridad->findData(QStringLiteral("N")));
    // If the session's code names no adviser, findData gives -1 and the box stays empty, which
    // SBGrabarClick then refuses.
    asesor->setCurrentIndex(asesor->findData(session().cod_asesor.trimmed()));
}

// Returns true only when the fulfilment was saved. The reschedule checks run in order: adviser,
// then date, then hour. Only the first missing item is reported; for example, with no adviser and
// a blank date, only the adviser message appears.
bool Tfbusccompromhc::SBGrabarClick() {
    if (!panelVisible())
        return false;
    eventoBinder_->flush();
    std::optional<Tfdmcrm::Reagenda> reagenda;
    if (cknuevo->isChecked()) {
        QString falta;
        if (asesor->currentIndex() < 0)
            falta = QStringLiteral("Elija el encargado del nuevo compromiso.");
        else if (form::isEmpty(NFec))
            falta = QStringLiteral("Escriba la fecha del nuevo compromiso.");
        else if (form::isEmpty(NHor))
            falta = QStringLiteral("Escriba la hora del nuevo compromiso.");
        if (!falta.isEmpty()) {
            UserDialogs::current().information(falta);
            return false;
        }
        // A reschedule is built only when cknuevo is checked; otherwise cumplir receives an empty
        // optional.
        reagenda = Tfdmcrm::Reagenda{NFec->date(), NHor->time(), Obs->text(),
                                     asesor->currentData().toLongLong(), prioridad->currentData().toString()};
    }
    bool grabado = false;
    // grabado stays false unless cumplir runs inside protect and returns true.
    services().protect([&] { grabado = Tfdmcrm::de(session()).cumplir(*CEventos, compromiso_, reagenda); },
                       CEventos->provider());
    if (!grabado)
        return false; // the panel keeps what was typed
    // Reopening CEventos drops the saved row, so the next F7 starts from a fresh append.
    services().protect([this] {
        CEventos->close();
        CEventos->open();
    });
    GroupBox2->hide();
    refrescar();
    DBGridEh1->setFocus();
    return true;
}

// Discards the appended event and its pending changes, then hides the panel and returns focus to
// the list.
void Tfbusccompromhc::SBCancelarClick() {
    if (CEventos->active()) {
        CEventos->cancel();
        CEventos->cancelUpdates();
    }
    GroupBox2->hide();
    DBGridEh1->setFocus();
}

void Tfbusccompromhc::PngSpeedButton6Click() {
    services().protect([this] { pantallas::abrir(QStringLiteral("Fmotivos"), this); });
}

// Needs a NIT; with an empty client box it does nothing.
void Tfbusccompromhc::PngSpeedButton3Click() {
    if (ENit->text().isEmpty())
        return;
    services().protect([this] { abrir_modificacion_tercero(this, ENit->text()); });
}
