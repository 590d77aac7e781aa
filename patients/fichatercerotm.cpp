/*
 * Builds and runs the third party record screen. It has identification, location and observations
 * groups and, for Clase::General, role boxes and an accounting panel that swaps in for location
 * and observations. Widgets reach the record through a FieldBinder over CTerceros, made by enlazar
 * once that dataset is open. Every field write then passes through onFieldChange to
 * campo_cambiado, which applies the type, city and account rules. The anniversary is not bound:
 * mostrar_fecha and guardar_fecha move it by hand, guarded by mostrandoFecha_ and fechaTocada_.
 * componer_y_validar completes and checks the record, and enviar writes it with its roles in one
 * unit of work.
 */
#include "patients/fichatercerotm.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/UnitOfWork.h"
#include "data/dm.h"
#include "masters/cuentas.h"
#include "masters/dmcnt.h"
#include "patients/ServicioTerceros.h"
#include "patients/dmter.h"
#include "ui/Accessibility.h"
#include "ui/FieldBinder.h"
#include "ui/FormLayout.h"
#include "ui/Pantallas.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The TERC_TIPOID code for which regla_tipo clears and disables the four name parts, and
// componer_y_validar leaves TERC_NOM as typed.
const QString kJuridica = QStringLiteral("J");
// The accounts of the accounting panel, in its order.
const char* const kCuentas[] = {"TERC_CTACLIENTE", "TERC_CTARTFTE", "TERC_CTAVENTA", "TERC_CTARTIVA",
                                "TERC_CTARTICA"};
// Lets campo_cambiado send only the five account fields to regla_cuenta.
bool esCuenta(const QString& campo) {
    for (const char* c : kCuentas)
        if (campo == QLatin1String(c))
            return true;
    return false;
}
// The anniversary editor shows this date as blank: no anniversary.
const QDate kSinFecha(1900, 1, 1);

// Labels sit in column 0 or 2 of their grids, and nombre_cuenta reads the column-0 label's text
// back to name an account in a message.
QLabel* etiqueta(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// NoFocus keeps the button out of the tab chain built in setTabOrders, so Tab moves between fields
// only.
QToolButton* botonPequeno(const QString& ayuda) {
    auto* b = new QToolButton;
    b->setText(QStringLiteral("..."));
    b->setToolTip(ayuda);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(22, 22);
    return b;
}
} // namespace

// The order of steps matters. construir_general inserts into botones_, the main layout and the
// identification grid, so it runs after buildLayout. setTabOrders lists the general-only widgets,
// so it runs after construir_general. wireSignals connects widgets made by both. The datasets are
// only created here; enlazar binds them later.
Tffichatercerotm::Tffichatercerotm(Origen owner, const QString& name, const QString& caption,
                                   const QString& grabar, const QString& cancelar, Clase clase)
    : ScreenBase(owner), clase_(clase) {
    setObjectName(name);
    setWindowTitle(caption);

    CTerceros = makeDataSet(QStringLiteral("Terceros"), Tfdmter::de(session()).TTercero);
    CCiudades = makeDataSet(QStringLiteral("Ciudades"), Tfdmter::de(session()).TCiudades);
    CPaises = makeDataSet(QStringLiteral("Paises"), Tfdmter::de(session()).TPaises);
    Ctipoid = makeDataSet(QStringLiteral("tipoid"), Tfdmter::de(session()).Ttipoid);
    CBorrar = makeDataSet(QStringLiteral("Borrar"), services().QBorrar);

    buildLayout(grabar, cancelar);
    if (clase_ == Clase::General)
        construir_general();
    setTabOrders();
    wireSignals();
}

// The main layout holds identification (index 0), location (1) and observations (2, taking extra
// height), then the buttons. construir_contabilidad relies on these indexes to insert its panel at
// 2.
void Tffichatercerotm::buildLayout(const QString& grabar, const QString& cancelar) {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 4, 6, 6);
    main->setSpacing(3);

    main->addWidget(buildIdentification());
    main->addWidget(buildLocation());
    main->addWidget(buildObservations(), 1);
    botones_ = new QHBoxLayout;
    SBGrabar = new QPushButton(grabar);
    SBGrabar->setObjectName(QStringLiteral("SBGrabar"));
    SBCancelar = new QPushButton(cancelar);
    SBCancelar->setObjectName(QStringLiteral("SBCancelar"));
    // The buttons take no focus, so they never interrupt typing; they act on a click or on F2 and
    // Escape from wireSignals.
    for (QPushButton* b : {SBGrabar, SBCancelar}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(100);
    }
    botones_->addStretch();
    botones_->addWidget(SBGrabar);
    botones_->addWidget(SBCancelar);

    main->addLayout(botones_);
}

