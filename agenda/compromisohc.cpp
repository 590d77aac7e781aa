/*
 * Runs the commitment entry screen: one commitment row in CCompromiso, edited through bound
 * widgets, and, for a new commitment opened with a third party, a read-only grid of that party's
 * pending commitments in CPendientes. The constructor builds the datasets, then the widgets, then
 * the signal and dataset hooks, and only then opens the data, so the afterInsert hook is in place
 * before a new row is appended. Changes to the third party field reload its name and earlier
 * commitments; FormActivate picks up a third party chosen in the search screen. Saving applies the
 * cached row and closes; an existing commitment is shown with saving disabled.
 */
#include "agenda/compromisohc.h"

#include "agenda/dmcrm.h"
#include "agenda/registro_agenda.h"
#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/HandOver.h"
#include "data/dm.h"
#include "patients/dmter.h"
#include "ui/DataGrid.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"
#include "ui/RecordNavigator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The datasets must exist before buildLayout, because buildPending hands CPendientes to the grid
// and the navigator; openData comes last so that the widgets and the afterInsert and onFieldChange
// hooks exist when the row is opened or appended.
Tfcompromisohc::Tfcompromisohc(Origen owner, const CompromisoPedido& pedido) : ScreenBase(owner) {
    setObjectName(QStringLiteral("Fcompromisohc"));
    setWindowTitle(QStringLiteral("Nuevo Compromiso"));
    CCompromiso = makeDataSet(QStringLiteral("Compromiso"), Tfdmcrm::de(session()).TCompromiso);
    // Names the table that applyUpdates writes the cached commitment row to.
    CCompromiso->provider()->updateTable = QStringLiteral("CRM_COMPROMISOS");
    CPendientes = makeDataSet(QStringLiteral("Pendientes"), Tfdmcrm::de(session()).QCompromisoscli);
    buildLayout();
    wireSignals();
    ready();
    openData(pedido);
}

void Tfcompromisohc::buildLayout() {
    auto* main = new QVBoxLayout(this);
    auto* arriba = new QGridLayout;
    DBLookupTipo = new QComboBox;
    DBLookupTipo->setObjectName(QStringLiteral("DBLookupTipo"));
    DBDateFecha = form::monthFirstDate(QStringLiteral("DBDateFecha"));
    DBTimeHora = form::time(QStringLiteral("DBTimeHora"));
    DBLookupAsesor = new QComboBox;
    DBLookupAsesor->setObjectName(QStringLiteral("DBLookupAsesor"));
    form::field(arriba, 0, 0, QStringLiteral("Comunicación:"), DBLookupTipo);
    form::field(arriba, 0, 2, QStringLiteral("Fecha:"), DBDateFecha);
    form::field(arriba, 0, 4, QStringLiteral("Hora:"), DBTimeHora);
    form::field(arriba, 1, 0, QStringLiteral("Encargado:"), DBLookupAsesor, 5);
    main->addLayout(arriba);
    main->addWidget(buildContact());
    main->addWidget(buildPending(), 1);
    SBGrabar = form::command(QStringLiteral("F2: Grabar"), QStringLiteral("SBGrabar"));
    SBCancelar = form::command(QStringLiteral("ESC:Cancelar"), QStringLiteral("SBCancelar"));
    main->addLayout(form::commands({SBGrabar, SBCancelar}));
}

