/*
 * Shows the account catalogue in a grid, reading it through CPuc with a statement from
 * Tfdmcnt::sentencia_puc for the catalogue type named in the accounting settings. Searches and
 * title clicks close the data set, replace its statement and parameters, and reopen it. The
 * refresh reopens the same statement and returns to the row that was current. A pick stores the
 * current row in elegida_ and sets aceptado_ before closing, and seleccione reads both after the
 * modal run; creating the marked rows and Esc both leave aceptado_ false.
 */
#include "masters/puc.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "masters/seleccion.h"
#include "ui/DataGrid.h"
#include "ui/FormLayout.h"
#include "ui/GridServices.h"
#include "ui/GridSettings.h"
#include "ui/RecordNavigator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <set>

// The comparison is exact and case-sensitive, so any other text gives 5, the value tipo_ starts
// with; an empty setting or "comercial" in lower case gives 5, not 1.
int Tfpuc::tipo_puc(const QString& valor) {
    if (valor == QStringLiteral("COMERCIAL"))
        return 1;
    if (valor == QStringLiteral("OFICIAL"))
        return 2;
    if (valor == QStringLiteral("COOPERATIVO"))
        return 3;
    if (valor == QStringLiteral("SERVICIOSP"))
        return 4;
    return 5;
}

// openData uses the grid, the select button and the data set, so it runs after the widgets are
// built and wired.
Tfpuc::Tfpuc(Origen owner) : ScreenBase(owner) {
    setObjectName(QStringLiteral("Fpuc"));
    setWindowTitle(QStringLiteral("Plan Unico de Cuentas"));
    CPuc = makeDataSet(QStringLiteral("Puc"), services().QPuc);

    buildLayout();
    wireSignals();
    ready();
    openData();
}