// A four-column grid: labels in columns 0 and 2, editors in the stretching columns 1 and 3. Row 5
// stays free for the role boxes that construir_roles adds.
QWidget* Tffichatercerotm::buildIdentification() {
    GBIdentificacion = new QGroupBox(QStringLiteral("Identificación "));
    auto* gi = new QGridLayout(GBIdentificacion);
    gi->setContentsMargins(6, 2, 6, 4);
    gi->setHorizontalSpacing(4);
    gi->setVerticalSpacing(2);
    DBEditNit = form::line(QStringLiteral("DBEditNit"));
    DBEditDv = form::line(QStringLiteral("DBEditDv"));
    DBEditDv->setFixedWidth(28);
    DBEditDv->setAlignment(Qt::AlignCenter);
    DBLookupTipoid = form::selector(QStringLiteral("DBLookupTipoid"));
    DBEditApellido1 = form::line(QStringLiteral("DBEditApellido1"));
    DBEditApellido2 = form::line(QStringLiteral("DBEditApellido2"));
    DBEditNombre1 = form::line(QStringLiteral("DBEditNombre1"));
    DBEditNombre2 = form::line(QStringLiteral("DBEditNombre2"));
    DBEditNom = form::line(QStringLiteral("DBEditNom"));
    // The check digit sits in a row with a stretch, so it keeps its 28-pixel width instead of
    // filling column 3.
    auto* filaDv = new QHBoxLayout;
    filaDv->setSpacing(4);
    filaDv->addWidget(DBEditDv);
    filaDv->addStretch();
    // The identification label depends on the class: "N.I.T." for general third parties,
    // "CC/Historia" for the others.
    LNit = etiqueta(clase_ == Clase::General ? QStringLiteral("N.I.T.:") : QStringLiteral("CC/Historia:"));
    gi->addWidget(LNit, 0, 0);
    gi->addWidget(DBEditNit, 0, 1);
    gi->addWidget(etiqueta(QStringLiteral("DV:")), 0, 2);
    gi->addLayout(filaDv, 0, 3);
    gi->addWidget(etiqueta(QStringLiteral("Tipo ID:")), 1, 0);
    gi->addWidget(DBLookupTipoid, 1, 1, 1, 3);
    gi->addWidget(etiqueta(QStringLiteral("1er apellido:")), 2, 0);
    gi->addWidget(DBEditApellido1, 2, 1);
    gi->addWidget(etiqueta(QStringLiteral("2do apellido:")), 2, 2);
    gi->addWidget(DBEditApellido2, 2, 3);
    gi->addWidget(etiqueta(QStringLiteral("1er nombre:")), 3, 0);
    gi->addWidget(DBEditNombre1, 3, 1);
    gi->addWidget(etiqueta(QStringLiteral("2do nombre:")), 3, 2);
    gi->addWidget(DBEditNombre2, 3, 3);
    gi->addWidget(etiqueta(QStringLiteral("Razón social:")), 4, 0);
    gi->addWidget(DBEditNom, 4, 1, 1, 3);
    gi->setColumnStretch(1, 1);
    gi->setColumnStretch(3, 1);

    return GBIdentificacion;
}

QWidget* Tffichatercerotm::buildLocation() {
    GBUbicacion = new QGroupBox(QStringLiteral("Ubicación "));
    auto* gu = new QGridLayout(GBUbicacion);
    gu->setContentsMargins(6, 2, 6, 4);
    gu->setHorizontalSpacing(4);
    gu->setVerticalSpacing(2);
    DBEditDir = form::line(QStringLiteral("DBEditDir"));
    DBLookupCiudad = form::selector(QStringLiteral("DBLookupCiudad"));
    SBCiudades = botonPequeno(QStringLiteral("Ciudades"));
    DBEditTel = form::line(QStringLiteral("DBEditTel"));
    DBEditFax = form::line(QStringLiteral("DBEditFax"));
    DBEditCel = form::line(QStringLiteral("DBEditCel"));
    DBEditEmail = form::line(QStringLiteral("DBEditEmail"));
    DBEditContacto = form::line(QStringLiteral("DBEditContacto"));
    DBFechaAniv = new QDateEdit;
    DBFechaAniv->setObjectName(QStringLiteral("DBFechaAniv"));
    DBFechaAniv->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    DBFechaAniv->setCalendarPopup(true);
    // The minimum date equals kSinFecha and the special value text is a blank, so QDateEdit shows
    // the minimum as an empty field. The editor starts on it, which means no anniversary.
    DBFechaAniv->setMinimumDate(kSinFecha);
    DBFechaAniv->setSpecialValueText(QStringLiteral(" "));
    DBFechaAniv->setDate(kSinFecha);
    DBLookupPais = form::selector(QStringLiteral("DBLookupPais"));
    SBPaises = botonPequeno(QStringLiteral("Países"));
    auto* filaCiudad = new QHBoxLayout;
    filaCiudad->setSpacing(2);
    filaCiudad->addWidget(DBLookupCiudad, 1);
    filaCiudad->addWidget(SBCiudades);
    auto* filaPais = new QHBoxLayout;
    filaPais->setSpacing(2);
    filaPais->addWidget(DBLookupPais, 1);
    filaPais->addWidget(SBPaises);
    gu->addWidget(etiqueta(QStringLiteral("Dirección:")), 0, 0);
    gu->addWidget(DBEditDir, 0, 1, 1, 3);
    gu->addWidget(etiqueta(QStringLiteral("Ciudad:")), 1, 0);
    gu->addLayout(filaCiudad, 1, 1);
    gu->addWidget(etiqueta(QStringLiteral("Teléfonos:")), 2, 0);
    gu->addWidget(DBEditTel, 2, 1);
    gu->addWidget(etiqueta(QStringLiteral("Fax:")), 2, 2);
    gu->addWidget(DBEditFax, 2, 3);
    gu->addWidget(etiqueta(QStringLiteral("Celular:")), 3, 0);
    gu->addWidget(DBEditCel, 3, 1);
    gu->addWidget(etiqueta(QStringLiteral("e-mail:")), 3, 2);
    gu->addWidget(DBEditEmail, 3, 3);
    gu->addWidget(etiqueta(QStringLiteral("Contacto:")), 4, 0);
    gu->addWidget(DBEditContacto, 4, 1);
    gu->addWidget(etiqueta(QStringLiteral("Aniversario:")), 4, 2);
    gu->addWidget(DBFechaAniv, 4, 3);
    gu->addLayout(filaPais, 1, 2, 1, 2); // no label: beside the city
    accessibility::name(DBLookupPais, QStringLiteral("País"));
    gu->setColumnStretch(1, 1);
    gu->setColumnStretch(3, 1);

    return GBUbicacion;
}

