/*
 * Serves as the laboratory program's main window. It builds a header band, a column of five
 * buttons, an MDI area, the menus and a two-panel status bar, and registers itself with the
 * session as the MDI host and status bar. Three timers have Avisos poll commitments, messages and
 * appointments. On the first activation or show it runs the start-up sequence: login, company
 * choice, schema check, then reading the configuration and profile. It emits sesion_iniciada only
 * when every step passes. Buttons and menu entries open screens through pantallas::abrir, and some
 * first reuse an open window found through the shared ventana_buscada and ventana_encontrada
 * fields.
 */
#include "app/principal.h"

#include "agenda/dmcrm.h"
#include "app/ActualizacionAlEntrar.h"
#include "app/ServicioInicioSesion.h"
#include "app/avisos.h"
#include "app/companias.h"
#include "app/ctrlacceso.h"
#include "app/mensaje.h"
#include "common/Registry.h"
#include "common/SqlText.h"
#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "patients/dmter.h"
#include "patients/tercerostm.h"
#include "printui/PrintWindows.h"
#include "samples/dmips.h"
#include "samples/modformato.h"
#include "ui/Accessibility.h"
#include "ui/Pantallas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Fixed artwork of the header and button column, drawn rather than shipped.
QPixmap artwork(int w, int h, bool tube) {
    // With tube true it draws a test tube with red contents and a blue cap; otherwise a blue disc
    // with a white cross. Every shape is a fraction of w and h, so for 70×70 the tube body is 14
    // pixels wide starting at x 28.
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (tube) {
        p.setPen(QPen(QColor(40, 70, 120), 2));
        p.setBrush(QColor(225, 235, 250));
        p.drawRoundedRect(QRectF(w * 0.40, h * 0.10, w * 0.20, h * 0.80), 6, 6);
        p.setBrush(QColor(200, 40, 60));
        p.drawRoundedRect(QRectF(w * 0.40, h * 0.55, w * 0.20, h * 0.35), 6, 6);
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(QRectF(w * 0.37, h * 0.05, w * 0.26, h * 0.10));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 90, 160));
        p.drawEllipse(QRectF(w * 0.15, h * 0.15, w * 0.7, h * 0.7));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(w * 0.45, h * 0.28, w * 0.10, h * 0.44));
        p.drawRect(QRectF(w * 0.28, h * 0.45, w * 0.44, h * 0.10));
    }
    return pm;
}
} // namespace

