/*
 * The login dialog. It paints a header band and a padlock, builds the user, password and server
 * fields, and loads the server list from the installation folder. Entering opens the general
 * database with the typed name and password, which proves them, saves the server for the next
 * start and puts the user's code and display name into the session and the main window. Then
 * aceptado_ is set and the dialog closes. A panel covers the fields while the server is asked. On
 * any failure the dialog stays open. Exit clears aceptado_ and ends the program.
 */
#include "app/ctrlacceso.h"

#include "app/ServicioCompanias.h"
#include "app/principal.h"
#include "common/ConfigFiles.h"
#include "common/Registry.h"
#include "common/UserDialogs.h"
#include "data/ErrorTranslator.h"
#include "data/StatusBarHost.h"
#include "data/dm.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include <cerrno>
#include <stdexcept>
#include <unistd.h>

namespace {
// Fixed size of the dialog; the band is drawn just as wide.
constexpr int kAncho = 470;
constexpr int kAlto = 240;

// The band across the top of the dialog: a blue gradient with a sample tube.
QPixmap banda(int w, int h) {
    // The gradient fillRect covers the whole pixmap, so it needs no fill first.
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(30, 60, 110));
    g.setColorAt(1, QColor(110, 150, 205));
    p.fillRect(pm.rect(), g);
    // Three tubes, for w = 470 at x = 430, 404 and 378; the text box ends at 16 + (470-120) = 366,
    // left of the first cap at 376.
    for (int i = 0; i < 3; ++i) {
        const qreal x = w - 40 - i * 26;
        p.setPen(QPen(QColor(235, 240, 250), 1.5));
        p.setBrush(QColor(235, 240, 250, 90));
        p.drawRoundedRect(QRectF(x, 8, 14, h - 16), 6, 6);
        // The cap colours, taken in order by i.
        static const QColor tapas[] = {QColor(200, 40, 60), QColor(240, 190, 40), QColor(60, 160, 90)};
        p.setPen(Qt::NoPen);
        p.setBrush(tapas[i]);
        p.drawRect(QRectF(x - 2, 5, 18, 8));
        p.drawRoundedRect(QRectF(x + 1.5, h * 0.55, 11, h * 0.45 - 10), 5, 5);
    }
    QFont f = p.font();
    f.setPointSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 0, w - 120, h), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Toma de muestras"));
    return pm;
}

// A padlock beside the fields.
QPixmap candado(int w, int h) {
    QPixmap pm(w, h);
    // Transparent first, so the label's background shows around the lock.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cuerpo(w * 0.18, h * 0.45, w * 0.64, h * 0.45);
    p.setPen(QPen(QColor(90, 95, 105), w * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arco;
    arco.moveTo(w * 0.32, h * 0.46);
    arco.lineTo(w * 0.32, h * 0.30);
    // A sweep of -180 from 180 degrees runs from the left over the top to the right, so the
    // shackle stands as an arch on two legs.
    arco.arcTo(QRectF(w * 0.32, h * 0.10, w * 0.36, h * 0.36), 180, -180);
    arco.lineTo(w * 0.68, h * 0.46);
    p.drawPath(arco);
    QLinearGradient g(cuerpo.topLeft(), cuerpo.bottomRight());
    g.setColorAt(0, QColor(245, 200, 70));
    g.setColorAt(1, QColor(190, 130, 20));
    p.setPen(QPen(QColor(140, 95, 10), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(cuerpo, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 10));
    // A keyhole: a round hole with a slot below it.
    p.drawEllipse(QPointF(w * 0.5, h * 0.62), w * 0.06, w * 0.06);
    p.drawRect(QRectF(w * 0.48, h * 0.62, w * 0.04, h * 0.14));
    return pm;
}
} // namespace

Tfacceso::Tfacceso(Session& session) : ScreenBase(session, false) {
    setObjectName(QStringLiteral("facceso"));
    setWindowTitle(QStringLiteral("Control de acceso"));

    buildLayout();
    wireSignals();
    ready();
    openData();
}

void Tfacceso::buildLayout() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 10);
    auto* imagenBanda = new QLabel;
    imagenBanda->setObjectName(QStringLiteral("Image2"));
    imagenBanda->setPixmap(banda(kAncho, 54));
    raiz->addWidget(imagenBanda);

    auto* cuerpo = new QHBoxLayout;
    cuerpo->setContentsMargins(14, 6, 18, 0);
    auto* imagenCandado = new QLabel;
    imagenCandado->setObjectName(QStringLiteral("Image1"));
    imagenCandado->setPixmap(candado(90, 110));
    cuerpo->addWidget(imagenCandado, 0, Qt::AlignTop);

    QGridLayout* campos = buildFields();
    cuerpo->addLayout(campos, 1);
    raiz->addLayout(cuerpo, 1);

    auto* botones = new QHBoxLayout;
    botones->setContentsMargins(14, 0, 18, 0);
    botones->addStretch();
    SBEntrar = new QPushButton(QStringLiteral("F2: &Entrar"));
    SBEntrar->setObjectName(QStringLiteral("SBEntrar"));
    SBSalir = new QPushButton(QStringLiteral("ESC: &Salir"));
    SBSalir->setObjectName(QStringLiteral("SBSalir"));
    for (QPushButton* b : {SBEntrar, SBSalir}) {
        b->setMinimumSize(110, 30);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);

    // The panel is made last and kept out of every layout, so it floats over the fields where
    // resizeEvent puts it.
    buildPanel();

    setTabOrder(Tusua, TClave);
    setTabOrder(TClave, Servidor);
    setTabOrder(Servidor, SBEntrar);
    setTabOrder(SBEntrar, SBSalir);
}