QWidget* Tffichatercerotm::buildObservations() {
    GBObservaciones = new QGroupBox(QStringLiteral("Observaciones "));
    auto* go = new QVBoxLayout(GBObservaciones);
    go->setContentsMargins(6, 2, 6, 4);
    DBMemoObs = new QPlainTextEdit;
    DBMemoObs->setObjectName(QStringLiteral("DBMemoObs"));
    // Tab leaves the memo instead of typing a tab character, so the tab chain ends here.
    DBMemoObs->setTabChangesFocus(true);
    DBMemoObs->setMinimumHeight(40);
    go->addWidget(DBMemoObs);

    return GBObservaciones;
}

// Pairs each widget with the next, so n widgets need n − 1 setTabOrder calls. The general-only
// widgets exist only for Clase::General and are added only then, between the name and the address.
void Tffichatercerotm::setTabOrders() {
    QList<QWidget*> orden = {DBEditNit,       DBEditDv,      DBLookupTipoid, DBEditApellido1,
                             DBEditApellido2, DBEditNombre1, DBEditNombre2,  DBEditNom};
    if (clase_ == Clase::General)
        orden << CKCliente << CKAcreedor << CKEmpleado << CKConductor << DBEditCtaCliente << DBEditCtaRtfte
              << DBEditCtaVenta << DBEditCtaRtiva << DBEditCtaRtica << CKExento;
    orden << DBEditDir << DBLookupCiudad << DBEditTel << DBEditFax << DBEditCel << DBEditEmail
          << DBEditContacto << DBFechaAniv << DBLookupPais << DBMemoObs;
    for (qsizetype i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden[i], orden[i + 1]);
}

// The date editor's dateChanged counts as a user change only outside mostrar_fecha. That way the
// dates set for display never make guardar_fecha write.
void Tffichatercerotm::wireSignals() {
    // F2 acts only while its button does (the modify screen may disable it).
    onKey(Qt::Key_F2, [this] {
        if (SBGrabar->isEnabled())
            SBGrabarClick();
    });
    // Escape cancels with no condition, unlike F2.
    onKey(Qt::Key_Escape, [this] { SBCancelarClick(); });
    connect(SBGrabar, &QPushButton::clicked, this, [this] { SBGrabarClick(); });
    connect(SBCancelar, &QPushButton::clicked, this, [this] { SBCancelarClick(); });
    connect(SBCiudades, &QToolButton::clicked, this,
            [this] { services().protect([this] { pantallas::abrir(QStringLiteral("Fciudades"), this); }); });
    connect(SBPaises, &QToolButton::clicked, this,
            [this] { services().protect([this] { pantallas::abrir(QStringLiteral("Fpaises"), this); }); });
    // editingFinished saves a changed anniversary. The focus-out branch of eventFilter does the
    // same for the date editor.
    connect(DBFechaAniv, &QDateEdit::editingFinished, this, &Tffichatercerotm::guardar_fecha);
    connect(DBFechaAniv, &QDateEdit::dateChanged, this, [this] {
        if (!mostrandoFecha_)
            fechaTocada_ = true;
    });
    // a day picked in the calendar counts even when it is the one shown
    connect(DBFechaAniv->calendarWidget(), &QCalendarWidget::clicked, this, [this] { fechaTocada_ = true; });
}

Tffichatercerotm::~Tffichatercerotm() = default;

// Builds the general-only parts: roles, accounting panel, the F11 button placed just before
// SBGrabar, and the double-click hooks on the account editors.
void Tffichatercerotm::construir_general() {
    construir_roles();
    construir_contabilidad();

    SBContabilidad = new QPushButton(QStringLiteral("F11:Contabilidad"));
    SBContabilidad->setObjectName(QStringLiteral("SBContabilidad"));
    SBContabilidad->setFocusPolicy(Qt::NoFocus);
    SBContabilidad->setMinimumWidth(100);
    botones_->insertWidget(botones_->indexOf(SBGrabar), SBContabilidad);

    // eventFilter recognises an account editor by its membership in this list.
    dobleClic_ = {DBEditCtaCliente, DBEditCtaRtfte, DBEditCtaVenta, DBEditCtaRtiva, DBEditCtaRtica};
    for (QLineEdit* e : dobleClic_)
        e->installEventFilter(this);
    connect(SBContabilidad, &QPushButton::clicked, this, &Tffichatercerotm::SBContabilidadClick);
    connect(SBContinuar, &QPushButton::clicked, this, &Tffichatercerotm::SBContinuarClick);
    // The key its caption names opens the panel too.
    onKey(Qt::Key_F11, [this] { SBContabilidadClick(); });
}