void Tfpuc::buildLayout() {
    auto* main = new QVBoxLayout(this);
    const form::SearchBar barra =
        form::searchBar(this, {QStringLiteral("Buscar en:"),
                               {QStringLiteral("&Código"), QStringLiteral("No&mbre")},
                               Nombre,
                               2,
                               QStringLiteral("Buscar:"),
                               QStringLiteral("Buscar e&n cualquier posición"),
                               QStringLiteral("CkPosicion")});
    RGBuscar = barra.choices;
    EBuscar = barra.edit;
    sbBuscar = barra.button;
    CkPosicion = barra.anywhere;
    main->addLayout(barra.layout);

    // --- the catalogue
    DBGridEh1 = new DataGrid;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // the short columns keep their titles whole when the columns are fitted to the window
    auto corta = [](GridColumn c) {
        c.minWidth = c.width;
        return c;
    };
    DBGridEh1->setColumns({
        corta(GridColumn::text(QStringLiteral("PUC_COD"), QStringLiteral("Código"), 90)),
        GridColumn::text(QStringLiteral("PUC_NOM"), QStringLiteral("Nombre de la cuenta"), 362),
        corta(GridColumn::check(QStringLiteral("PUC_TERC"), QStringLiteral("Terc"), 38)),
        corta(GridColumn::check(QStringLiteral("PUC_RETEN"), QStringLiteral("Reten"), 44)),
        corta(GridColumn::text(QStringLiteral("PUC_CTAAJUS"), QStringLiteral("Cta.Ajuste"), 90)),
        corta(GridColumn::text(QStringLiteral("PUC_AJDB"), QStringLiteral("Aj. D/C"), 52)),
        corta(GridColumn::text(QStringLiteral("PUC_CTACORR"), QStringLiteral("Cta.Correc"), 90)),
    });
    DBGridEh1->setDataSet(CPuc);
    DBGridEh1->setFitColumnsToWidth(true);
    // The grid only reports title clicks; titulo then reruns the query ordered by that column
    // instead of sorting the rows already read.
    DBGridEh1->setTitleClicks(DataGrid::TitleClicks::Notify);
    servicios = new GridServices(this, GridSettings{.exportFileName = QStringLiteral("PlanUnico"),
                                                    .fileTypes = GridSettings::FileTypes::English,
                                                    .printTitle = QStringLiteral("Plan Unico de Cuentas")});
    servicios->attach(DBGridEh1);
    main->addWidget(DBGridEh1, 1);

    auto* pie = new QHBoxLayout;
    navegador = new RecordNavigator(CPuc, DBGridEh1, RecordNavigator::Moves);
    SBRefrescar = form::smallButton(QStringLiteral("Refrescar"), QStringLiteral("Refrescar"));
    SBRefrescar->setAccessibleName(QStringLiteral("Refrescar"));
    pie->addWidget(navegador);
    pie->addWidget(SBRefrescar);
    pie->addStretch();
    SpeedButton1 = form::command(QStringLiteral("Crear Seleccionadas"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SBSelec = form::command(QStringLiteral("Enter:Seleccionar"));
    SBSalir = form::command(QStringLiteral("Esc: Salir"));
    for (QPushButton* b : {SpeedButton1, SBSelec, SBSalir})
        pie->addWidget(b);
    main->addLayout(pie);
}

void Tfpuc::wireSignals() {
    connect(sbBuscar, &QPushButton::clicked, this, [this] { sbBuscarClick(); });
    connect(SBRefrescar, &QToolButton::clicked, this, [this] { releer(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SBSelec, &QPushButton::clicked, this, [this] { SBSelecClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { SBSalirClick(); });
    connect(DBGridEh1, &DataGrid::titleClicked, this,
            [this](int columna, Qt::KeyboardModifiers) { titulo(columna); });
    onKey(Qt::Key_F11, [this] { SpeedButton1Click(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
    onKey(
        Qt::Key_F12, [this] { EBuscar->setFocus(); }, Qt::ShiftModifier);
}

void Tfpuc::openData() {
    DBGridEh1->setSearchDelay(session().duracion_busqueda);
    // Opened from the main window there is nobody to hand a row to.
    SBSelec->setVisible(owner() != nullptr);
    // The type is read once here and kept in tipo_ for every later search, so a change to the
    // setting applies only when the screen is opened again.
    tipo_ = tipo_puc(services().configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                                              QStringLiteral("TIPO DE PUC A UTILIZAR")));
    // The first statement has no search text and is ordered by code.
    CPuc->setCommandText(
        Tfdmcnt::sentencia_puc(tipo_, Tfdmcnt::Nombre, false, false, QStringLiteral("puc_cod")));
    services().protect([this] { CPuc->open(); }, CPuc->provider());
    placeDialog(694, 375);
    resize(615, 375);
    DBGridEh1->setFocus();
}

Tfpuc::~Tfpuc() = default;

std::optional<Tfpuc::Fila> Tfpuc::seleccione(Origen owner) {
    auto puc = std::make_unique<Tfpuc>(owner);
    puc->execModal();
    // The screen is destroyed on return, so the result comes from elegida_, which was copied at
    // the pick, not from the data set.
    return puc->aceptado() ? std::optional<Fila>(puc->elegida_) : std::nullopt;
}

Tfpuc::Fila Tfpuc::fila_actual() const {
    // The braces follow Fila's member order, so ctacorr comes before ajdb, unlike the grid's
    // column order.
    auto t = [this](const char* campo) { return CPuc->text(QString::fromLatin1(campo)); };
    return {t("PUC_COD"),     t("PUC_NOM"),     t("PUC_TERC"), t("PUC_RETEN"),
            t("PUC_CTAAJUS"), t("PUC_CTACORR"), t("PUC_AJDB")};
}

void Tfpuc::consultar(const QString& orden) {
    // Any checked id other than Codigo, or none checked (-1), searches by name.
    const auto c = Columna(RGBuscar->checkedId() == Codigo ? Codigo : Nombre);
    const QString t = EBuscar->text();
    const bool cualquier = CkPosicion->isChecked();
    const QString sql = Tfdmcnt::sentencia_puc(tipo_, Tfdmcnt::Columna(c), !t.isEmpty(), cualquier, orden);
    services().protect(
        [&] {
            CPuc->close();
            CPuc->setCommandText(sql);
            // Clearing the parameters stops a previous search's TEXTO from reaching a statement
            // that has none; the parameter is set again only when text was typed.
            CPuc->params().clear();
            if (!t.isEmpty())
                CPuc->setParam(QStringLiteral("TEXTO"), Value(Tfdmcnt::texto_busqueda(t, cualquier)));
            CPuc->open();
        },
        CPuc->provider());
}

void Tfpuc::releer() {
    // The code is read only when there is a current row. An empty code skips the locate, and
    // reopening with an unchanged command text reruns the last search's order, a title's included.
    const QString actual = CPuc->active() && !CPuc->isEmpty() && CPuc->recNo() >= 0
                               ? CPuc->text(QStringLiteral("PUC_COD"))
                               : QString();
    services().protect(
        [&] {
            CPuc->close();
            CPuc->open();
            if (!actual.isEmpty())
                CPuc->locate({QStringLiteral("PUC_COD")}, {Value(actual)});
        },
        CPuc->provider());
}

void Tfpuc::sbBuscarClick() {
    consultar(RGBuscar->checkedId() == Codigo ? QStringLiteral("puc_cod") : QStringLiteral("puc_nom"));
}

void Tfpuc::titulo(int columna) {
    // A negative or too large column index returns without querying.
    if (columna < 0 || columna >= int(DBGridEh1->columns().size()))
        return;
    // The field name in lower case becomes the order; for example, a click on "Cta.Ajuste" orders
    // by puc_ctaajus. The typed text and mode in the widgets still apply.
    consultar(DBGridEh1->columns().at(size_t(columna)).field.toLower());
}

void Tfpuc::SBSelecClick() {
    // With no rows, nothing is picked and the screen stays open.
    if (!CPuc->active() || CPuc->isEmpty())
        return;
    // Both values are set before closeScreen because the rows cannot be read after closing, and
    // seleccione reads both after the modal run.
    aceptado_ = true;
    elegida_ = fila_actual(); // closing closes the rows
    closeScreen();
}

int Tfpuc::SpeedButton1Click() {
    // The selection model gives one index per selected cell, so a row with several selected cells
    // would repeat; the set keeps each row once, in ascending order.
    std::set<int> filas;
    if (QItemSelectionModel* sel = DBGridEh1->selectionModel())
        for (const QModelIndex& i : sel->selectedIndexes())
            filas.insert(i.row());
    const int col = CPuc->fieldIndex(QStringLiteral("PUC_COD"));
    QStringList codigos;
    // Rows at or beyond recordCount are skipped, and so is every row when the PUC_COD field is
    // missing (col -1).
    for (int fila : filas)
        if (col >= 0 && fila < CPuc->recordCount())
            codigos << CPuc->valueAt(fila, col).toString();
    int creadas = 0;
    // Each code gets its own protect call, so one that returns false is not counted and the loop
    // still tries the rest. For example, three marked rows where the second fails return 2.
    for (const QString& codigo : codigos)
        if (services().protect([&] { Tfdmcnt::de(session()).cree_cuenta_puc(codigo); }))
            ++creadas;
    // Creating never counts as a pick: seleccione returns none even when accounts were created.
    aceptado_ = false;
    CPuc->close();
    closeScreen();
    return creadas;
}

void Tfpuc::SBSalirClick() {
    aceptado_ = false;
    closeScreen();
}

bool Tfpuc::eventFilter(QObject* watched, QEvent* event) {
    // Enter picks only while the select button is shown, which is when the screen has an owner;
    // otherwise the key goes on to ScreenBase.
    if (es_enter_de_seleccion(this, watched, event) && SBSelec->isVisible()) {
        SBSelecClick();
        return true;
    }
    return ScreenBase::eventFilter(watched, event);
}
