#pragma once

#include "data/Session.h"
#include "data/StatusBarHost.h"
#include "print/InstalledPrinters.h"
#include "ui/MdiHost.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
struct MensajeContestado;
class Avisos;
class Tfacceso;

// The main window: header band with the company and the user, the column of
// five buttons that open the screens, the MDI area they open in, the status
// bar the data services write notices to, and the start-up sequence that
// runs at its first activation (login, company, profile).
class TFprincipal : public QMainWindow, public MdiHost, public StatusBarHost {
    Q_OBJECT
public:
    // The main window of `session`; the screens it opens live in it.
    explicit TFprincipal(Session& session, QWidget* parent = nullptr);
    ~TFprincipal() override;
    static TFprincipal& de(const Session& session) { return session.module<TFprincipal>(); }

    // The session the start-up sequence fills in and every screen is given.
    Session& session() const { return session_; }
    Tfdm& services() const { return session_.services(); }
    // The printers "Configurar impresora..." offers.
    InstalledPrinters impresoras;

    // --- control fields of the start-up sequence
    bool primera_activacion = true;
    bool conectar_compania = false;
    QString ventana_buscada;
    bool ventana_encontrada = false;

    // --- header fields
    QLineEdit* NomCia = nullptr;
    QLineEdit* EUsuario = nullptr;

    // Shows and raises the MDI child named ventana_buscada (searched from the
    // last to the first); sets ventana_encontrada.
    void localiza_ventana();

    // The start-up sequence; normally run by the first activation.
    void secuencia_inicio();

    // Button and menu actions.
    void SBPacientesClick();
    void SBTomamuestraClick();
    void SBMensajeriaClick();
    // "Contestar al autor": the message window answering `contestado`; a
    // message window already open comes to the front instead.
    void contestar_mensaje(const MensajeContestado& contestado);
    void SBAgendaClick();
    // Opens the agenda on a commitment (an alert's); empty for none.
    void abrir_agenda_en(const QString& compromiso);
    void SBFormatoClick();
    // "&Mantenimiento" / "&Cuentas": the chart of accounts in maintenance
    // mode, for users with the accounting right.
    void MCuentasClick();
    void MArticulosClick();
    // "&Mantenimiento" / "&Terceros": the general third party search, in maintenance mode.
    void MTercerosClick();

    // The message window, when the message service has been set up (an
    // answer when given a message with its number); the agenda's commitment
    // search (by default the registered screen).
    std::function<void(const MensajeContestado&)> abrir_mensajeria;
    std::function<void(const QString& compromiso)> abrir_agenda;

    // Runs when the login dialog has been created, before it shows (the
    // command line pre-fills it from here).
    std::function<void(Tfacceso&)> al_crear_acceso;

    // Ends the program: closes the main window.
    void terminar();

    Avisos* avisos() const { return avisos_; }
    QTimer timerCompromisos, timerMensajes, timerCitas;

    // MdiHost
    QMdiArea* mdiArea() const override { return area_; }
    QSize clientSize() const override;
    int childCount() const override;

    // StatusBarHost
    void setNoticeText(const QString& text) override;
    QString noticeText() const override;
    void setBarColor(const QColor& color) override;
    QColor barColor() const override;
    QColor buttonFaceColor() const override;
    QColor skinGlobalColor() const override;
    void repaintMain() override;
    void restartMessagePoll(int milliseconds) override;

    QPushButton* boton(int index) const { return buttons_[index]; }
    QLabel* panel(int index) const { return index == 0 ? panel0_ : panel1_; }

signals:
    // The start-up sequence reached the end with a company open.
    void sesion_iniciada();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildButtons();
    void buildMenu();
    // The window menu as it opens: the arrangements and the open windows.
    void fillWindowMenu();
    void buildStatusBar();
    // The right to the accounting screens (module CONTABILIDAD, level 0);
    // a refusal is told.
    bool acceso_contabilidad();
    // Enables the buttons whose screens exist.
    void actualizar_botones();
    bool correr_pasos();
    // The login dialog; false (and the program ends) when it was cancelled.
    bool identificar_usuario();
    // The working company: the registry's, or the one the company list
    // chose. False when there is no company to connect to.
    bool elegir_compania();
    // Tells the user why the start-up cannot go on and ends the program.
    bool abandonar(const QString& mensaje);

    Session& session_;
    QMdiArea* area_ = nullptr;
    QPushButton* buttons_[5] = {};
    QLabel* panel0_ = nullptr;
    QLabel* panel1_ = nullptr;
    QMenu* ventanaMenu_ = nullptr;
    Avisos* avisos_ = nullptr;
    bool running_ = false;
};