// primera_activacion starts true so that the first activation or show runs the login sequence in
// event().
TFprincipal::TFprincipal(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    session.provide(this);
    setObjectName(QStringLiteral("Fprincipal"));
    setWindowTitle(QStringLiteral("Toma de muestras laboratorio"));
    MdiHost::setInstance(this);
    primera_activacion = true;
    session_.modulo = QStringLiteral("CARTERA");
    services().setStatusBar(this);
    services().diraplicacion = [] { return ::diraplicacion(); };
    // Numbers with "." decimals and "," thousands; dates and times are always
    // written with explicit formats (mm/dd/yyyy, HH:mm:ss).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The header and button column are created as children of the central widget and found again
    // by object name. buildHeader and buildButtons must therefore run after setCentralWidget and
    // before these findChild calls, with matching names. Stretching row 1 and column 1 gives all
    // free space to the MDI area.
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    setCentralWidget(central);
    buildHeader();
    buildButtons();
    area_ = new QMdiArea;
    area_->setObjectName(QStringLiteral("MdiArea"));
    area_->setBackground(QColor(96, 128, 168));
    grid->addWidget(centralWidget()->findChild<QWidget*>(QStringLiteral("Encabezado")), 0, 0, 1, 2);
    grid->addWidget(centralWidget()->findChild<QWidget*>(QStringLiteral("Botones")), 1, 0);
    grid->addWidget(area_, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    buildMenu();
    buildStatusBar();
    accessibility::pairLabels(this); // the company and user fields of the header

    // Each tick runs inside protect, so an exception is reported instead of leaving the event
    // loop. The message tick is skipped while fin_advertencia() holds, and restartMessagePoll can
    // change its interval later.
    avisos_ = new Avisos(this);
    timerCompromisos.setInterval(1000);
    timerMensajes.setInterval(Tfdm::kPollInterval);
    timerCitas.setInterval(15000);
    connect(&timerCompromisos, &QTimer::timeout, this,
            [this] { services().protect([this] { avisos_->verificar_compromisos(); }); });
    connect(&timerMensajes, &QTimer::timeout, this, [this] {
        if (services().fin_advertencia())
            return;
        services().protect([this] { avisos_->verificar_mensajes(); });
    });
    connect(&timerCitas, &QTimer::timeout, this,
            [this] { services().protect([this] { avisos_->verificar_citas(); }); });
    timerCompromisos.start();
    timerMensajes.start();
    timerCitas.start();
}

// Each registration is cleared only if it still points at this window, so another window that took
// over is left in place.
TFprincipal::~TFprincipal() {
    if (services().statusBar() == this)
        services().setStatusBar(nullptr);
    if (MdiHost::instance() == this)
        MdiHost::setInstance(nullptr);
    session_.withdraw(this);
}

// NomCia and EUsuario are read-only and take no focus; the start-up sequence fills them with the
// company name and the user's display name.
void TFprincipal::buildHeader() {
    auto* band = new QWidget(centralWidget());
    band->setObjectName(QStringLiteral("Encabezado"));
    band->setFixedHeight(80);
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(226, 234, 246));
    band->setPalette(pal);
    auto* row = new QHBoxLayout(band);
    auto* left = new QLabel;
    left->setPixmap(artwork(70, 70, true));
    row->addWidget(left);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Compañia:")), 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("Usuario:")), 0, 1);
    NomCia = new QLineEdit;
    NomCia->setObjectName(QStringLiteral("NomCia"));
    EUsuario = new QLineEdit;
    EUsuario->setObjectName(QStringLiteral("EUsuario"));
    for (QLineEdit* e : {NomCia, EUsuario}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(260);
    }
    fields->addWidget(NomCia, 1, 0);
    fields->addWidget(EUsuario, 1, 1);
    row->addLayout(fields);
    row->addStretch();
    auto* right = new QLabel;
    right->setPixmap(artwork(70, 70, false));
    row->addWidget(right);
}

// captions, names and actions are parallel arrays read with the same index, and the loop bound of
// 5 must match their length. buttons_ keeps that order, so buttons_[3] is the Agenda button that
// actualizar_botones enables.
void TFprincipal::buildButtons() {
    auto* column = new QWidget(centralWidget());
    column->setObjectName(QStringLiteral("Botones"));
    column->setFixedWidth(113);
    auto* layout = new QVBoxLayout(column);
    const char* captions[] = {"&Pacientes", "&Toma muestra", "&Mensajeria", "&Agenda", "Formato"};
    const char* names[] = {"SBPacientes", "SBTomamuestra", "SBMensajeria", "SBAgenda", "SBFormato"};
    void (TFprincipal::*actions[])() = {&TFprincipal::SBPacientesClick, &TFprincipal::SBTomamuestraClick,
                                        &TFprincipal::SBMensajeriaClick, &TFprincipal::SBAgendaClick,
                                        &TFprincipal::SBFormatoClick};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]));
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setFixedSize(100, 30);
        QFont f = b->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 0.9); // the longest caption fits the 100 pixels
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, actions[i]);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        buttons_[i] = b;
    }
    layout->addStretch();
    auto* picture = new QLabel;
    picture->setPixmap(artwork(90, 90, false));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
}

