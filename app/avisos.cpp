#include "app/avisos.h"

#include "app/ServicioAvisos.h"
#include "app/mensaje.h"
#include "app/principal.h"
#include "data/FbConnection.h"
#include "data/dm.h"
#include "samples/dmips.h"
#include "ui/AlertWindow.h"

#include <algorithm>
#include <vector>

namespace {
struct Aviso {
    QString texto;
    QColor color;
    QString clave = {}; // the record the message is about
};

// Database text shown inside the alert's markup: its own "<", ">" and "&"
// must not act as markup.
QString marca(const QString& text) { return text.toHtmlEscaped(); }

// Fills an alert with new messages. An alert whose list ends up empty is put
// away, so no blank reminder stays on the screen.
void llenar(AlertWindow* alerta, const std::vector<Aviso>& avisos, bool blanca) {
    alerta->clear();
    if (avisos.empty()) {
        if (alerta->isShowing())
            alerta->hideAlert();
        return;
    }
    if (blanca)
        alerta->setWindowColor(Qt::white);
    for (const Aviso& a : avisos)
        alerta->addMessage(a.texto, a.color, a.clave);
    alerta->showAlert();
}
} // namespace

Avisos::Avisos(TFprincipal* principal) : QObject(principal), principal_(principal) {
    mensajes_ = new AlertWindow(principal);
    mensajes_->setObjectName(QStringLiteral("AlertaMensajes"));
    mensajes_->setWindowTitle(QStringLiteral("Mensajes"));
    mensajes_->setPosition(AlertWindow::Position::Center);
    mensajes_->setShowDelete(false);
    mensajes_->setShowPopup(true);
    mensajes_->setHints(QStringLiteral("Contestar al autor"), QString(), QStringLiteral("Siguiente"),
                        QStringLiteral("Anterior"), QStringLiteral("Cerrar"));

    citas_ = new AlertWindow(principal);
    citas_->setObjectName(QStringLiteral("AlertaCitas"));
    citas_->setWindowTitle(QStringLiteral("Citas"));
    compromisos_ = new AlertWindow(principal);
    compromisos_->setObjectName(QStringLiteral("AlertaCompromisos"));
    compromisos_->setWindowTitle(QStringLiteral("Compromisos"));
    for (AlertWindow* a : {citas_, compromisos_}) {
        a->setPosition(AlertWindow::Position::BottomRight);
        a->setShowDelete(true);
        a->setHints(QStringLiteral("Popup"), QStringLiteral("Delete"), QStringLiteral("Next"),
                    QStringLiteral("Previous"), QStringLiteral("Close"));
    }
    // An appointment has no screen of its own to open; a commitment opens
    // in the agenda, as a click on it does.
    citas_->setShowPopup(false);
    compromisos_->setShowPopup(true);
    compromisos_->setHints(QStringLiteral("Abrir en la agenda"), QStringLiteral("Delete"),
                           QStringLiteral("Next"), QStringLiteral("Previous"), QStringLiteral("Close"));
    for (AlertWindow* a : {mensajes_, citas_, compromisos_})
        a->setCounterFormat(QStringLiteral("%d of %d"));

    auto protegido = [this](std::function<void()> f) {
        return [this, f = std::move(f)] { principal_->services().protect(f); };
    };
    connect(mensajes_, &AlertWindow::messageClicked, this, protegido([this] { AlertaMensajesClick(); }));
    connect(mensajes_, &AlertWindow::popupClicked, this, protegido([this] { AlertaMensajesPopupClick(); }));
    connect(mensajes_, &AlertWindow::closeClicked, this, protegido([this] { AlertaMensajesCloseClick(); }));
    connect(mensajes_, &AlertWindow::nextClicked, this, protegido([this] { AlertaMensajesNextClick(); }));
    connect(mensajes_, &AlertWindow::previousClicked, this,
            protegido([this] { AlertaMensajesPreviousClick(); }));
    connect(compromisos_, &AlertWindow::messageClicked, this,
            protegido([this] { AlertaCompromisosClick(); }));
    connect(compromisos_, &AlertWindow::popupClicked, this, protegido([this] { AlertaCompromisosClick(); }));

    // The "&Mensajeria" button, the menu and the reply open the message window.
    if (!principal->abrir_mensajeria)
        principal->abrir_mensajeria = [principal](const MensajeContestado& contestado) {
            auto* ventana = new Tfmensaje(principal->session(), contestado);
            ventana->showAsChild();
        };
}

Avisos::~Avisos() = default;

// ---------------------------------------------------------------- messages

void Avisos::verificar_mensajes() {
    indice_mensaje = 0;
    FbConnection& compania = principal_->session().company();
    if (!compania.isOpen())
        return;
    std::vector<Aviso> avisos;
    for (const MensajeSinLeer& m :
         ServicioAvisos(compania).mensajes_sin_leer(principal_->session().cod_usuario)) {
        QColor color;
        switch (m.nivel) {
        case 1:
            color = QColor(255, 128, 255);
            break;
        case 2:
            color = QColor(255, 255, 128);
            break;
        case 3:
            color = QColor(128, 255, 255);
            break;
        default:
            break;
        }
        avisos.push_back({m.id + QStringLiteral("<br><b>") + marca(m.mensaje) + QStringLiteral("<br>De : ") +
                              marca(m.autor) + QStringLiteral("</b><br>Haga clic para marcar como leído"),
                          color});
    }
    // The appointment check waits while the message alert is up; closing the
    // alert lets it run again, and so does reading the last message.
    if (!avisos.empty())
        principal_->timerCitas.stop();
    llenar(mensajes_, avisos, true);
    if (avisos.empty() && !principal_->timerCitas.isActive())
        principal_->timerCitas.start();
}