QWidget* Tfcompromisohc::buildContact() {
    auto* contacto = new QGroupBox(QStringLiteral("Contacto"));
    auto* ct = new QGridLayout(contacto);
    ENit = form::line(QStringLiteral("ENit"));
    NomCli = form::line(QStringLiteral("NomCli"), true);
    NomCli->setAccessibleName(QStringLiteral("Nombre del cliente"));
    PngSpeedButton3 = form::openButton(QStringLiteral("PngSpeedButton3"), QStringLiteral("Editar cliente"));
    PngSpeedButton4 = form::openButton(QStringLiteral("PngSpeedButton4"), QStringLiteral("Buscar clientes"),
                                       QStringLiteral("?"));
    Lanterior = new QComboBox;
    Lanterior->setObjectName(QStringLiteral("Lanterior"));
    // A wide popup lets the long earlier-commitment lines, built in tercero_cambiado, be read;
    // whatever still does not fit is cut at the right.
    Lanterior->view()->setMinimumWidth(600);
    Lanterior->view()->setTextElideMode(Qt::ElideRight);
    DBEditObs = form::line(QStringLiteral("DBEditObs"));
    DBPrioridad = new QComboBox;
    DBPrioridad->setObjectName(QStringLiteral("DBPrioridad"));
    // Each item shows the name and carries the one-letter code as its data; new rows start at "N"
    // (Normal) through valores_nuevos.
    const std::pair<const char*, const char*> prioridades[] = {
        {"N", "Normal"}, {"M", "Media"}, {"A", "Alta"}, {"E", "Especial"}, {"C", "Cartera"}};
    for (const auto& [codigo, nombre] : prioridades)
        DBPrioridad->addItem(QString::fromUtf8(nombre), QString::fromUtf8(codigo));
    LUsuario = new QLabel;
    LUsuario->setObjectName(QStringLiteral("LUsuario"));
    LFecreg = new QLabel;
    LFecreg->setObjectName(QStringLiteral("LFecreg"));
    auto* nit = form::row({ENit, NomCli, PngSpeedButton3, PngSpeedButton4});
    nit->setStretchFactor(NomCli, 1);
    form::field(ct, 0, 0, QStringLiteral("Contactar a:"), nit, ENit);
    form::field(ct, 1, 0, QStringLiteral("Anterior compromiso:"), Lanterior);
    form::field(ct, 2, 0, QStringLiteral("Observación:"), DBEditObs);
    auto* pr = new QHBoxLayout;
    pr->addWidget(DBPrioridad);
    pr->addStretch();
    pr->addWidget(new QLabel(QStringLiteral("Registrador por:")));
    pr->addWidget(LUsuario);
    pr->addWidget(LFecreg);
    form::field(ct, 3, 0, QStringLiteral("Prioridad:"), pr, DBPrioridad);
    return contacto;
}