QGridLayout* Tfacceso::buildFields() {
    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(8);
    Tusua = new QLineEdit;
    Tusua->setObjectName(QStringLiteral("Tusua"));
    TClave = new QLineEdit;
    TClave->setObjectName(QStringLiteral("TClave"));
    TClave->setEchoMode(QLineEdit::Password);
    TClave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Servidor = new QComboBox;
    Servidor->setObjectName(QStringLiteral("Servidor"));
    Servidor->setEditable(true);
    // A typed server is used as it stands but never added to the list.
    Servidor->setInsertPolicy(QComboBox::NoInsert);
    Servidor->setMinimumWidth(260);
    Servidor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const char* etiquetas[] = {"Usuario : ", "Clave : ", "Servidor : "};
    QWidget* controles[] = {Tusua, TClave, Servidor};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(etiquetas[i]));
        l->setBuddy(controles[i]);
        campos->addWidget(l, i, 0, Qt::AlignRight);
        campos->addWidget(controles[i], i, 1);
    }
    // An empty stretching row keeps the three fields at the top.
    campos->setRowStretch(3, 1);
    return campos;
}

void Tfacceso::buildPanel() {
    // Drawn over the fields while the server is being asked.
    Panel = new QLabel(QStringLiteral("Conectando con el servidor..."), this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setAlignment(Qt::AlignCenter);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel->setLineWidth(2);
    Panel->setAutoFillBackground(true);
    QFont negrita = Panel->font();
    negrita.setBold(true);
    Panel->setFont(negrita);
    Panel->resize(280, 44);
    Panel->hide();
}

void Tfacceso::wireSignals() {
    connect(SBEntrar, &QPushButton::clicked, this, &Tfacceso::SBEntrarClick);
    connect(SBSalir, &QPushButton::clicked, this, &Tfacceso::SBSalirClick);
    onKey(Qt::Key_F2, [this] { SBEntrarClick(); });
    onKey(Qt::Key_Escape, [this] { SBSalirClick(); });
}

void Tfacceso::openData() {
    // Creation: the server list from the installation folder. A system user outside the
    // installation's group may not read it: told so, rather than left with no location.
    const QString lista = ::diraplicacion() + QStringLiteral("/SERVIDORES.cfg");
    // Only a refused read is reported; a missing list gives no message, just an empty list. errno
    // is read only after access has failed.
    if (::access(QFile::encodeName(lista).constData(), R_OK) != 0 && errno == EACCES)
        UserDialogs::current().error(QStringLiteral("No tiene permiso para leer la instalación ") +
                                     ::diraplicacion() + QStringLiteral(". ") +
                                     ErrorTranslator::groupAdvice());
    // With no list the combo stays editable, so a server can still be typed.
    servidores_ = lee_servidores(lista);
    Servidor->addItems(servidores_);
    if (!servidores_.isEmpty())
        Servidor->setCurrentIndex(0);

    setFixedSize(kAncho, kAlto);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - kAncho) / 2, a.y() + (a.height() - kAlto) / 2);
    }
    Tusua->setFocus();
}