QString Avisos::id_mensaje(int index) const {
    const QString text = mensajes_->messageText(index);
    const int br = int(text.indexOf(QStringLiteral("<br>")));
    bool ok = false;
    const qlonglong id = (br < 0 ? text : text.left(br)).trimmed().toLongLong(&ok);
    return ok ? QString::number(id) : QString();
}

void Avisos::AlertaMensajesClick() {
    const QString id = id_mensaje(indice_mensaje);
    if (id.isEmpty())
        return;
    ServicioAvisos(principal_->session().company()).marcar_leido(id.toLongLong());
    mensajes_->hideAlert();
}

void Avisos::AlertaMensajesPopupClick() {
    const QString id = id_mensaje(indice_mensaje);
    if (id.isEmpty())
        return;
    const ServicioAvisos servicio(principal_->session().company());
    const MensajeContestado contestado{id, servicio.autor_mensaje(id.toLongLong())};
    servicio.marcar_leido(id.toLongLong());
    mensajes_->hideAlert();
    principal_->contestar_mensaje(contestado);
}

void Avisos::AlertaMensajesCloseClick() { principal_->timerCitas.start(); }

// The alert itself stops at the first and the last message; the index follows
// the message shown, so it never points outside the list.
void Avisos::AlertaMensajesNextClick() { indice_mensaje = std::max(mensajes_->currentIndex(), 0); }
void Avisos::AlertaMensajesPreviousClick() { indice_mensaje = std::max(mensajes_->currentIndex(), 0); }

// ---------------------------------------------------------------- appointments

void Avisos::verificar_citas() {
    if (!principal_->session().has<TFdmips>() || principal_->session().nit_medico.isEmpty())
        return;
    const QDateTime ahora = reloj();
    const QTime desde = ahora.time();
    QTime hasta = desde.addSecs(kVentanaCitas);
    // The appointments are those of today: near midnight the window ends
    // with the day instead of wrapping round to its first minutes.
    if (hasta < desde)
        hasta = QTime(23, 59, 59);
    std::vector<Aviso> avisos;
    for (const CitaProxima& c : ServicioAvisos(principal_->session().company())
                                    .citas(principal_->session().nit_medico, ahora.date(), desde, hasta))
        avisos.push_back({QStringLiteral("<b>CITA CON ") + marca(c.paciente) + QStringLiteral(" ") +
                              QStringLiteral("</b><br>") + QStringLiteral(" PARA ") + marca(c.tipo) +
                              QStringLiteral(" A LAS ") + c.hora,
                          QColor()});
    llenar(citas_, avisos, false);
}

// ---------------------------------------------------------------- commitments

void Avisos::verificar_compromisos() {
    if (!principal_->session().company().isOpen())
        return; // the timer keeps trying until the company database is open
    principal_->timerCompromisos.stop();
    compromisos_->clear();
    const QString asesor = principal_->session().cod_asesor.trimmed();
    if (asesor.isEmpty())
        return;
    // The adviser code goes into the statement as a number: anything else
    // is no adviser at all.
    bool numero = false;
    const qlonglong codigo = asesor.toLongLong(&numero);
    if (!numero)
        return;
    const QDateTime ahora = reloj();
    std::vector<Aviso> avisos;
    QString ultimo;
    for (const CompromisoVencido& c :
         ServicioAvisos(principal_->session().company()).compromisos_vencidos(codigo, ahora)) {
        QColor color;
        if (c.prioridad.trimmed() == QLatin1String("A"))
            color = principal_->session().color_prioridad_alta;
        else if (c.prioridad.trimmed() == QLatin1String("M"))
            color = principal_->session().color_prioridad_media;
        else if (c.prioridad.trimmed() == QLatin1String("N"))
            color = principal_->session().color_prioridad_normal;
        avisos.push_back({QStringLiteral("<b>") + marca(c.tipo) + QStringLiteral(" ") + marca(c.cliente) +
                              QStringLiteral("</b><br>") + marca(c.obs) + QStringLiteral("<br>") + c.fecha +
                              QStringLiteral("-") + c.hora,
                          color, c.id});
        ultimo = c.id;
    }
    if (avisos.empty())
        return;
    compromiso_guardado = ultimo;
    llenar(compromisos_, avisos, true);
}

void Avisos::AlertaCompromisosClick() {
    // the agenda opens on the commitment shown (the last one listed when the
    // message names none)
    QString id = compromisos_->messageKey(compromisos_->currentIndex());
    if (id.isEmpty())
        id = compromiso_guardado;
    principal_->abrir_agenda_en(id);
    compromisos_->hideAlert();
}