void TFprincipal::buildMenu() {
    QMenu* archivo = menuBar()->addMenu(QStringLiteral("Archivo"));
    archivo->addAction(QStringLiteral("Enviar mensaje"), QKeySequence(Qt::CTRL | Qt::Key_M), this,
                       &TFprincipal::SBMensajeriaClick);
    // the printer every later print run starts on
    archivo->addAction(QStringLiteral("Configurar &impresora..."), this,
                       [this] { printui::choosePrinter(impresoras); });
    // Closing goes through closeEvent, which may refuse while a subwindow stays open.
    archivo->addAction(QStringLiteral("&Salir"), QKeySequence(Qt::CTRL | Qt::Key_S), this, &QWidget::close);

    QMenu* edicion = menuBar()->addMenu(QStringLiteral("Edición"));
    // Each action calls the copy, cut or paste slot by name on whichever widget has focus; it does
    // nothing when no widget has focus.
    auto clip = [](const char* method) {
        return [method] {
            if (QWidget* w = QApplication::focusWidget())
                QMetaObject::invokeMethod(w, method);
        };
    };
    edicion->addAction(QStringLiteral("&Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C), this, clip("copy"));
    edicion->addAction(QStringLiteral("Cor&tar"), QKeySequence(Qt::CTRL | Qt::Key_X), this, clip("cut"));
    edicion->addAction(QStringLiteral("&Pegar"), QKeySequence(Qt::CTRL | Qt::Key_V), this, clip("paste"));
    for (QAction* a : edicion->actions())
        a->setShortcutContext(Qt::WidgetShortcut); // the focused control keeps its own clipboard keys

    // Entries of the wider suite that have no action in this program.
    QMenu* pacientes = menuBar()->addMenu(QStringLiteral("Pacientes"));
    // They stay visible but disabled.
    pacientes->addAction(QStringLiteral("Registro"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    pacientes->addAction(QStringLiteral("Busqueda de pacientes"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    QMenu* mant = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    for (const char* e : {"Numeracion HC.", "Motivo conocimiento", "Criterios HC", "Criterios HC conyugue",
                          "Tipos de procedimiento", "Importacion"})
        mant->addAction(QString::fromUtf8(e));
    // This runs before the separator and the working entries are added to mant, so only the
    // entries added so far are disabled.
    for (QMenu* inert : {pacientes, mant})
        for (QAction* a : inert->actions())
            a->setEnabled(false);
    mant->addSeparator();
    mant->addAction(QStringLiteral("&Cuentas"), this, &TFprincipal::MCuentasClick);
    mant->addAction(QStringLiteral("&Artículos"), this, &TFprincipal::MArticulosClick);
    mant->addAction(QStringLiteral("&Terceros"), this, &TFprincipal::MTercerosClick);
    // as the exam types, which open them too: no right of their own
    mant->addAction(QStringLiteral("C&ontenedores"), this, [this] {
        services().protect([this] { pantallas::abrir(QStringLiteral("Fcontenedores"), session_); });
    });

    ventanaMenu_ = menuBar()->addMenu(QStringLiteral("Ventana"));
    // The menu is rebuilt each time it opens, so its list of windows and enabled states match the
    // current subwindows.
    connect(ventanaMenu_, &QMenu::aboutToShow, this, &TFprincipal::fillWindowMenu);

    QMenu* ayuda = menuBar()->addMenu(QStringLiteral("Ayuda"));
    for (const char* e : {"&Evento soporte", "&Informe visita", "&Acerca de"})
        ayuda->addAction(QString::fromUtf8(e))->setEnabled(false);
}

void TFprincipal::fillWindowMenu() {
    ventanaMenu_->clear();
    // Every arranging action is enabled only when at least one subwindow exists.
    const bool any = !area_->subWindowList().isEmpty();
    ventanaMenu_->addAction(QStringLiteral("C&errar"), area_, &QMdiArea::closeActiveSubWindow)
        ->setEnabled(any);
    ventanaMenu_->addAction(QStringLiteral("&Cascada"), area_, &QMdiArea::cascadeSubWindows)->setEnabled(any);
    // Splits the viewport into n equal strips with integer arithmetic; for 3 windows in 700 pixels
    // the strips are 233 high at y 0, 233 and 466. Each window is restored first so that a
    // minimized or maximized one takes the new geometry.
    auto tile = [this](bool horizontal) {
        const auto list = area_->subWindowList();
        if (list.isEmpty())
            return;
        const QSize s = area_->viewport()->size();
        const int n = int(list.size());
        for (int i = 0; i < n; ++i) {
            list[i]->showNormal();
            if (horizontal)
                list[i]->setGeometry(0, i * s.height() / n, s.width(), s.height() / n);
            else
                list[i]->setGeometry(i * s.width() / n, 0, s.width() / n, s.height());
        }
    };
    ventanaMenu_->addAction(QStringLiteral("A. &Horizontal"), this, [tile] { tile(true); })->setEnabled(any);
    ventanaMenu_->addAction(QStringLiteral("A. &Vertical"), this, [tile] { tile(false); })->setEnabled(any);
    ventanaMenu_
        ->addAction(QStringLiteral("&Minimizar todas"), this,
                    [this] {
                        for (QMdiSubWindow* w : area_->subWindowList())
                            w->showMinimized();
                    })
        ->setEnabled(any);
    if (any)
        ventanaMenu_->addSeparator();
    // The entries are numbered from 1 with a mnemonic, and the active window's entry is checked.
    int i = 1;
    for (QMdiSubWindow* w : area_->subWindowList()) {
        QAction* a = ventanaMenu_->addAction(QStringLiteral("&%1 %2").arg(i++).arg(w->windowTitle()), this,
                                             [this, w] { area_->setActiveSubWindow(w); });
        a->setCheckable(true);
        a->setChecked(w == area_->activeSubWindow());
    }
}

// panel0_ carries the notices of setNoticeText and noticeText. Auto-filling the background lets
// the palette colour set by setBarColor show.
void TFprincipal::buildStatusBar() {
    panel0_ = new QLabel(QStringLiteral("Mensaje:"));
    panel0_->setObjectName(QStringLiteral("Panel0"));
    panel0_->setFixedWidth(600);
    panel1_ = new QLabel(QStringLiteral("Fecha y hora:"));
    panel1_->setFixedWidth(90);
    panel1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(panel0_);
    statusBar()->addWidget(panel1_);
    statusBar()->setAutoFillBackground(true);
    setBarColor(buttonFaceColor());
}

// ---------------------------------------------------------------- status bar

void TFprincipal::setNoticeText(const QString& text) { panel0_->setText(text); }
QString TFprincipal::noticeText() const { return panel0_->text(); }

void TFprincipal::setBarColor(const QColor& color) {
    QPalette pal = statusBar()->palette();
    pal.setColor(QPalette::Window, color);
    statusBar()->setPalette(pal);
}

QColor TFprincipal::barColor() const { return statusBar()->palette().color(QPalette::Window); }
QColor TFprincipal::buttonFaceColor() const { return QApplication::palette().color(QPalette::Button); }
QColor TFprincipal::skinGlobalColor() const { return QColor(255, 236, 170); }

void TFprincipal::repaintMain() { statusBar()->repaint(); }

void TFprincipal::restartMessagePoll(int milliseconds) {
    // The interval has a 100 ms floor, so 0 or a negative value polls every 100 ms; start() also
    // restarts the countdown.
    timerMensajes.setInterval(std::max(milliseconds, 100));
    timerMensajes.start();
}

// ---------------------------------------------------------------- MDI

QSize TFprincipal::clientSize() const { return clientArea(*this).size(); }
int TFprincipal::childCount() const { return int(area_->subWindowList().size()); }

// The caller sets ventana_buscada first and reads ventana_encontrada afterwards. The search goes
// newest-first, comparing each subwindow's content widget name, and restores, activates and raises
// the first match.
void TFprincipal::localiza_ventana() {
    ventana_encontrada = false;
    const auto list = area_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QWidget* w = (*it)->widget();
        if (w && w->objectName() == ventana_buscada) {
            (*it)->showNormal();
            area_->setActiveSubWindow(*it);
            (*it)->raise();
            ventana_encontrada = true;
            return;
        }
    }
}

// An open patient window is only brought forward; a new one is opened only when none exists.
void TFprincipal::SBPacientesClick() {
    ventana_buscada = QStringLiteral("Ftercerostm");
    localiza_ventana();
    if (ventana_encontrada)
        return;
    services().protect([this] {
        pantallas::abrir(QStringLiteral("Ftercerostm"), session_, ModoBusquedaTerceros::Mantenimiento);
    });
}

// No lookup here: each click opens another sample-taking screen.
void TFprincipal::SBTomamuestraClick() {
    services().protect([this] { pantallas::abrir(QStringLiteral("Ftomamuest"), session_); });
}

void TFprincipal::SBMensajeriaClick() { contestar_mensaje(MensajeContestado{}); }

// When a message window is already open it is only brought forward, and contestado is not passed
// on to it. Nothing opens when no abrir_mensajeria callback is set.
void TFprincipal::contestar_mensaje(const MensajeContestado& contestado) {
    ventana_buscada = QStringLiteral("fmensaje");
    localiza_ventana();
    if (ventana_encontrada)
        return;
    if (abrir_mensajeria)
        services().protect([&] { abrir_mensajeria(contestado); });
}

// Returns false without a message of its own when protect reports a failure in the check. The "not
// allowed" notice is shown only when the check ran and refused.
bool TFprincipal::acceso_contabilidad() {
    bool permitido = false;
    if (!services().protect([&] { permitido = services().valide_acceso(QStringLiteral("CONTABILIDAD"), 0); }))
        return false;
    if (!permitido)
        UserDialogs::current().information(
            QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
    return permitido;
}

void TFprincipal::MCuentasClick() {
    if (!acceso_contabilidad())
        return;
    services().protect([this] { pantallas::abrir(QStringLiteral("Fcuentas"), session_); });
}

void TFprincipal::MArticulosClick() {
    // the articles belong to the accounting screens: the same right
    if (!acceso_contabilidad())
        return;
    services().protect([this] { pantallas::abrir(QStringLiteral("Farticulos"), session_); });
}

void TFprincipal::MTercerosClick() {
    if (!acceso_contabilidad())
        return;
    // every third party, inactive ones too, for maintenance
    services().protect([this] {
        pantallas::abrir(QStringLiteral("Fterceros"), session_, ModoBusquedaTerceros::Mantenimiento);
    });
}

// Runs on every activation and show, so the Agenda button follows a callback or screen registered
// later.
void TFprincipal::actualizar_botones() {
    // The agenda's screen may not be part of this program yet.
    buttons_[3]->setEnabled(abrir_agenda || pantallas::registrada(QStringLiteral("Fbusccompromhc")));
}

void TFprincipal::SBAgendaClick() { abrir_agenda_en(QString()); }

// The agenda button passes an empty commitment; an abrir_agenda callback, when set, takes
// precedence over the registered screen.
void TFprincipal::abrir_agenda_en(const QString& compromiso) {
    if (abrir_agenda)
        services().protect([&] { abrir_agenda(compromiso); });
    else
        services().protect([&] { pantallas::abrir(QStringLiteral("Fbusccompromhc"), session_, compromiso); });
}

void TFprincipal::SBFormatoClick() {
    services().protect([this] {
        pantallas::abrir(QStringLiteral("Fmodformato"), session_, FormatoElegido::rotulo_muestra());
    });
}

// ---------------------------------------------------------------- start-up

bool TFprincipal::event(QEvent* e) {
    // The first activation starts the sequence; being shown counts as well,
    // for desktops that never activate a window by themselves.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        actualizar_botones();
    // The sequence is scheduled with a zero-delay timer so it runs after this event is handled.
    // The condition is checked again inside because several Show and Activate events may queue
    // timers before the first one runs. running_ stops the modal dialogs of the sequence from
    // starting it again.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && primera_activacion && !running_)
        QTimer::singleShot(0, this, [this] {
            if (primera_activacion && !running_)
                secuencia_inicio();
        });
    return QMainWindow::event(e);
}

// Subwindows that refuse to close keep the list non-empty, and then the main window stays open
// with its timers running.
void TFprincipal::closeEvent(QCloseEvent* event) {
    area_->closeAllSubWindows();
    if (!area_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    timerCompromisos.stop();
    timerMensajes.stop();
    timerCitas.stop();
    event->accept(); // the program ends when its last window closes
}

void TFprincipal::terminar() { close(); }

// running_ covers the whole sequence, whose dialogs activate this window again. A std::exception
// is reported through ENoManejada, and sesion_iniciada is emitted only when every step returned
// true.
void TFprincipal::secuencia_inicio() {
    running_ = true;
    bool completo = false;
    try {
        completo = correr_pasos();
    } catch (const std::exception& e) {
        services().ENoManejada(this, e);
    }
    running_ = false;
    if (completo)
        emit sesion_iniciada();
}

// The order matters: the company is connected before the schema check, and the profile is read
// only after the display name is known. primera_activacion is cleared only on success or in
// abandonar. When the company choice returns false with the window still visible, a later
// activation runs the whole sequence again.
bool TFprincipal::correr_pasos() {
    if (!identificar_usuario() || !elegir_compania())
        return false;
    ServicioInicioSesion carga(services());
    carga.conectar_compania();
    // both databases at the program's schema version, or the login ends here
    if (!esquemas_al_entrar(session_.servidor, session_.cod_compania, session_.cod_usuario, session_.clave,
                            UserDialogs::current())) {
        carga.desconectar_compania();
        terminar();
        return false;
    }
    // The company's name from its configuration goes into the header.
    NomCia->setText(carga.leer_configuracion());
    carga.leer_general();
    // the display name comes from the login
    session_.nom_usuario = EUsuario->text();
    if (session_.nom_usuario.isEmpty())
        return abandonar(QStringLiteral("Usuario no registrado."));
    if (!carga.leer_perfil())
        return abandonar(QStringLiteral("Nombre de usuario incorrecto"));
    EUsuario->setText(session_.nom_usuario);
    // The first message and appointment checks run right away instead of waiting for the timers.
    avisos_->verificar_mensajes();
    avisos_->verificar_citas();
    conectar_compania = false;
    primera_activacion = false;
    return true;
}

// al_crear_acceso, when set, can adjust the login dialog before it runs modally; a rejected login
// ends the program.
bool TFprincipal::identificar_usuario() {
    Tfacceso acceso(session_);
    if (al_crear_acceso)
        al_crear_acceso(acceso);
    acceso.execModal();
    if (acceso.aceptado())
        return true;
    terminar();
    return false;
}

bool TFprincipal::elegir_compania() {
    // the company from the registry, or from the company list
    Registry registry;
    // Without the registry key it shows the error and continues with the company code cleared,
    // returning true with conectar_compania set.
    if (!registry.keyExists()) {
        conectar_compania = true;
        UserDialogs::current().error(
            QStringLiteral("No se encontró la clave de registro HKLM\\Software\\Quorvel\\Tevanor"));
        session_.cod_compania.clear();
        return true;
    }
    // A company stored in the registry is used directly; an empty value opens the company list
    // instead.
    session_.cod_compania = registry.value(QStringLiteral("Compania"));
    conectar_compania = !session_.cod_compania.isEmpty();
    if (!conectar_compania) {
        Tfcompanias companias(session_);
        companias.execModal();
        // The list can close the main window, and then the sequence stops here.
        if (!isVisible())
            return false; // the list ended the program
    }
    return conectar_compania; // set by the list when it chose a company
}

// Shows the message, clears primera_activacion so no further activation retries, and closes the
// program; it returns false so callers can return its result directly.
bool TFprincipal::abandonar(const QString& mensaje) {
    UserDialogs::current().error(mensaje);
    primera_activacion = false;
    terminar();
    return false;
}