// The roles, in the identification group.
void Tffichatercerotm::construir_roles() {
    // The cast relies on buildIdentification having given the group a QGridLayout, so this runs
    // after it.
    auto* gi = static_cast<QGridLayout*>(GBIdentificacion->layout());
    auto rol = [](const QString& texto, const char* objeto) {
        auto* c = new QCheckBox(texto);
        c->setObjectName(QString::fromLatin1(objeto));
        return c;
    };
    // The ampersand gives each box an Alt+letter mnemonic.
    CKCliente = rol(QStringLiteral("&Cliente"), "CKCliente");
    CKAcreedor = rol(QStringLiteral("&Acreedor"), "CKAcreedor");
    CKEmpleado = rol(QStringLiteral("&Empleado"), "CKEmpleado");
    CKConductor = rol(QStringLiteral("&Conductor"), "CKConductor");
    // across the whole group: the four need more room than the fields' column
    auto* roles = new QHBoxLayout;
    roles->setSpacing(8);
    roles->addStretch();
    for (QCheckBox* c : {CKCliente, CKAcreedor, CKEmpleado, CKConductor})
        roles->addWidget(c);
    gi->addLayout(roles, 5, 0, 1, 4);
}

// The accounting panel, in place of the location and observations while it shows.
void Tffichatercerotm::construir_contabilidad() {
    PContabilidad = new QGroupBox(QStringLiteral("Contabilidad "));
    PContabilidad->setObjectName(QStringLiteral("PContabilidad"));
    auto* gc = new QGridLayout(PContabilidad);
    gc->setContentsMargins(6, 2, 6, 4);
    gc->setHorizontalSpacing(4);
    gc->setVerticalSpacing(4);
    auto cuenta = [](const char* objeto) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(objeto));
        e->setToolTip(QStringLiteral("Escriba ? para buscar la cuenta, o haga doble clic"));
        return e;
    };
    DBEditCtaCliente = cuenta("DBEditCtaCliente");
    DBEditCtaRtfte = cuenta("DBEditCtaRtfte");
    DBEditCtaVenta = cuenta("DBEditCtaVenta");
    DBEditCtaRtiva = cuenta("DBEditCtaRtiva");
    DBEditCtaRtica = cuenta("DBEditCtaRtica");
    LCtaVenta = etiqueta(QStringLiteral("Gastos:"));
    gc->addWidget(etiqueta(QStringLiteral("Tercero:")), 0, 0);
    gc->addWidget(DBEditCtaCliente, 0, 1);
    gc->addWidget(etiqueta(QStringLiteral("Retencion fuente:")), 1, 0);
    gc->addWidget(DBEditCtaRtfte, 1, 1);
    gc->addWidget(LCtaVenta, 2, 0);
    gc->addWidget(DBEditCtaVenta, 2, 1);
    gc->addWidget(etiqueta(QStringLiteral("Retención I.V.A.:")), 3, 0);
    gc->addWidget(DBEditCtaRtiva, 3, 1);
    gc->addWidget(etiqueta(QStringLiteral("Retención ICA:")), 4, 0);
    gc->addWidget(DBEditCtaRtica, 4, 1);
    CKExento = new QCheckBox(QStringLiteral("Exento de IVA"));
    CKExento->setObjectName(QStringLiteral("CKExento"));
    gc->addWidget(CKExento, 5, 1);
    SBContinuar = new QPushButton(QStringLiteral("F2: Continuar"));
    SBContinuar->setObjectName(QStringLiteral("SBContinuar"));
    SBContinuar->setFocusPolicy(Qt::NoFocus);
    gc->addWidget(SBContinuar, 6, 1, Qt::AlignRight);
    gc->setColumnStretch(1, 1);
    // The empty last row takes the extra height, so the account rows stay packed at the top.
    gc->setRowStretch(7, 1);
    // Hidden until SBContabilidadClick.
    PContabilidad->hide();
    // Index 2 puts the panel after location and before observations, in the main QVBoxLayout from
    // buildLayout. Those two groups are hidden while the panel shows, and it takes the
    // observations' extra height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, PContabilidad, 1);
}

void Tffichatercerotm::SBContabilidadClick() {
    // PContabilidad exists only for Clase::General, so for other classes the click does nothing. A
    // second click while the panel shows also does nothing.
    if (!PContabilidad || PContabilidad->isVisible())
        return;
    // Remembered so that SBContinuarClick can return the cursor there.
    focoAntesPanel_ = focusWidget();
    tomar_edicion(); // what is being typed in a field about to hide is kept
    GBUbicacion->hide();
    GBObservaciones->hide();
    PContabilidad->show();
    DBEditCtaCliente->setFocus();
}

// Hides the panel and shows location and observations again before checking the remembered widget.
// A field in the location group is therefore visible again and gets its focus back; anything else
// falls back to the name.
void Tffichatercerotm::SBContinuarClick() {
    if (!PContabilidad || !PContabilidad->isVisible())
        return;
    tomar_edicion();
    PContabilidad->hide();
    GBUbicacion->show();
    GBObservaciones->show();
    QWidget* foco = focoAntesPanel_ && focoAntesPanel_->isVisible() ? focoAntesPanel_.data() : DBEditNom;
    foco->setFocus();
}

// Maps an account field to its editor. It returns null for any other field, and also when the
// general-only editors were never created.
QLineEdit* Tffichatercerotm::editor_cuenta(const QString& campo) const {
    if (campo == QLatin1String("TERC_CTACLIENTE"))
        return DBEditCtaCliente;
    if (campo == QLatin1String("TERC_CTARTFTE"))
        return DBEditCtaRtfte;
    if (campo == QLatin1String("TERC_CTAVENTA"))
        return DBEditCtaVenta;
    if (campo == QLatin1String("TERC_CTARTIVA"))
        return DBEditCtaRtiva;
    if (campo == QLatin1String("TERC_CTARTICA"))
        return DBEditCtaRtica;
    return nullptr;
}