QWidget* Tfcompromisohc::buildPending() {
    GroupBox2 = new QGroupBox(QStringLiteral("Compromisos pendientes con el contacto"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* pend = new QVBoxLayout(GroupBox2);
    DBGridPendientes = new DataGrid;
    DBGridPendientes->setObjectName(QStringLiteral("DBGridPendientes"));
    DBGridPendientes->setColumns({GridColumn::text(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 70),
                                  GridColumn::text(QStringLiteral("HORA"), QStringLiteral("Hora")),
                                  GridColumn::text(QStringLiteral("NOMBRE"), QStringLiteral("Asesor"), 108),
                                  GridColumn::text(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 92),
                                  GridColumn::text(QStringLiteral("OBS"), QStringLiteral("Asunto"))});
    // The grid and the navigator both work on CPendientes, which refrescar_pendientes reopens
    // whenever the list is refreshed.
    DBGridPendientes->setDataSet(CPendientes);
    DBGridPendientes->setEditable(false);
    DBGridPendientes->setFitColumnsToWidth(true);
    DBGridPendientes->setHighlightCurrentRow(true);
    DBGridPendientes->setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    DBGridPendientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridPendientes->setFindDialog(true);
    pend->addWidget(DBGridPendientes, 1);
    auto* pie = new QHBoxLayout;
    navegador = new RecordNavigator(CPendientes, DBGridPendientes, RecordNavigator::Moves);
    pie->addWidget(navegador);
    SBRefrescar = form::smallButton(QStringLiteral("Refrescar"), QStringLiteral("↻"));
    SBRefrescar->setObjectName(QStringLiteral("SBRefrescar"));
    pie->addWidget(SBRefrescar);
    pie->addStretch();
    PngBitBtn1 = form::command(QStringLiteral("Cumplido"), QStringLiteral("PngBitBtn1"));
    pie->addWidget(PngBitBtn1);
    pend->addLayout(pie);
    return GroupBox2;
}

void Tfcompromisohc::wireSignals() {
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(PngSpeedButton3, &QToolButton::clicked, this, [this] { PngSpeedButton3Click(); });
    connect(PngSpeedButton4, &QToolButton::clicked, this, [this] { PngSpeedButton4Click(); });
    connect(PngBitBtn1, &QPushButton::clicked, this, [this] { PngBitBtn1Click(); });
    connect(SBRefrescar, &QToolButton::clicked, this, [this] { refrescar_pendientes(); });
    ENit->installEventFilter(this);
    // F2 honours the button's enabled state, so an existing commitment, whose save button openData
    // disables, cannot be saved by key either.
    onKey(Qt::Key_F2, [this] {
        if (SBGrabar->isEnabled())
            SBGrabarClick();
    });
    // Escape goes straight to closeScreen, without the cancel and cancelUpdates calls that the
    // Cancelar button makes.
    onKey(Qt::Key_Escape, [this] { closeScreen(); });
    CCompromiso->afterInsert = [this](ClientDataSet& ds) { valores_nuevos(ds); };
    CCompromiso->onFieldChange = [this](ClientDataSet& ds, const Field& f) { campo_cambiado(ds, f); };
}

void Tfcompromisohc::openData(const CompromisoPedido& pedido) {
    // A non-empty id means an existing commitment; an empty one opens with ID 0 and appends a new
    // row.
    const bool modifica = !pedido.id.isEmpty();
    viendo_ = modifica;
    services().protect([&] {
        form::fillLookups({DBLookupAsesor}, Tfdmcrm::de(session()).TAsesor, QStringLiteral("CRAS_ID"),
                          QStringLiteral("CRAS_NOMBRE"));
        form::fillLookups({DBLookupTipo}, Tfdmcrm::de(session()).TTipoevento, QStringLiteral("CRTE_ID"),
                          QStringLiteral("CRTE_NOMBRE"));
        // The later checks on active() cover the case where opening did not succeed inside
        // protect.
        CCompromiso->setParam(QStringLiteral("ID"), modifica ? Value(pedido.id) : Value(0));
        CCompromiso->open();
    });
    // The binder is created even when the dataset is inactive, so binder_ is never null in
    // SBGrabarClick; widgets are bound only to an open dataset.
    bindFields();
    if (modifica) {
        SBGrabar->setEnabled(false); // shown, and may be changed on screen, but not saved from here
        // A missing commitment sets abierta_ to false before closing, which the screen
        // registration checks so it never shows the window.
        if (!CCompromiso->active() || CCompromiso->isEmpty()) {
            UserDialogs::current().information(QStringLiteral("No se encontró el compromiso seleccionado."));
            abierta_ = false;
            closeScreen();
            return;
        }
        services().protect([this] { CCompromiso->edit(); });
        // Fills the client name and earlier commitments once, since putting the row in edit mode
        // does not pass through campo_cambiado.
        tercero_cambiado(CCompromiso->text(QStringLiteral("CRCO_NIT")));
    } else if (CCompromiso->active()) {
        services().protect([this] { CCompromiso->append(); });
    }
    mostrar_registro();
    // Height 290 without the pending group; 380 when it is shown, which happens only for a new
    // commitment with a third party given.
    int alto = 290;
    pendientesDe_ = modifica ? QString() : pedido.nit;
    if (!pendientesDe_.isEmpty()) {
        alto = 380;
        GroupBox2->show();
        refrescar_pendientes();
    } else {
        GroupBox2->hide();
    }
    placeCentered(542, alto);
}

void Tfcompromisohc::bindFields() {
    binder_ = new FieldBinder(CCompromiso, this);
    if (!CCompromiso->active())
        return;
    binder_->bind(DBLookupTipo, QStringLiteral("CRCO_TIPO"));
    form::bindOptional(DBDateFecha, CCompromiso, QStringLiteral("CRCO_FECHA"));
    form::bindOptional(DBTimeHora, CCompromiso, QStringLiteral("CRCO_HORA"));
    binder_->bind(DBLookupAsesor, QStringLiteral("CRCO_ASESOR"));
    binder_->bind(ENit, QStringLiteral("CRCO_NIT"));
    binder_->bind(DBEditObs, QStringLiteral("CRCO_OBS"));
    binder_->bind(DBPrioridad, QStringLiteral("CRCO_PRIORIDAD"));
    connect(CCompromiso, &ClientDataSet::rowChanged, this, [this] { mostrar_registro(); });
    connect(CCompromiso, &ClientDataSet::stateChanged, this, [this] { mostrar_registro(); });
}

Tfcompromisohc::~Tfcompromisohc() = default;

bool Tfcompromisohc::eventFilter(QObject* watched, QEvent* event) {
    // a double click on "Contactar a:" opens the third party search
    if (watched == ENit && event->type() == QEvent::MouseButtonDblClick) {
        PngSpeedButton4Click();
        return true;
    }
    return ScreenBase::eventFilter(watched, event);
}

// Defaults for an appended row: the time keeps only hours and minutes, so a current time of
// 14:37:52 is stored as 14:37; CRCO_ID is 0.
void Tfcompromisohc::valores_nuevos(ClientDataSet& ds) {
    ds.setValue(QStringLiteral("CRCO_ID"), Value(0));
    ds.setValue(QStringLiteral("CRCO_TIPO"), Value(1));
    ds.setValue(QStringLiteral("CRCO_FECHA"), Value(QDate::currentDate()));
    ds.setValue(QStringLiteral("CRCO_HORA"),
                Value(QTime(QTime::currentTime().hour(), QTime::currentTime().minute())));
    ds.setValue(QStringLiteral("CRCO_ANULADO"), Value(QStringLiteral("N")));
    ds.setValue(QStringLiteral("CRCO_CUMPLIDO"), Value(QStringLiteral("N")));
    ds.setValue(QStringLiteral("CRCO_PRIORIDAD"), Value(QStringLiteral("N")));
    ds.setValue(QStringLiteral("CRCO_NIT"), Value(QStringLiteral("99")));
}

void Tfcompromisohc::mostrar_registro() {
    // Without an open dataset or a current row (recNo below 0) both labels are cleared; an invalid
    // or null registration date also leaves its label empty.
    const bool fila = CCompromiso->active() && CCompromiso->recNo() >= 0;
    LUsuario->setText(fila ? CCompromiso->text(QStringLiteral("CRCO_USUARIO")) : QString());
    const QDate reg = fila ? CCompromiso->value(QStringLiteral("CRCO_FECREG")).toDate() : QDate();
    LFecreg->setText(reg.isValid() ? reg.toString(QStringLiteral("MM/dd/yyyy")) : QString());
}

void Tfcompromisohc::campo_cambiado(ClientDataSet& ds, const Field& f) {
    if (f.name == QLatin1String("CRCO_NIT")) {
        const QString nit = ds.text(QStringLiteral("CRCO_NIT"));
        // A value starting with '?' asks for the third party search instead of a code: typing "?"
        // or "?abc" clears the field and opens the search.
        if (nit.startsWith(QLatin1Char('?'))) {
            ds.setValue(QStringLiteral("CRCO_NIT"), Value());
            // after this change has ended: the search opens over a settled form
            QMetaObject::invokeMethod(
                this, [this] { PngSpeedButton4Click(); }, Qt::QueuedConnection);
            return;
        }
        tercero_cambiado(nit);
    } else if (f.name == QLatin1String("CRCO_FECHA")) {
        const Value fecha = ds.value(QStringLiteral("CRCO_FECHA"));
        // A null date, or one before today, is replaced by today after the message, so the row
        // never keeps a past date.
        if (fecha.isNull() || fecha.toDate() < QDate::currentDate()) {
            UserDialogs::current().information(
                QStringLiteral("No se pueden grabar compromisos de fecha anterior a hoy."));
            ds.setValue(QStringLiteral("CRCO_FECHA"), Value(QDate::currentDate()));
        }
    }
}

void Tfcompromisohc::tercero_cambiado(const QString& nit) {
    // An empty code leaves the name and the earlier-commitment list as they were.
    if (nit.isEmpty())
        return;
    services().protect([&] {
        // Without the patients module in the session the name is cleared instead of looked up.
        NomCli->setText(session().has<Tfdmter>() ? Tfdmter::de(session()).nom_tercero(nit) : QString());
        Lanterior->clear();
        // A local dataset over QCompromisoscli with its own provider, so this list of all
        // commitments of the party does not disturb CPendientes, which holds only the pending
        // ones.
        ClientDataSet anteriores(QStringLiteral("CAnterior"));
        Provider p(QStringLiteral("PAnterior"), Tfdmcrm::de(session()).QCompromisoscli);
        anteriores.setProvider(&p);
        anteriores.setCommandText(Tfdmcrm::compromisos_cliente(false));
        anteriores.setParam(QStringLiteral("NIT"), Value(nit));
        anteriores.open();
        for (anteriores.first(); !anteriores.eof(); anteriores.next()) {
            const QDate fecha = anteriores.value(QStringLiteral("FECHA")).toDate();
            // Each line reads "Cumplido " or "Pendiente ", the date as MM/dd/yyyy, ':', at most
            // 200 characters of OBS, '-', and at most 20 characters of the adviser name; the same
            // text is set as the item's tooltip.
            const QString linea =
                (anteriores.text(QStringLiteral("OK")) == QLatin1String("S") ? QStringLiteral("Cumplido ")
                                                                             : QStringLiteral("Pendiente ")) +
                (fecha.isValid() ? fecha.toString(QStringLiteral("MM/dd/yyyy")) : QString()) +
                QLatin1Char(':') + anteriores.text(QStringLiteral("OBS")).left(200) + QLatin1Char('-') +
                anteriores.text(QStringLiteral("NOMBRE")).left(20);
            Lanterior->addItem(linea);
            Lanterior->setItemData(Lanterior->count() - 1, linea, Qt::ToolTipRole);
        }
        anteriores.close();
        // Selects the newest commitment, or nothing when the party has none.
        Lanterior->setCurrentIndex(Lanterior->count() > 0 ? 0 : -1);
    });
}

void Tfcompromisohc::refrescar_pendientes() {
    // Only a new commitment opened with a third party has a pending list to reload.
    if (pendientesDe_.isEmpty())
        return;
    services().protect(
        [this] {
            // The dataset is closed before its statement and NIT parameter are replaced, then
            // reopened with only the unfulfilled commitments.
            CPendientes->close();
            CPendientes->setCommandText(Tfdmcrm::compromisos_cliente(true));
            CPendientes->setParam(QStringLiteral("NIT"), Value(pendientesDe_));
            CPendientes->open();
        },
        CPendientes->provider());
}

void Tfcompromisohc::FormActivate() {
    // A third party picked in the search screen arrives here when this screen is activated again.
    const QString elegido = handOver().nit_pendiente.take();
    if (!elegido.isEmpty() && CCompromiso->active() && CCompromiso->recNo() >= 0) {
        services().protect([&] {
            // The row is put into edit mode only from Browse, so an insert or edit already under
            // way is kept.
            if (CCompromiso->state() == ClientDataSet::State::Browse)
                CCompromiso->edit();
            CCompromiso->setValue(QStringLiteral("CRCO_NIT"), Value(elegido));
        });
    }
    // Once both the third party and the adviser are set, the cursor goes to the observation.
    if (CCompromiso->active() && CCompromiso->recNo() >= 0 &&
        !CCompromiso->isNull(QStringLiteral("CRCO_NIT")) &&
        !CCompromiso->isNull(QStringLiteral("CRCO_ASESOR")))
        DBEditObs->setFocus();
}

bool Tfcompromisohc::SBGrabarClick() {
    if (!SBGrabar->isEnabled() || !CCompromiso->active())
        return false;
    // Writes the widget values into the row before saving; a date or time editor that still has
    // focus is also sent editingFinished so a value being typed is finished.
    binder_->flush();
    if (auto* f = qobject_cast<QAbstractSpinBox*>(focusWidget()))
        QMetaObject::invokeMethod(f, "editingFinished");
    bool grabado = false;
    // applyUpdates(0) allows no errors: the save counts as done only when it reports zero, and
    // only then does the screen close.
    services().protect([&] { grabado = CCompromiso->applyUpdates(0) == 0; }, CCompromiso->provider());
    if (grabado)
        closeScreen();
    return grabado;
}

void Tfcompromisohc::SBCancelarClick() {
    if (CCompromiso->active()) {
        // cancel drops the edit of the current row and cancelUpdates drops the cached changes, so
        // nothing of this screen reaches the table.
        CCompromiso->cancel();
        CCompromiso->cancelUpdates();
    }
    closeScreen();
}

void Tfcompromisohc::PngSpeedButton3Click() {
    // Does nothing when there is no row or the third party code is empty.
    const QString nit = CCompromiso->active() && CCompromiso->recNo() >= 0
                            ? CCompromiso->text(QStringLiteral("CRCO_NIT"))
                            : QString();
    if (nit.isEmpty())
        return;
    services().protect([&] { abrir_modificacion_tercero(this, nit); });
}

void Tfcompromisohc::PngSpeedButton4Click() {
    services().protect([this] { abrir_busqueda_terceros(this); });
}

void Tfcompromisohc::PngBitBtn1Click() {
    // Acts on the current row of the pending grid; does nothing when the list is closed or empty.
    if (!CPendientes->active() || CPendientes->isEmpty())
        return;
    const Value id = CPendientes->value(QStringLiteral("ID"));
    services().protect([&] { Tfdmcrm::de(session()).marcar_cumplido(id); });
}
