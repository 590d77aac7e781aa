#include "agenda/dmcrm.h"
#include "agenda/registro_agenda.h"
#include "app/ShutdownSignals.h"
#include "app/ctrlacceso.h"
#include "app/principal.h"
#include "common/GuardedApplication.h"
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

int main(int argc, char** argv) {
    QElapsedTimer inicio;
    inicio.start();
    // The client library reads its configuration once; point it at ours first.
    FbEnvironment::prepareConfiguration();
    const QStringList args = [&] {
        QStringList a;
        for (int i = 0; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    const int init = args.indexOf(QStringLiteral("--init-installation"));
    if (init >= 0) {
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        if (init + 1 >= args.size()) {
            err << "Uso: tomamuestras --init-installation CARPETA\n";
            return 2;
        }
        try {
            Installation::create(args.at(init + 1));
        } catch (const std::exception& e) {
            err << QString::fromUtf8(e.what()) << '\n';
            return 1;
        }
        QTextStream(stdout) << "Instalación creada en " << args.at(init + 1) << '\n';
        return 0;
    }
    const int upgrade = args.indexOf(QStringLiteral("--actualizar-bases"));
    if (upgrade >= 0) {
        QCoreApplication app(argc, argv);
        if (upgrade + 1 >= args.size()) {
            QTextStream(stderr) << "Uso: tomamuestras --actualizar-bases CARPETA (o servidor:CARPETA)\n";
            return 2;
        }
        std::mutex salida;
        const auto estado =
            actualizacion::actualizarInstalacion(args.at(upgrade + 1), [&salida](const QString& l) {
                // lines come from the upgrade and from its progress watcher
                const std::lock_guard lock(salida);
                QTextStream out(stdout);
                out << l << '\n';
                out.flush();
            });
        return int(estado);
    }
    // Before the application starts any thread: the session's signals are
    // read by the event loop only, never by a handler in some thread.
    ShutdownSignals::blockInEveryThread();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Toma de muestras laboratorio"));
    // SIGTERM, SIGINT and SIGHUP close everything in order and end with 0.
    ShutdownSignals senales;
    QObject::connect(&senales, &ShutdownSignals::requested, &app, [] { ShutdownSignals::endProgram(); });
    // --vista-preliminar FILE.ndr shows a saved print job again, without logging in.
    if (const int vista = args.indexOf(QStringLiteral("--vista-preliminar")); vista >= 0) {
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
    // The data modules first, the shared one before all others; they live
    // until the program ends.
    Tfdm dm;
    Tfdmcrm crm;
    Tfdmter ter;
    TFdmips ips;
    Tfdmcnt cnt;
    TFprincipal principal;
    // Every screen that can be opened by name.
    registrar_busqueda_pacientes();
    registrar_ficha_pacientes();
    registrar_terceros();
    registrar_pantallas_muestras();
    registrar_cuentas();
    registrar_agenda();
    // --usuario and --servidor fill the login dialog, and the password comes
    // from the environment variable TM_CLAVE or, with --clave-stdin, from the
    // first line of the standard input (never from the command line, which
    // every user of the machine can read); --entrar presses "F2: &Entrar";
    // --medir-inicio prints the time from start to the main window with its
    // company and user, then ends; --avisar-inicio prints "sesion_iniciada"
    // once the session has started and the screens asked for are open.
    auto option = [&](const char* name) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const bool entrar = args.contains(QStringLiteral("--entrar"));
    if (!option("--usuario").isEmpty() || entrar) {
        QString clave = qEnvironmentVariable("TM_CLAVE");
        qunsetenv("TM_CLAVE"); // not passed on to anything this program starts
        if (args.contains(QStringLiteral("--clave-stdin")))
            clave = QTextStream(stdin).readLine();
        principal.al_crear_acceso = [&, clave](Tfacceso& acceso) {
            acceso.Tusua->setText(option("--usuario"));
            acceso.TClave->setText(clave);
            if (!option("--servidor").isEmpty())
                acceso.Servidor->setCurrentText(option("--servidor"));
            if (entrar)
                QTimer::singleShot(0, &acceso, [&acceso] { acceso.SBEntrarClick(); });
        };
    }
    // --abrir NAME opens a screen by name once the session has started.
    QObject::connect(&principal, &TFprincipal::sesionIniciada, &principal, [&] {
        for (int i = 0; i + 1 < args.size(); ++i)
            if (args.at(i) == QStringLiteral("--abrir"))
                fdm->protect([&] { pantallas::abrir(args.at(i + 1)); });
        if (args.contains(QStringLiteral("--avisar-inicio")))
            QTextStream(stdout) << "sesion_iniciada" << Qt::endl;
    });
    if (args.contains(QStringLiteral("--medir-inicio"))) {
        QObject::connect(&principal, &TFprincipal::sesionIniciada, &principal, [&] {
            QApplication::processEvents(); // the window with its company and user is drawn
            QTextStream(stdout) << "inicio_ms " << inicio.elapsed() << Qt::endl;
            QTimer::singleShot(0, &principal, [&] { principal.close(); });
        });
    }
    // Maximized; the whole available screen where no window manager does it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->availableGeometry());
    principal.showMaximized();
    return app.exec();
}