// Finds the label in column 0 of the editor's row. For example, TERC_CTARTFTE is in row 1, which
// gives "Retencion fuente:". With no editor, no panel or no label there, it returns the field name
// itself.
QString Tffichatercerotm::nombre_cuenta(const QString& campo) const {
    QLineEdit* e = editor_cuenta(campo);
    if (!e || !PContabilidad)
        return campo;
    auto* gc = static_cast<QGridLayout*>(PContabilidad->layout());
    int fila = 0, columna = 0, filas = 0, columnas = 0;
    gc->getItemPosition(gc->indexOf(e), &fila, &columna, &filas, &columnas);
    auto* l =
        qobject_cast<QLabel*>(gc->itemAtPosition(fila, 0) ? gc->itemAtPosition(fila, 0)->widget() : nullptr);
    return l ? l->text() : campo;
}

// Shows the accounts list searching for buscada; the callback keeps the code picked. On success it
// puts the record into edit and writes the code, or null when the code is empty. That write goes
// through onFieldChange again, so regla_cuenta checks the picked account.
bool Tffichatercerotm::elegir_cuenta(const QString& campo, const QString& buscada) {
    QString elegida;
    const bool ok = Tfcuentas::seleccione(this, buscada, [&](const QString& codigo) { elegida = codigo; });
    // the keyboard comes back to this screen, whatever the window system activates next
    trasLista_ = true;
    window()->activateWindow();
    if (ok) {
        editar();
        CTerceros->setValue(campo, elegida.isEmpty() ? Value() : Value(elegida));
    }
    return ok;
}

// An empty value is accepted without checks. A value starting with "?" opens the list with the
// rest as the search, so "?1105" searches "1105". Any other value must pass
// Tfcuentas::acepta_cuenta, which needs the Tfdmcnt module in the session.
void Tffichatercerotm::regla_cuenta(const QString& campo) {
    const QString valor = CTerceros->text(campo);
    if (valor.isEmpty())
        return;
    QLineEdit* editor = editor_cuenta(campo);
    auto quedarse = [&] {
        // the user stays on the field to give another account
        if (editor && editor->isVisible()) {
            editor->setFocus();
            keepFocus();
        }
    };
    if (valor.startsWith(QLatin1Char('?'))) {
        // the account picked is checked in turn when it is written
        if (!elegir_cuenta(campo, valor.mid(1)))
            quedarse(); // nothing picked: the text stays, with its "?"
        return;
    }
    if (!session().has<Tfdmcnt>() || !Tfcuentas::acepta_cuenta(this, valor)) {
        // The refusal makes the next componer_y_validar stop once, so the save waits for another
        // account.
        cuentaRechazada_ = true;
        // Writing null calls this method again through onFieldChange. The empty value then returns
        // at once, so there is no loop.
        CTerceros->setValue(campo, Value());
        quedarse();
    }
}

// Always puts a blank between the four parts, even empty ones. "PEREZ", "", "ANA", "" gives "PEREZ
// ANA ", and the width check in componer_y_validar counts those blanks.
QString Tffichatercerotm::componer_nombre(const QString& apellido1, const QString& apellido2,
                                          const QString& nombre1, const QString& nombre2) {
    return apellido1 + QLatin1Char(' ') + apellido2 + QLatin1Char(' ') + nombre1 + QLatin1Char(' ') + nombre2;
}

// Reads a setting from the CONTABILIDAD section, TERCEROS group.
QString Tffichatercerotm::configuracion(const QString& propiedad) const {
    return services().configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("TERCEROS"), propiedad);
}

void Tffichatercerotm::proteger_dv() {
    const bool soloLectura =
        configuracion(QStringLiteral("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT")) ==
        QStringLiteral("NO");
    DBEditDv->setReadOnly(soloLectura);
    // a read-only check digit is not a stop on the way from the identification
    DBEditDv->setFocusPolicy(soloLectura ? Qt::NoFocus : Qt::StrongFocus);
}

// Reloads countries and identification types into their combos, with names as text and codes as
// item data. Each combo ends with nothing selected, so the binder decides what shows. The
// identification types are sorted by name through the index set before open.
void Tffichatercerotm::abrir_selectores() {
    CPaises->close();
    CPaises->open();
    CPaises->fetchAll();
    DBLookupPais->clear();
    const int pid = CPaises->fieldIndex(QStringLiteral("PAIS_ID"));
    const int pnom = CPaises->fieldIndex(QStringLiteral("PAIS_NOM"));
    for (int row = 0; row < CPaises->recordCount(); ++row)
        DBLookupPais->addItem(CPaises->valueAt(row, pnom).toString(), CPaises->valueAt(row, pid).toString());
    DBLookupPais->setCurrentIndex(-1);

    cargar_ciudades();

    Ctipoid->close();
    Ctipoid->setIndexFieldNames(QStringLiteral("TIID_NOM"));
    Ctipoid->open();
    Ctipoid->fetchAll();
    DBLookupTipoid->clear();
    const int tcod = Ctipoid->fieldIndex(QStringLiteral("TIID_COD"));
    const int tnom = Ctipoid->fieldIndex(QStringLiteral("TIID_NOM"));
    for (int row = 0; row < Ctipoid->recordCount(); ++row)
        DBLookupTipoid->addItem(Ctipoid->valueAt(row, tnom).toString(),
                                Ctipoid->valueAt(row, tcod).toString());
    DBLookupTipoid->setCurrentIndex(-1);
}

