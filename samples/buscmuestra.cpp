#include "samples/buscmuestra.h"

#include "common/SqlText.h"
#include "data/BusquedaIndexada.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/Provider.h"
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

#include <optional>

namespace {
const QString kSelect = QStringLiteral(
    "select toma_id, toma_fecha, toma_nom, toma_nit, toma_idhis, tiex_nom from toma_muestra m, tipo_examen e "
    "where m.toma_examen = e.tiex_cod ");
// The same rows in a form the optimiser walks from an index in the order asked
// for: the sample table leads (an outer join with the exam type, whose missing
// rows are then dropped, as the inner join drops them), every column is
// qualified so the order matches a descending index on the sample table, and
// the number does not repeat as a second key when it is the first. With it come
// how many times each sample's labels were printed.
const QString kColumnas =
    QStringLiteral("select m.toma_id, m.toma_fecha, m.toma_nom, m.toma_nit, m.toma_idhis, e.tiex_nom, "
                   "(select count(*) from impresion_rotulos i where i.toma_id = m.toma_id) as impresiones ");
const QString kDesde =
    QStringLiteral("from toma_muestra m left join tipo_examen e on e.tiex_cod = m.toma_examen "
                   "where e.tiex_cod is not null");
// Patients, texts or dates at most beyond which a text anywhere is common
// enough for the list in order to show its first rows soon.
constexpr qint64 kPocos = 5000;
constexpr int kPocasFechas = 60;

// A column of the list as the indexed form names it.
QString calificada(const QString& columna) {
    const QString c = columna.toLower();
    if (c == QLatin1String("tiex_nom"))
        return QStringLiteral("e.tiex_nom");
    if (c == QLatin1String("impresiones"))
        return QStringLiteral("impresiones");
    return QStringLiteral("m.") + c;
}

// The same order, but by an expression no index serves: the rows are sorted.
QString sin_indice(const QString& columna) {
    if (columna == QLatin1String("impresiones"))
        return columna;
    if (columna == QLatin1String("m.toma_id") || columna == QLatin1String("m.toma_fecha"))
        return columna + QStringLiteral(" + 0");
    return columna + QStringLiteral(" || ''");
}

// The identifications or names that hold a text anywhere, as the search
// indexes find them: `desde` reads them, `valor` names each.
struct Valores {
    QString desde, valor;
    QString clase; // for MUESTRAS_DE_VALORES: 'I' identifications, 'N' names
};
std::optional<Valores> valores(Tfdm& dm, const QString& columna, const QString& texto) {
    const std::optional<QStringList> piezas = busqueda::piezas(texto);
    if (!piezas || piezas->isEmpty())
        return std::nullopt;
    if (columna == QLatin1String("toma_nit")) {
        // every sample's identification is a third party's
        const QString cond = busqueda::condicionIdentificacion(QStringLiteral("T.terc_nit"), *piezas);
        if (cond.isEmpty())
            return std::nullopt;
        return Valores{QStringLiteral("from terceros T where ") + cond, QStringLiteral("T.terc_nit"),
                       QStringLiteral("'I'")};
    }
    if (columna == QLatin1String("toma_nom")) {
        const QString cond = busqueda::condicionTextos(dm, *piezas);
        if (cond.isEmpty())
            return std::nullopt;
        return Valores{QStringLiteral("from busqueda_textos b where ") + cond, QStringLiteral("b.texto"),
                       QStringLiteral("'N'")};
    }
    return std::nullopt;
}

// The values, listed by their column: walked in order, they bring their
// samples newest first (MUESTRAS_DE_VALORES), in the very order of the list,
// without reading the samples of any other value. Returns the from clause
// that reads them (the statement has no order of its own: it is the
// procedure's), or nothing when the procedure cannot take the select.
constexpr int kValoresMaximo = 8000; // the procedure's select, in characters
std::optional<QString> en_orden(const Valores& v) {
    const QString select = QStringLiteral("select ") + v.valor + QLatin1Char(' ') + v.desde +
                           QStringLiteral(" order by ") + v.valor + QStringLiteral(" desc");
    if (select.size() > kValoresMaximo)
        return std::nullopt;
    return QStringLiteral("from muestras_de_valores(") + v.clase + QStringLiteral(", ") +
           sqltext::quoted(select) +
           QStringLiteral(
               ") p join toma_muestra m on m.toma_id = p.toma_id "
               "left join tipo_examen e on e.tiex_cod = m.toma_examen where e.tiex_cod is not null");
}

// Few values (patients or names): their samples are read and sorted, instead
// of walking the list in order through all of them. Returns the from clause
// that reads them, or nothing when the values are common.
std::optional<QString> pocas(Tfdm& dm, const Valores& v, const QString& columna) {
    if (busqueda::cuenta(dm, v.desde, kPocos) > kPocos)
        return std::nullopt;
    return QStringLiteral("from (select distinct ") + v.valor + QStringLiteral(" as valor ") + v.desde +
           QStringLiteral(") c join toma_muestra m on m.") + columna +
           QStringLiteral(" = c.valor left join tipo_examen e on e.tiex_cod = m.toma_examen "
                          "where e.tiex_cod is not null");
}

// A date anywhere that names few days: their samples are read by the date's
// index and sorted. Returns the from clause, or nothing for many days.
std::optional<QString> pocos_dias(Tfdm& dm, const QString& texto) {
    const std::optional<QStringList> piezas = busqueda::piezas(texto);
    if (!piezas || piezas->isEmpty())
        return std::nullopt;
    QDate primera, ultima;
    try {
        primera = dm.valor(QStringLiteral(
                               "select first 1 toma_fecha from toma_muestra where toma_fecha is not null "
                               "order by toma_fecha"))
                      .toDate();
        ultima =
            dm.valor(QStringLiteral("select first 1 toma_fecha from toma_muestra order by toma_fecha desc"))
                .toDate();
    } catch (const DbError&) {
        return std::nullopt; // the search statement meets the same refusal and reports it
    }
    QList<QDate> dias = busqueda::fechas(texto, primera, ultima, kPocasFechas);
    if (!primera.isValid() || dias.size() > kPocasFechas)
        return std::nullopt;
    if (dias.isEmpty()) // no day has it: one day's samples show that none matches
        dias << primera;
    QStringList lista;
    for (const QDate& d : dias)
        lista << QStringLiteral("date '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    return kDesde + QStringLiteral(" and m.toma_fecha in (") + lista.join(QLatin1Char(',')) +
           QLatin1Char(')');
}
} // namespace

QString Tfbuscmuestra::sentencia(const QString& columna, const QString& texto, bool cualquierPosicion,
                                 const QString& orden, Forma forma, Tfdm* dm) {
    const bool indexada = forma == Forma::Indexada;
    const QString col = columna.toLower();
    const QString por = orden.isEmpty() ? columna : orden;
    // how the indexed form reads a text anywhere: in the list's order, or sorted
    std::optional<QString> ordenada, lectura;
    if (indexada && dm && cualquierPosicion && !texto.isEmpty()) {
        if (col == QLatin1String("toma_fecha")) {
            lectura = pocos_dias(*dm, texto);
        } else if (const std::optional<Valores> v = valores(*dm, col, texto)) {
            if (por.compare(columna, Qt::CaseInsensitive) == 0)
                ordenada = en_orden(*v);
            if (!ordenada)
                lectura = pocas(*dm, *v, col);
        }
    }
    QString sql = !indexada ? kSelect : kColumnas + ordenada.value_or(lectura.value_or(kDesde));
    if (!texto.isEmpty()) {
        // the text goes in as a quoted literal, so a quote typed in it is
        // just a character to look for
        sql += QStringLiteral(" and upper(") + (indexada ? calificada(columna) : columna);
        if (cualquierPosicion)
            sql += QStringLiteral(") like upper(") +
                   sqltext::quoted(QLatin1Char('%') + texto + QLatin1Char('%')) + QLatin1Char(')');
        else
            sql += QStringLiteral(") >= upper(") + sqltext::quoted(texto) + QLatin1Char(')');
    }
    if (!indexada)
        return sql + QStringLiteral(" order by ") + por + QStringLiteral(" desc, toma_id desc");
    if (ordenada)
        return sql;
    const QString primera = lectura ? sin_indice(calificada(por)) : calificada(por);
    if (por.compare(QLatin1String("toma_id"), Qt::CaseInsensitive) == 0)
        return sql + QStringLiteral(" order by ") + primera + QStringLiteral(" desc");
    return sql + QStringLiteral(" order by ") + primera + QStringLiteral(" desc, m.toma_id desc");
}

Tfbuscmuestra::Tfbuscmuestra(ScreenBase* owner) : ScreenBase(owner) {
    setObjectName(QStringLiteral("Fbuscmuestra"));
    setWindowTitle(QStringLiteral("Búsqueda de muestras"));
    CMuestras = makeDataSet(QStringLiteral("Muestras"), Fdmips->QMuestras);
    buildLayout();
    wireSignals();
    ready();
    openData();
}

void Tfbuscmuestra::buildLayout() {
    // --- top panel: the criteria
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    RGBuscar = new QGroupBox(QStringLiteral("Buscar por "));
    auto* choices = new QGridLayout(RGBuscar);
    RBNumero = new QRadioButton(QStringLiteral("&Número"));
    RBFecha = new QRadioButton(QStringLiteral("&Fecha"));
    RBPaciente = new QRadioButton(QStringLiteral("&Paciente"));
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
    main->addLayout(top);

    // --- the list
    DBGrid = new DataGrid;
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(CMuestras);
    // a date or a seven-digit number is never cut short, whatever the font
    const int fecha = DBGrid->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 10;
    const int numero = DBGrid->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 10;
    DBGrid->setColumns({GridColumn::text(QStringLiteral("TOMA_ID"), QStringLiteral("#"), 35, numero),
                        GridColumn::text(QStringLiteral("TOMA_FECHA"), QStringLiteral("Fecha"), 70, fecha),
                        GridColumn::text(QStringLiteral("TOMA_NIT"), QStringLiteral("C.C."), 90),
                        GridColumn::text(QStringLiteral("TOMA_IDHIS"), QStringLiteral("ID"), 80),
                        GridColumn::text(QStringLiteral("TOMA_NOM"), QStringLiteral("Nombre"), 250),
                        GridColumn::text(QStringLiteral("TIEX_NOM"), QStringLiteral("Exámen"), 150),
                        GridColumn::text(QStringLiteral("IMPRESIONES"), QStringLiteral("Impresiones"), 70)});
    DBGrid->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch); // the exam takes the rest
    DBGrid->setTitleClicks(DataGrid::TitleClicks::Notify);
    DBGrid->setLocalFiltering(true);
    servicios = new GridServices(this, GridSettings{.exportFileName = QStringLiteral("Muestras"),
                                                    .printTitle = QStringLiteral("Registro de Tercero"),
                                                    .filterSwitch = QStringLiteral("Habilitar filtros"),
                                                    .copyAndSelectAll = false});
    servicios->attach(DBGrid);
    ckfiltro = servicios->filterSwitch(DBGrid);
    criteria->addWidget(ckfiltro, 1, 2);
    main->addWidget(DBGrid, 1);

    // --- navigator and buttons
    auto* bottom = new QHBoxLayout;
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
    main->addLayout(bottom);
}

void Tfbuscmuestra::wireSignals() {
    onKey(Qt::Key_F2, [this] { SBImprimirClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
    // Shift+F12 goes to the search text whatever else is held with Shift
    const auto alBuscar = [this] {
        TxBuscar->setFocus();
        TxBuscar->selectAll();
    };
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
    connect(DBGrid, &DataGrid::titleClicked, this,
            [this](int column, Qt::KeyboardModifiers) { DBGridTitleClick(column); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { SBImprimirClick(); });
    connect(NavPrimero, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::first); });
    connect(NavAnterior, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::prior); });
    connect(NavSiguiente, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::next); });
    connect(NavUltimo, &QToolButton::clicked, this, [this] { navegar(&ClientDataSet::last); });
}

