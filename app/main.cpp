#include "agenda/dmcrm.h"
#include "agenda/registro_agenda.h"
#include "app/ShutdownSignals.h"
#include "app/ctrlacceso.h"
#include "app/principal.h"
#include "common/GuardedApplication.h"
#include "common/Registry.h"
#include "data/Actualizacion.h"
#include "data/FbEnvironment.h"
#include "data/Installation.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "masters/registro_cuentas.h"
#include "patients/dmter.h"
#include "patients/registro_busqueda.h"
#include "patients/registro_ficha.h"
#include "patients/registro_terceros.h"
#include "print/PrintError.h"
#include "print/SnapshotFile.h"
#include "printui/PreviewWindow.h"
#include "samples/dmips.h"
#include "samples/registro_muestras.h"
#include "ui/Pantallas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace {
QStringList argumentos(int argc, char** argv) {
    QStringList a;
    for (int i = 0; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    return a;
}

// The value after an option ("--grupo GRUPO"); empty when it is not given.
QString opcion(const QStringList& args, const char* name) {
    const int i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// --init-installation CARPETA and --unir-instalacion EQUIPO:CARPETA [CARPETA_LOCAL].
int preparar_instalacion(const QStringList& args, int init, int join) {
    QTextStream err(stderr);
    const int at = init >= 0 ? init : join;
    if (at + 1 >= args.size() || args.at(at + 1).startsWith(QStringLiteral("--"))) {
        err << (init >= 0 ? "Uso: tomamuestras --init-installation CARPETA [--servidor EQUIPO[/PUERTO]] "
                            "[--grupo GRUPO]\n"
                          : "Uso: tomamuestras --unir-instalacion EQUIPO[/PUERTO]:CARPETA [CARPETA_LOCAL] "
                            "[--grupo GRUPO]\n");
        return 2;
    }
    const QString target = args.at(at + 1);
    try {
        if (init >= 0) {
            Installation::create(target, {opcion(args, "--servidor"), opcion(args, "--grupo")});
        } else {
            const QString local = at + 2 < args.size() && !args.at(at + 2).startsWith(QStringLiteral("--"))
                                      ? args.at(at + 2)
                                      : QString();
            Installation::join(target, local, opcion(args, "--grupo"));
        }
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    QTextStream(stdout) << (init >= 0 ? "Instalación creada en " : "Estación unida a ") << target << '\n';
    return 0;
}

// --actualizar-bases CARPETA: every database of the installation at the program's version.
int actualizar_bases(const QStringList& args, int upgrade) {
    if (upgrade + 1 >= args.size()) {
        QTextStream(stderr) << "Uso: tomamuestras --actualizar-bases CARPETA (o servidor:CARPETA)\n";
        return 2;
    }
    const QString installation = args.at(upgrade + 1);
    const bool local = FbEnvironment::isLocalPath(installation);
    if (local)
        FbEnvironment::useInstallationLocks(installation);
    std::mutex salida;
    const auto estado = actualizacion::actualizarInstalacion(installation, [&salida](const QString& l) {
        // lines come from the upgrade and from its progress watcher
        const std::lock_guard lock(salida);
        QTextStream out(stdout);
        out << l << '\n';
        out.flush();
    });
    if (local) {
        try { // the backups and lock files root made there go back to the desk users
            Installation::restoreAccess(installation);
        } catch (const std::exception& e) {
            QTextStream(stderr) << QString::fromUtf8(e.what()) << '\n';
        }
    }
    return int(estado);
}

// --vista-preliminar FILE.ndr shows a saved print job again, without logging in.
int vista_preliminar(const QStringList& args, int vista) {
    if (vista + 1 >= args.size()) {
        QTextStream(stderr) << "Uso: tomamuestras --vista-preliminar ARCHIVO.ndr\n";
        return 2;
    }
    try {
        PreviewWindow::showDocument(SnapshotFile::read(args.at(vista + 1)));
    } catch (const PrintError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}

// --usuario and --servidor fill the login dialog, and the password comes
// from the environment variable TM_CLAVE or, with --clave-stdin, from the
// first line of the standard input (never from the command line, which
// every user of the machine can read); --entrar presses "F2: &Entrar".
void entrada_automatica(TFprincipal& principal, const QStringList& args) {
    const bool entrar = args.contains(QStringLiteral("--entrar"));
    if (opcion(args, "--usuario").isEmpty() && !entrar)
        return;
    QString clave = qEnvironmentVariable("TM_CLAVE");
    qunsetenv("TM_CLAVE"); // not passed on to anything this program starts
    if (args.contains(QStringLiteral("--clave-stdin")))
        clave = QTextStream(stdin).readLine();
    principal.al_crear_acceso = [args, entrar, clave](Tfacceso& acceso) {
        acceso.Tusua->setText(opcion(args, "--usuario"));
        acceso.TClave->setText(clave);
        if (!opcion(args, "--servidor").isEmpty())
            acceso.Servidor->setCurrentText(opcion(args, "--servidor"));
        if (entrar)
            QTimer::singleShot(0, &acceso, [&acceso] { acceso.SBEntrarClick(); });
    };
}

// --abrir NAME opens a screen by name once the session has started;
// --avisar-inicio then prints "sesion_iniciada"; --medir-inicio prints the
// time from start to the main window with its company and user, then ends.
void al_iniciar_sesion(TFprincipal& principal, const QStringList& args, const QElapsedTimer& inicio) {
    QObject::connect(&principal, &TFprincipal::sesion_iniciada, &principal, [&principal, args] {
        for (int i = 0; i + 1 < args.size(); ++i)
            if (args.at(i) == QStringLiteral("--abrir"))
                principal.services().protect([&] { pantallas::abrir(args.at(i + 1), principal.session()); });
        if (args.contains(QStringLiteral("--avisar-inicio")))
            QTextStream(stdout) << "sesion_iniciada" << Qt::endl;
    });
    if (args.contains(QStringLiteral("--medir-inicio"))) {
        QObject::connect(&principal, &TFprincipal::sesion_iniciada, &principal, [&principal, &inicio] {
            QApplication::processEvents(); // the window with its company and user is drawn
            QTextStream(stdout) << "inicio_ms " << inicio.elapsed() << Qt::endl;
            QTimer::singleShot(0, &principal, [&principal] { principal.close(); });
        });
    }
}

void registrar_pantallas() {
    registrar_busqueda_pacientes();
    registrar_ficha_pacientes();
    registrar_terceros();
    registrar_pantallas_muestras();
    registrar_cuentas();
    registrar_agenda();
}
} // namespace

int main(int argc, char** argv) {
    QElapsedTimer inicio;
    inicio.start();
    // The client library reads its configuration once; point it at ours first.
    FbEnvironment::prepareConfiguration();
    const QStringList args = argumentos(argc, argv);
    // Whatever a desk user makes in an installation (the log, the last location, a company's
    // folder, the engine's lock and database files) stays writable by the installation's group.
    umask(0007);
    const int init = args.indexOf(QStringLiteral("--init-installation"));
    const int join = args.indexOf(QStringLiteral("--unir-instalacion"));
    if (init >= 0 || join >= 0) {
        QCoreApplication app(argc, argv);
        return preparar_instalacion(args, init, join);
    }
    if (const int upgrade = args.indexOf(QStringLiteral("--actualizar-bases")); upgrade >= 0) {
        QCoreApplication app(argc, argv);
        return actualizar_bases(args, upgrade);
    }
    // The desk users of an installation share its lock folder.
    const bool installationLocks =
        FbEnvironment::useInstallationLocks(Registry().value(QStringLiteral("Directorio")));
    // Before the application starts any thread: the session's signals are
    // read by the event loop only, never by a handler in some thread.
    ShutdownSignals::blockInEveryThread();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Toma de muestras laboratorio"));
    // SIGTERM, SIGINT and SIGHUP close everything in order and end with 0.
    ShutdownSignals senales;
    QObject::connect(&senales, &ShutdownSignals::requested, &app, [] { ShutdownSignals::endProgram(); });
    if (const int vista = args.indexOf(QStringLiteral("--vista-preliminar")); vista >= 0)
        return vista_preliminar(args, vista);
    // The data modules first, the shared one before all others; they live
    // until the program ends.
    Tfdm dm;
    Tfdmcrm crm(dm);
    Tfdmter ter(dm);
    TFdmips ips(dm);
    Tfdmcnt cnt(dm);
    TFprincipal principal(dm.session);
    registrar_pantallas(); // every screen that can be opened by name
    entrada_automatica(principal, args);
    al_iniciar_sesion(principal, args, inicio);
    // Maximized; the whole available screen where no window manager does it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->availableGeometry());
    principal.showMaximized();
    const int status = app.exec();
    if (installationLocks) { // run as root, the engine gave its lock files to the firebird user
        try {
            Installation::restoreAccess(Registry().value(QStringLiteral("Directorio")));
        } catch (const std::exception&) {
            // the desk users' access stays as it was; nothing of the session is lost
        }
    }
    return status;
}