// First loads every city unfiltered to fill nombresCiudad_, then filters to the rows whose
// CIUD_ACTIVA is "S" and fills the combo from them. The map has to be filled before the filter
// narrows the rows.
void Tffichatercerotm::cargar_ciudades() {
    CCiudades->close();
    CCiudades->clearFilter();
    CCiudades->open();
    CCiudades->fetchAll();
    const int cod = CCiudades->fieldIndex(QStringLiteral("CIUD_COD"));
    const int nom = CCiudades->fieldIndex(QStringLiteral("CIUD_NOM"));
    const int activa = CCiudades->fieldIndex(QStringLiteral("CIUD_ACTIVA"));
    // every city keeps its name for the record's copy, even one no longer offered
    nombresCiudad_.clear();
    for (int row = 0; row < CCiudades->recordCount(); ++row)
        nombresCiudad_.insert(CCiudades->valueAt(row, cod).toString(),
                              CCiudades->valueAt(row, nom).toString());
    CCiudades->setFilter([activa](const ClientDataSet& ds, int rowId) {
        return ds.rowValue(rowId, activa).toString() == QStringLiteral("S");
    });
    DBLookupCiudad->clear();
    for (int row = 0; row < CCiudades->recordCount(); ++row)
        DBLookupCiudad->addItem(CCiudades->valueAt(row, nom).toString(),
                                CCiudades->valueAt(row, cod).toString());
    DBLookupCiudad->setCurrentIndex(-1);
    // The combo was rebuilt, so the binder shows the record's city in it again.
    if (binder_)
        binder_->refresh();
}

// Runs once, and only after CTerceros is active: later calls return at once. The anniversary is
// left out of the bindings and follows the dataset's state, layout, row and current signals
// through mostrar_fecha instead.
void Tffichatercerotm::enlazar() {
    if (!CTerceros->active() || binder_)
        return;
    binder_ = new FieldBinder(CTerceros, this);
    binder_->bind(DBEditNit, QStringLiteral("TERC_NIT"));
    binder_->bind(DBEditDv, QStringLiteral("TERC_DV"));
    binder_->bind(DBLookupTipoid, QStringLiteral("TERC_TIPOID"));
    binder_->bind(DBEditApellido1, QStringLiteral("TERC_APELLIDO1"));
    binder_->bind(DBEditApellido2, QStringLiteral("TERC_APELLIDO2"));
    binder_->bind(DBEditNombre1, QStringLiteral("TERC_NOMBRE1"));
    binder_->bind(DBEditNombre2, QStringLiteral("TERC_NOMBRE2"));
    binder_->bind(DBEditNom, QStringLiteral("TERC_NOM"));
    binder_->bind(DBEditDir, QStringLiteral("TERC_DIR"));
    binder_->bind(DBLookupCiudad, QStringLiteral("CIUD_COD"));
    binder_->bind(DBEditTel, QStringLiteral("TERC_TEL"));
    binder_->bind(DBEditFax, QStringLiteral("TERC_FAX"));
    binder_->bind(DBEditCel, QStringLiteral("TERC_CEL"));
    binder_->bind(DBEditEmail, QStringLiteral("TERC_EMAIL"));
    binder_->bind(DBEditContacto, QStringLiteral("TERC_CONTACTO"));
    binder_->bind(DBLookupPais, QStringLiteral("PAIS_ID"));
    binder_->bind(DBMemoObs, QStringLiteral("TERC_OBS"));
    if (clase_ == Clase::General) {
        binder_->bind(CKCliente, QStringLiteral("TERC_CLIE"));
        binder_->bind(CKAcreedor, QStringLiteral("TERC_PROV"));
        binder_->bind(CKEmpleado, QStringLiteral("TERC_EMPL"));
        binder_->bind(CKConductor, QStringLiteral("TERC_CONDUCTOR"));
        for (const char* c : kCuentas)
            binder_->bind(editor_cuenta(QString::fromLatin1(c)), QString::fromLatin1(c));
        binder_->bind(CKExento, QStringLiteral("TERC_EXENTO"));
    }
    for (auto signal : {&ClientDataSet::stateChanged, &ClientDataSet::layoutChanged})
        connect(CTerceros, signal, this, &Tffichatercerotm::mostrar_fecha);
    connect(CTerceros, &ClientDataSet::rowChanged, this, &Tffichatercerotm::mostrar_fecha);
    connect(CTerceros, &ClientDataSet::currentChanged, this, &Tffichatercerotm::mostrar_fecha);
    mostrar_fecha();
    // From here on every field write, including those of the rules themselves, passes through
    // campo_cambiado.
    CTerceros->onFieldChange = [this](ClientDataSet&, const Field& f) { campo_cambiado(f); };
}

void Tffichatercerotm::mostrar() {
    if (binder_)
        binder_->refresh();
    mostrar_fecha();
}

// Clears cuentaRechazada_ before flushing. A refusal raised by the flush, through onFieldChange
// and regla_cuenta, is then what componer_y_validar sees.
void Tffichatercerotm::tomar_edicion() {
    cuentaRechazada_ = false;
    if (binder_)
        binder_->flush();
    // Only a focused date editor can hold an unsaved change; one without focus was already saved
    // on focus-out.
    if (DBFechaAniv->hasFocus())
        guardar_fecha();
}