Tfacceso::~Tfacceso() = default;

// An unreadable file gives an empty list; configfiles does the parsing.
QStringList Tfacceso::lee_servidores(const QString& path) {
    QFile archivo(path);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return configfiles::servidores(archivo);
}

void Tfacceso::FormActivate() { Tusua->setFocus(); }

void Tfacceso::resizeEvent(QResizeEvent* event) {
    ScreenBase::resizeEvent(event);
    // For a 470x240 dialog and a 280x44 panel this gives x = 95 and y = 108, ten pixels below
    // centre.
    Panel->move((width() - Panel->width()) / 2, (height() - Panel->height()) / 2 + 10);
}

void Tfacceso::muestra_panel(bool visible) {
    Panel->setVisible(visible);
    if (visible)
        Panel->raise();
    // repaint paints at once, so the panel shows before the blocking open below holds the event
    // loop.
    repaint();
}

void Tfacceso::SBEntrarClick() {
    // The embedded engine lets in any name and password: without a name
    // there is nobody to log in, whatever the database would say.
    if (Tusua->text().trimmed().isEmpty()) {
        UserDialogs::current().error(QStringLiteral("Escriba su nombre de usuario."));
        Tusua->setFocus();
        return;
    }
    // 1-3. The server proves the user and the password by letting us in.
    muestra_panel(true);
    // currentText is also text typed in the combo.
    const QString servidor = Servidor->currentText();
    const bool conectado = services().protect([&] {
        // The connection is closed before its parameters change; open() is the test of user and
        // password.
        session().general().close();
        // The server text is a prefix: "X" yields "X/datos/general.fdb".
        session().general().setParam(QStringLiteral("Database"),
                                     servidor + QStringLiteral("/datos/general.fdb"));
        session().general().setParam(QStringLiteral("User_Name"), Tusua->text());
        session().general().setParam(QStringLiteral("password"), TClave->text());
        session().general().open();
    });
    if (!conectado)
        return; // the panel stays up; the user corrects and tries again
    // 4. An error of an earlier attempt no longer stands.
    muestra_panel(false);
    if (StatusBarHost* barra = services().statusBar())
        barra->setNoticeText(QString());
    // 5. The location used, for the next start. Written aside and renamed into place, so the
    // file another desk user of the installation left behind never stands in the way.
    const QString ruta = ::diraplicacion() + QStringLiteral("/conexion.cfg");
    QSaveFile conexion(ruta);
    const QByteArray linea = (servidor + QStringLiteral("\r\n")).toUtf8();
    // A short write counts as a failure, and commit() renames only when every write succeeded, so
    // a failure leaves the earlier file untouched.
    if (!conexion.open(QIODevice::WriteOnly) || conexion.write(linea) != linea.size() || !conexion.commit()) {
        const QString motivo = conexion.errorString();
        services().ENoManejada(
            this,
            std::runtime_error(
                QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo).toStdString()));
        // The login stops here: aceptado_ stays unset and the dialog stays open.
        return;
    }
    // 6-8. The login context, the display name, and "OK".
    const QString usuario = Tusua->text().toUpper();
    const bool listo = services().protect([&] {
        session().cod_usuario = usuario;
        // The password and server are kept only when there is a main window to use them.
        if (session().has<TFprincipal>()) {
            session().clave = TClave->text();
            session().servidor = servidor;
        }
        const QString nombre = ServicioCompanias(session().general()).nombre_usuario(usuario);
        if (session().has<TFprincipal>())
            TFprincipal::de(session()).EUsuario->setText(nombre);
    });
    // A failed name lookup keeps the dialog open as well.
    if (!listo)
        return;
    aceptado_ = true;
    closeScreen();
}

void Tfacceso::SBSalirClick() {
    aceptado_ = false;
    closeScreen();
    // Leaving the login ends the program when there is a main window to end.
    if (session().has<TFprincipal>())
        TFprincipal::de(session()).terminar();
}