void Tfbuscmuestra::openData() {
    DBGrid->setSearchDelay(session().duracion_busqueda);
    resize(820, 480);
    placeCascaded(8, 6);
    abrir_lista(QStringLiteral("toma_id"));
    DBGrid->setFocus(); // typing searches the list; Shift+F12 goes to the search text
}

Tfbuscmuestra::~Tfbuscmuestra() = default;

QString Tfbuscmuestra::columna_busqueda() const {
    if (RBNumero->isChecked())
        return QStringLiteral("toma_nit");
    if (RBFecha->isChecked())
        return QStringLiteral("toma_fecha");
    return QStringLiteral("toma_nom");
}

void Tfbuscmuestra::compone_query(const QString& orden) {
    query_ =
        sentencia(columna_busqueda(), TxBuscar->text(), ckPosicion->isChecked(), orden, Forma::Indexada, fdm);
    directa_ =
        sentencia(columna_busqueda(), TxBuscar->text(), ckPosicion->isChecked(), orden, Forma::Directa);
}

void Tfbuscmuestra::abrir_lista(const QString& orden) {
    compone_query(orden);
    // the title shows the order the rows come in
    const int column = DBGrid->columnOf(orden.isEmpty() ? columna_busqueda() : orden);
    DBGrid->setSortKeys(column >= 0 ? std::vector<GridHeader::SortKey>{{column, true}}
                                    : std::vector<GridHeader::SortKey>{});
    services().protect([this] {
        CMuestras->close();
        CMuestras->setCommandText(query_);
        CMuestras->open(); // a statement the database refuses leaves the list closed
    });
}

void Tfbuscmuestra::SBBuscarClick() { abrir_lista(QString()); }

void Tfbuscmuestra::DBGridTitleClick(int column) {
    if (column < 0 || column >= int(DBGrid->columns().size()))
        return;
    abrir_lista(DBGrid->columns()[size_t(column)].field);
}

void Tfbuscmuestra::navegar(void (ClientDataSet::*paso)()) {
    if (!CMuestras->active())
        return;
    services().protect([&] { (CMuestras->*paso)(); });
}

void Tfbuscmuestra::SBImprimirClick() {
    if (!CMuestras->active() || CMuestras->isEmpty())
        return;
    const qint64 id = CMuestras->value(QStringLiteral("TOMA_ID")).toInt();
    if (id <= 0)
        return;
    handOver().id_muestra = QString::number(id);
    pantallas::abrir(QStringLiteral("Fimprmuestra"), this);
}

void Tfbuscmuestra::SBSalirClick() { closeScreen(); }