// The anniversary may be empty, which a date editor cannot show by itself:
// an empty one shows blank, and while the user is in it, today's date to
// type over. Only a date the user changed is written; select all and
// Delete empties it again.
void Tffichatercerotm::mostrar_fecha() {
    // Guards against re-entry: setDate emits dateChanged, and dataset signals can arrive while a
    // date is being shown.
    if (mostrandoFecha_)
        return;
    mostrandoFecha_ = true;
    const QDate d = CTerceros->active() ? CTerceros->value(QStringLiteral("TERC_ANIV")).toDate() : QDate();
    // A stored date after kSinFecha, say 1985-03-02, is shown as is. A null date, or one no later
    // than 1900-01-01, shows blank while the editor lacks focus, and today's date while it has
    // focus and is untouched.
    if (d.isValid() && d > kSinFecha)
        DBFechaAniv->setDate(d);
    else if (!DBFechaAniv->hasFocus())
        DBFechaAniv->setDate(kSinFecha);
    else if (!fechaTocada_)
        DBFechaAniv->setDate(QDate::currentDate());
    mostrandoFecha_ = false;
}

// Writes only after a user change, and clears the flag first so that one change is written once.
// kSinFecha becomes null. If the value equals the stored one, such as null over null or the same
// day, it returns without putting the record into edit.
void Tffichatercerotm::guardar_fecha() {
    if (mostrandoFecha_ || !fechaTocada_ || !CTerceros->active())
        return;
    fechaTocada_ = false;
    const QDate d = DBFechaAniv->date();
    const Value nuevo = d == kSinFecha ? Value() : Value(d);
    const Value actual = CTerceros->value(QStringLiteral("TERC_ANIV"));
    if (actual.isNull() ? nuevo.isNull() : (!nuevo.isNull() && actual.toDate() == d))
        return;
    services().protect([&] {
        editar();
        CTerceros->setValue(QStringLiteral("TERC_ANIV"), nuevo);
    });
}

// After writing null, mostrar_fecha sees an empty date, a focused editor and an untouched flag, so
// it shows today again for typing over. Leaving the field then writes nothing, and the null stays.
void Tffichatercerotm::borrar_fecha() {
    fechaTocada_ = false;
    if (CTerceros->active() && !CTerceros->isNull(QStringLiteral("TERC_ANIV")))
        services().protect([this] {
            editar();
            CTerceros->setValue(QStringLiteral("TERC_ANIV"), Value());
        });
    mostrar_fecha();
}

bool Tffichatercerotm::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(watched);
    // Double clicks on the account editors are consumed even when the dataset is closed, so the
    // editor's own double-click handling never runs.
    if (event->type() == QEvent::MouseButtonDblClick && editor && dobleClic_.contains(editor)) {
        // the account list, positioned on what the field shows
        QString campo;
        // Looks up the editor's field through editor_cuenta over the five account names.
        for (const char* c : kCuentas)
            if (editor_cuenta(QString::fromLatin1(c)) == editor)
                campo = QString::fromLatin1(c);
        if (CTerceros->active() && !campo.isEmpty()) {
            const QString buscada = editor->text();
            {
                // leaving the field for the list does not give what it shows as the account:
                // the account picked replaces it, and with none picked it stays as typed
                const QSignalBlocker quieto(editor);
                services().protect([&] { elegir_cuenta(campo, buscada); });
            }
            editor->setFocus();
        }
        return true;
    }
    // Date editor events that reach this filter: focus in resets the touched flag and shows the
    // date, and focus out saves a change, then resets and redisplays.
    if (watched == DBFechaAniv) {
        switch (event->type()) {
        case QEvent::FocusIn:
            fechaTocada_ = false;
            mostrar_fecha();
            break;
        case QEvent::FocusOut:
            guardar_fecha();
            fechaTocada_ = false;
            mostrar_fecha();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* texto = DBFechaAniv->findChild<QLineEdit*>();
            // Delete or Backspace empties the anniversary only when the whole shown text is
            // selected; other keys edit the date normally.
            if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && texto && !texto->text().isEmpty() &&
                texto->selectedText() == texto->text()) {
                borrar_fecha();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

bool Tffichatercerotm::editando() const {
    return CTerceros->state() == ClientDataSet::State::Edit ||
           CTerceros->state() == ClientDataSet::State::Insert;
}

// Only a browsing, active, non-empty record is put into edit; a record already in Insert or Edit
// is left as it is.
void Tffichatercerotm::editar() {
    if (CTerceros->active() && !editando() && !CTerceros->isEmpty())
        CTerceros->edit();
}

// The type rule moves the cursor (true), because it runs after the user picked a type. The account
// rule applies only to general third parties.
void Tffichatercerotm::campo_cambiado(const Field& field) {
    if (field.name == QStringLiteral("TERC_TIPOID"))
        regla_tipo(true);
    else if (field.name == QStringLiteral("CIUD_COD"))
        regla_ciudad();
    else if (clase_ == Clase::General && esCuenta(field.name))
        regla_cuenta(field.name);
}

// For type "J" the four name parts are cleared and disabled. Those writes come back through
// campo_cambiado but match no rule. Any other type, including none, enables the parts again.
void Tffichatercerotm::regla_tipo(bool moverFoco) {
    const bool juridica = CTerceros->text(QStringLiteral("TERC_TIPOID")) == kJuridica;
    if (juridica)
        for (const char* parte : {"TERC_NOMBRE1", "TERC_NOMBRE2", "TERC_APELLIDO1", "TERC_APELLIDO2"})
            CTerceros->setValue(QString::fromLatin1(parte), Value());
    for (QLineEdit* e : {DBEditApellido1, DBEditApellido2, DBEditNombre1, DBEditNombre2})
        e->setEnabled(!juridica);
    if (moverFoco) {
        (juridica ? DBEditNom : DBEditApellido1)->setFocus();
        keepFocus();
    }
}

// Copies the city's name into TERC_CIU. An empty code, or a code found neither in the picker nor
// in nombresCiudad_, stores null.
void Tffichatercerotm::regla_ciudad() {
    const QString codigo = CTerceros->text(QStringLiteral("CIUD_COD"));
    // The picker's rows stand on the chosen city; a city that is not offered
    // (inactive) still gives its own name, never the name of another row.
    QString nombre;
    if (!codigo.isEmpty() && CCiudades->active() &&
        CCiudades->locate({QStringLiteral("CIUD_COD")}, {Value(codigo)}))
        nombre = CCiudades->text(QStringLiteral("CIUD_NOM"));
    else
        nombre = nombresCiudad_.value(codigo);
    CTerceros->setValue(QStringLiteral("TERC_CIU"), nombre.isEmpty() ? Value() : Value(nombre));
}

// Checks run in a fixed order. A pending account refusal comes first. Then the name is composed
// for any non-empty type other than "J", and TERC_NOM and its editor are overwritten with it. Then
// come the identification (when exigirNit is set), the type and the name. Last, any account still
// starting with "?" opens the panel on that account.
bool Tffichatercerotm::componer_y_validar(bool exigirNit) {
    // an account just given was refused, and its message shown: the user
    // gives another one before saving
    if (cuentaRechazada_) {
        cuentaRechazada_ = false;
        return false;
    }
    const QString tipo = CTerceros->text(QStringLiteral("TERC_TIPOID"));
    // Without a type the save stops below; the name typed is left as it is.
    if (!tipo.isEmpty() && tipo != kJuridica) {
        const QString nombre = componer_nombre(DBEditApellido1->text(), DBEditApellido2->text(),
                                               DBEditNombre1->text(), DBEditNombre2->text());
        const int i = CTerceros->fieldIndex(QStringLiteral("TERC_NOM"));
        const int ancho = i >= 0 ? CTerceros->field(i).size : 0;
        // With TERC_NOM 60 characters wide, a composed name of 61 characters stops the save before
        // anything is written. A width of 0 or an unknown field skips the check.
        if (ancho > 0 && nombre.size() > ancho) {
            UserDialogs::current().information(
                QStringLiteral("El nombre compuesto por los apellidos y nombres pasa de %1 caracteres. "
                               "Acorte alguna de las partes.")
                    .arg(ancho));
            return false;
        }
        CTerceros->setValue(QStringLiteral("TERC_NOM"), Value(nombre));
        DBEditNom->setText(nombre);
    }
    if (exigirNit && DBEditNit->text().trimmed().isEmpty()) {
        UserDialogs::current().information(
            QStringLiteral("Falta ingresar el NIT o identificación del tercero."));
        DBEditNit->setFocus();
        return false;
    }
    if (tipo.isEmpty()) {
        UserDialogs::current().information(QStringLiteral("Falta ingresar el tipo de documento."));
        DBLookupTipoid->setFocus();
        return false;
    }
    if (DBEditNom->text().isEmpty()) {
        UserDialogs::current().information(QStringLiteral("Falta ingresar el nombre del tercero."));
        DBEditNom->setFocus();
        return false;
    }
    if (clase_ == Clase::General)
        for (const char* c : kCuentas) {
            const QString campo = QString::fromLatin1(c);
            // a "?" left when the account list was closed without a pick
            if (!CTerceros->text(campo).startsWith(QLatin1Char('?')))
                continue;
            // chopped(1) drops the last character of the announced label before the rest of the
            // message.
            UserDialogs::current().information(QStringLiteral("Falta elegir la cuenta de ") +
                                               accessibility::announced(nombre_cuenta(campo)).chopped(1) +
                                               QStringLiteral(": escriba el código o búsquela con ?."));
            SBContabilidadClick();
            editor_cuenta(campo)->setFocus();
            return false;
        }
    return true;
}

// Posts first, so that the values read next are the ones saved. With the record's write failing,
// the roles are not attempted. The result is the commit's.
bool Tffichatercerotm::enviar() {
    CTerceros->post();
    const QString nit = CTerceros->text(QStringLiteral("TERC_NIT"));
    const bool cliente = CTerceros->text(QStringLiteral("TERC_CLIE")) == QStringLiteral("S");
    const bool proveedor = CTerceros->text(QStringLiteral("TERC_PROV")) == QStringLiteral("S");
    // read before the save starts: a missing setting is told to the user
    const QString grupo =
        proveedor ? configuracion(QStringLiteral("CODIGO DE GRUPO PROVEEDORES")) : QString();

    // The third party and its client and creditor rows go in together.
    UnitOfWork uow(CTerceros->provider()->query().connection());
    if (uow.apply(*CTerceros, 0) > 0)
        return uow.commit(); // rolled back; the refusal is told afterwards
    ServicioTerceros(CTerceros->provider()->query().connection())
        .agregar_roles(uow, nit, cliente, proveedor, grupo);
    return uow.commit();
}

// Escape and the Cancel button both end here.
void Tffichatercerotm::SBCancelarClick() { closeScreen(); }
