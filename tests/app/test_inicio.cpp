// The start-up sequence with real windows and the real databases: login,
// company from the registry or from the list, the user's profile checks, and
// the main window's buttons.
#include "agenda/dmcrm.h"
#include "app/ServicioInicioSesion.h"
#include "app/companias.h"
#include "app/ctrlacceso.h"
#include "app/principal.h"
#include "common/ScriptedDialogs.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "patients/dmter.h"
#include "patients/tercerostm.h"
#include "print/PrinterChoice.h"
#include "print/ReportSystem.h"
#include "printui/PrintWindows.h"
#include "samples/dmips.h"
#include "samples/modformato.h"
#include "tests/support/EsquemaTest.h"
#include "tests/support/TestDatabases.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace {
// Fixture for the start-up tests: each test gets a new installation in its own temporary folder, a
// registry file inside that folder, an empty screen registry and a main window whose timers are
// stopped. Members are built in the order declared, so `dm` exists before `crm`, `ter`, `ips` and
// `cnt` take it by reference.
class Inicio : public ::testing::Test {
protected:
    void SetUp() override {
        // The returned root serves as the registry's "Directorio" and as the server text typed
        // into the login, so every database the sequence opens lies under `dir`.
        root = TestDatabases::freshInstallation(dir);
        // Points the program at this test's registry file, which `registro` writes to; TearDown
        // removes the variable again.
        qputenv("TEVANOR_REGISTRY", dir.filePath(QStringLiteral("registro.ini")).toLocal8Bit());
        // Called here and in TearDown so screens added with `pantallas::registrar` in one test are
        // gone in the next; AgendaButtonWaitsForItsScreen relies on starting with nothing
        // registered.
        pantallas::olvidar_todas();
        principal = std::make_unique<TFprincipal>(dm.session);
        // With the flag off, `show()` does not run the start-up sequence; `iniciar` turns it back
        // on just before calling the sequence itself.
        principal->primera_activacion = false; // the tests run the sequence themselves
        // All three timers are stopped so none of them fires inside the nested event loops the
        // tests run.
        principal->timerCompromisos.stop();
        principal->timerMensajes.stop();
        principal->timerCitas.stop();
    }
    void TearDown() override {
        // The window goes before the variable is unset, so its teardown still sees this test's
        // registry.
        principal.reset();
        qunsetenv("TEVANOR_REGISTRY");
        pantallas::olvidar_todas();
    }
    // An empty company makes the sequence show the company list instead of opening one directly,
    // as CompanyFromTheListOrEscEnds uses.
    void registro(const QString& compania) {
        QSettings s(dir.filePath(QStringLiteral("registro.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Directorio"), root);
        s.setValue(QStringLiteral("Compania"), compania);
    }
    // Logs in as `usuario` when the login dialog shows; `companias` runs on
    // the company list if it shows.
    void iniciar(const QString& usuario, std::function<void(Tfcompanias*)> companias = {}) {
        // The hook fills the freshly built dialog; the press of Entrar is queued with a zero timer
        // so it runs once the dialog's own loop is running. The dialog is the timer's context, so
        // the call is dropped if the dialog is already gone.
        principal->al_crear_acceso = [this, usuario](Tfacceso& acceso) {
            acceso.Tusua->setText(usuario);
            acceso.TClave->setText(QStringLiteral("x"));
            acceso.Servidor->setCurrentText(root);
            QTimer::singleShot(0, &acceso, [&acceso] { acceso.SBEntrarClick(); });
        };
        // `poll` lives on this stack frame, which stays open while `secuencia_inicio` runs its
        // nested loops, so it can fire during them.
        QTimer poll;
        if (companias) {
            // Every 20 ms the top-level widgets are searched for a visible company list.
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* c = qobject_cast<Tfcompanias*>(w); c && c->isVisible()) {
                        // Stopped before the callback so the callback runs at most once per
                        // start-up, even if the list stays open.
                        poll.stop();
                        companias(c);
                        return;
                    }
            });
            poll.start();
        }
        // Set again because earlier runs or SetUp cleared it; the tests read it afterwards to tell
        // a finished start-up (false) from one that must start over (true).
        principal->primera_activacion = true;
        principal->show();
        principal->secuencia_inicio();
    }

    QTemporaryDir dir;
    QString root;
    ScriptedDialogs dialogs;
    Tfdm dm;
    Tfdmcrm crm{dm};
    Tfdmter ter{dm};
    TFdmips ips{dm};
    Tfdmcnt cnt{dm};
    std::unique_ptr<TFprincipal> principal;
};
} // namespace

// The registry names company 001, so the list must never appear; the callback only records it if
// it does.
TEST_F(Inicio, CompanyFromTheRegistry) {
    registro(QStringLiteral("001"));
    bool listaMostrada = false;
    iniciar(QStringLiteral("admin"), [&](Tfcompanias* c) {
        listaMostrada = true;
        c->closeScreen();
    });
    EXPECT_FALSE(listaMostrada);
    EXPECT_FALSE(principal->primera_activacion);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_EQ(principal->NomCia->text(),
              dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                               QStringLiteral("NOMBRE COMPAÑIA")));
    EXPECT_EQ(principal->EUsuario->text(), QStringLiteral("ADMINISTRADOR DEL SISTEMA"));
    EXPECT_EQ(dm.session.cod_usuario, QStringLiteral("ADMIN"));
    EXPECT_TRUE(dm.session.es_administrador);
    EXPECT_EQ(dm.session.cod_asesor, QStringLiteral("1"));
    EXPECT_FALSE(dm.session.logo_compania.isNull());
    // The search duration must be a positive whole number of thousands.
    EXPECT_EQ(dm.session.duracion_busqueda % 1000, 0);
    EXPECT_GT(dm.session.duracion_busqueda, 0);
    EXPECT_TRUE(dm.Zentavo.isOpen());
    // After start-up only the company database stays open.
    EXPECT_FALSE(dm.ConGeneral.isOpen()); // reopened on demand by later readers
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// With no company in the registry the list appears; F10 accepts its current entry, which is 001
// here.
TEST_F(Inicio, CompanyFromTheListOrEscEnds) {
    registro(QString());
    iniciar(QStringLiteral("recepcion"), [](Tfcompanias* c) { QTest::keyClick(c, Qt::Key_F10); });
    EXPECT_EQ(dm.session.cod_compania, QStringLiteral("001"));
    EXPECT_FALSE(principal->primera_activacion);
    EXPECT_EQ(principal->EUsuario->text(), QStringLiteral("RECEPCION TOMA DE MUESTRAS"));
    EXPECT_FALSE(dm.session.es_administrador);

    // a fresh run where the user leaves the list with Esc ends the program
    dm.session.cod_compania.clear();
    // The same user is started again with an empty company; leaving the list with Esc must leave
    // the main window hidden.
    iniciar(QStringLiteral("recepcion"), [](Tfcompanias* c) { QTest::keyClick(c, Qt::Key_Escape); });
    EXPECT_FALSE(principal->isVisible());
}

// Both refusals hide the window: first a user with no row in the general users, then one with a
// row but no profile in the company.
TEST_F(Inicio, UnknownUsersEndTheProgram) {
    registro(QStringLiteral("001"));
    // known to the database engine but not in the general users
    iniciar(QStringLiteral("fulano"));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Usuario no registrado.")});
    EXPECT_FALSE(principal->isVisible());
    EXPECT_FALSE(principal->primera_activacion);

    // in the general users but without a profile in the company
    dm.ejecutar(
        QStringLiteral(
            "insert into usuario (usua_cod, usua_nombre, usua_admin) values ('OTRO', 'OTRO USUARIO', 'N')"),
        &dm.ConGeneral);
    // Closed again so the next start-up opens the general database the way a new run does.
    dm.ConGeneral.close();
    iniciar(QStringLiteral("otro"));
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Nombre de usuario incorrecto"));
    EXPECT_FALSE(principal->isVisible());
}

using esquemaprueba::correr;
using esquemaprueba::estadoDe;

// Databases from before the versions: a user who is not an administrator is told and the login
// ends; an administrator is asked, may decline, and once he accepts both are backed up and
// upgraded in a progress window and the login goes on.
TEST_F(Inicio, AnOlderDatabaseWaitsForAnAdministrator) {
    registro(QStringLiteral("001"));
    const QString general = root + QStringLiteral("/datos/general.fdb");
    const QString compania = root + QStringLiteral("/datos/001/zentavo.fdb");
    // Without the version table both databases read as schema version 0.
    correr(general, QStringLiteral("DROP TABLE VERSION_ESQUEMA"));
    correr(compania, QStringLiteral("DROP TABLE VERSION_ESQUEMA"));

    // A non-administrator gets only an error, is never asked, and the company database is not
    // opened.
    iniciar(QStringLiteral("recepcion"));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral(
                                  "La base de datos general tiene la versión 0 del esquema y este programa "
                                  "necesita la versión 1. Un administrador debe actualizarla antes de que "
                                  "se pueda trabajar en ella.")});
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(principal->isVisible());
    EXPECT_FALSE(dm.Zentavo.isOpen());

    dialogs.errors.clear();
    // The administrator declines the single question; nothing is upgraded and no backup folder is
    // made.
    dialogs.answers = {false};
    iniciar(QStringLiteral("admin"));
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.at(0).startsWith(
        QStringLiteral("La base de datos general tiene la versión 0 del esquema y este programa necesita la "
                       "versión 1. ¿Desea actualizarla ahora? Antes se hará una copia de respaldo en ") +
        root + QStringLiteral("/respaldos/")))
        << dialogs.questions.at(0).toStdString();
    EXPECT_FALSE(principal->isVisible());
    EXPECT_FALSE(estadoDe(general, esquema::TipoBase::General).conVersiones);
    EXPECT_FALSE(QDir(root + QStringLiteral("/respaldos")).exists());

    // The two answers accept the upgrade of the general and of the company database in turn.
    dialogs.answers = {true, true};
    iniciar(QStringLiteral("admin"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // One question from the declined run plus two from this one makes 3, since the dialog records
    // are never cleared.
    EXPECT_EQ(dialogs.questions.size(), 3);
    EXPECT_EQ(dialogs.progressCaptions,
              QStringList({QStringLiteral("Actualizando la base de datos general"),
                           QStringLiteral("Actualizando la base de datos de la compañía 001")}));
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(estadoDe(general, esquema::TipoBase::General).alDia());
    EXPECT_TRUE(estadoDe(compania, esquema::TipoBase::Compania).alDia());
    // Each run backs up into its own subfolder, so file names are gathered across all subfolders.
    // Each name is the database's path below the root with "/" turned into "_":
    // datos/001/zentavo.fdb becomes datos_001_zentavo.fbk.
    QStringList copias;
    for (const QString& corrida :
         QDir(root + QStringLiteral("/respaldos")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copias << QDir(root + QStringLiteral("/respaldos/") + corrida).entryList(QDir::Files);
    copias.sort();
    EXPECT_EQ(copias,
              QStringList({QStringLiteral("datos_001_zentavo.fbk"), QStringLiteral("datos_general.fbk")}));
}

// A database from a newer program is refused to everyone, and nothing is written to it.
TEST_F(Inicio, ADatabaseFromANewerProgramIsRefused) {
    registro(QStringLiteral("001"));
    const QString compania = root + QStringLiteral("/datos/001/zentavo.fdb");
    // Step 7 puts the company database ahead of what the program knows.
    correr(compania,
           QStringLiteral("INSERT INTO VERSION_ESQUEMA (VERS_PASO, VERS_NOMBRE) VALUES (7, 'futuro')"));
    // A "yes" is ready, but no question may be asked; the version stays 7 and no backup is made.
    dialogs.answers = {true};
    iniciar(QStringLiteral("admin"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.at(0).startsWith(QStringLiteral("La base de datos de la compañía 001 tiene la "
                                                               "versión 7 del esquema, más nueva")))
        << dialogs.errors.at(0).toStdString();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(principal->isVisible());
    EXPECT_EQ(estadoDe(compania, esquema::TipoBase::Compania).version, 7);
    EXPECT_FALSE(QDir(root + QStringLiteral("/respaldos")).exists());
}

TEST_F(Inicio, MissingCompanyDatabaseIsReportedAndTheSequenceRunsAgain) {
    // Company 002 has no database file, so the error names its expected path and the window is
    // left to start over on its next activation.
    registro(QStringLiteral("002"));
    iniciar(QStringLiteral("admin"));
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("No se encontró el archivo o la ruta ") + root +
                                         QStringLiteral("/datos/002/zentavo.fdb"));
    EXPECT_TRUE(principal->primera_activacion); // the next activation starts over with the login
}

// Fake screens stand in for the search and sampling windows, so the test counts creations and
// reads the mode passed in.
TEST_F(Inicio, PatientsButtonBringsTheOpenSearchToTheFront) {
    int creadas = 0;
    std::optional<ModoBusquedaTerceros> modo;
    pantallas::registrar(QStringLiteral("Ftercerostm"), [&](Origen owner, const pantallas::Datos& d) {
        ++creadas;
        modo = pantallas::dato<ModoBusquedaTerceros>(d);
        auto* s = new ScreenBase(owner, false);
        s->setObjectName(QStringLiteral("Ftercerostm"));
        s->setWindowTitle(QStringLiteral("Busqueda de Terceros"));
        s->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Ftomamuest"), [&](Origen owner) {
        auto* s = new ScreenBase(owner, false);
        s->setObjectName(QStringLiteral("Ftomamuest"));
        s->showAsChild();
    });
    principal->show();
    principal->SBPacientesClick();
    EXPECT_EQ(modo, ModoBusquedaTerceros::Mantenimiento);
    principal->SBTomamuestraClick();
    principal->SBTomamuestraClick(); // each press a new window
    // The search window plus two sampling windows make 3 children.
    EXPECT_EQ(principal->childCount(), 3);
    // A second Pacientes press creates nothing and keeps the count at 3; it only makes the open
    // search the active subwindow.
    principal->SBPacientesClick();
    EXPECT_EQ(creadas, 1);
    EXPECT_EQ(principal->childCount(), 3);
    EXPECT_EQ(principal->mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("Ftercerostm"));
    FormatoElegido formato;
    // This factory only captures the format chosen by the button, so no window is opened.
    pantallas::registrar(QStringLiteral("Fmodformato"), [&](Origen, const pantallas::Datos& d) {
        formato = pantallas::dato<FormatoElegido>(d);
    });
    principal->SBFormatoClick();
    EXPECT_EQ(formato.tipo, QStringLiteral("99"));
    EXPECT_EQ(formato.prefijo, QStringLiteral("0000"));
    // Subwindows are closed so none of them outlives the test's main window.
    principal->mdiArea()->closeAllSubWindows();
}

// "Configurar &impresora..." offers the installed printers through the dialog service; the one
// picked is where every later print run starts, until another is picked. Cancelling keeps it.
TEST_F(Inicio, PrinterSetUpChoosesThePrinterOfTheNextPrints) {
    // The printer source is replaced by a fixed list of two, so the test does not depend on the
    // printers of the machine.
    principal->impresoras = InstalledPrinters([] {
        return QList<InstalledPrinter>{{QStringLiteral("Oficina"), QString(), false},
                                       {QStringLiteral("Etiquetas"), QString(), false}};
    });
    // The chosen printer is cleared here and again at the end, so no choice carries into other
    // tests.
    PrinterChoice::set(QString());
    QAction* configurar = nullptr;
    for (QAction* menu : principal->menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == QStringLiteral("Configurar &impresora..."))
                    configurar = a;
    ASSERT_NE(configurar, nullptr);

    dialogs.choices = {QStringLiteral("Etiquetas")};
    configurar->trigger();
    // `offeredItems` holds one list per time the choice was offered.
    ASSERT_EQ(dialogs.offeredItems.size(), 1);
    EXPECT_EQ(dialogs.offeredItems.first(),
              (QStringList{QStringLiteral("Oficina"), QStringLiteral("Etiquetas")}));
    EXPECT_EQ(ReportSystem().settings().printerName, QStringLiteral("Etiquetas"));

    // `choices` is now empty, so the scripted dialog cancels.
    configurar->trigger(); // cancelled
    // The second offer started on Etiquetas, the printer picked before.
    EXPECT_EQ(dialogs.currentItems.value(1), QStringLiteral("Etiquetas"));
    EXPECT_EQ(ReportSystem().settings().printerName, QStringLiteral("Etiquetas"));

    dialogs.choices = {QStringLiteral("Oficina")};
    configurar->trigger();
    EXPECT_EQ(ReportSystem().settings().printerName, QStringLiteral("Oficina"));

    // With no printers installed, an error is shown instead of a choice.
    principal->impresoras = InstalledPrinters([] { return QList<InstalledPrinter>(); });
    configurar->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("No hay impresoras instaladas!")});
    // Still 3 offers from the three earlier triggers: the empty case offers nothing, and the
    // earlier pick stays.
    EXPECT_EQ(dialogs.offeredItems.size(), 3);
    EXPECT_EQ(ReportSystem().settings().printerName, QStringLiteral("Oficina"));

    PrinterChoice::set(QString());
}

TEST_F(Inicio, AgendaButtonWaitsForItsScreen) {
    principal->show();
    // Button 3 is the agenda button, as its text checks.
    QAbstractButton* agenda = principal->boton(3);
    EXPECT_EQ(agenda->text(), QStringLiteral("&Agenda"));
    EXPECT_FALSE(agenda->isEnabled()); // nothing registers the commitment search yet
    // Hidden and shown again so the button's state is checked once more after its screen is
    // registered.
    principal->hide();
    int abiertas = 0;
    pantallas::registrar(QStringLiteral("Fbusccompromhc"), [&](Origen) { ++abiertas; });
    principal->show();
    ASSERT_TRUE(agenda->isEnabled());
    agenda->click();
    EXPECT_EQ(abiertas, 1);
    // the inert entries of the wider suite are disabled
    for (QAction* menu : principal->menuBar()->actions()) {
        if (menu->text() != QStringLiteral("Pacientes") && menu->text() != QStringLiteral("Ayuda"))
            continue;
        for (QAction* a : menu->menu()->actions()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    }
}

TEST_F(Inicio, MaintenanceMenuOpensTheAccountListForMaintenanceAndTheArticles) {
    QStringList abiertas;
    std::optional<ModoBusquedaTerceros> consulta;
    // "Fcuentas" is the list in maintenance mode (the picker is not opened by name)
    pantallas::registrar(QStringLiteral("Fcuentas"), [&](Origen) { abiertas << QStringLiteral("Fcuentas"); });
    pantallas::registrar(QStringLiteral("Farticulos"),
                         [&](Origen) { abiertas << QStringLiteral("Farticulos"); });
    // the general third party search, in maintenance mode
    pantallas::registrar(QStringLiteral("Fterceros"), [&](Origen, const pantallas::Datos& d) {
        abiertas << QStringLiteral("Fterceros");
        consulta = pantallas::dato<ModoBusquedaTerceros>(d);
    });
    // Set by hand so the maintenance entries are enabled without a profile read from the database.
    dm.session.es_administrador = true; // granted without asking the database
    principal->show();
    // The entry texts are matched by their UTF-8 form because "&Artículos" holds a non-ASCII
    // letter.
    for (const char* entrada : {"&Cuentas", "&Artículos", "&Terceros"}) {
        QAction* accion = nullptr;
        for (QAction* menu : principal->menuBar()->actions())
            if (menu->text() == QStringLiteral("&Mantenimiento"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QString::fromUtf8(entrada))
                        accion = a;
        ASSERT_TRUE(accion) << entrada;
        ASSERT_TRUE(accion->isEnabled()) << entrada;
        accion->trigger();
    }
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("Fcuentas"), QStringLiteral("Farticulos"),
                                     QStringLiteral("Fterceros")}));
    EXPECT_EQ(consulta, ModoBusquedaTerceros::Mantenimiento);
}

TEST_F(Inicio, ScreensArePlacedOnTheWholeClientArea) {
    // The formulas take the main window's client area; their 120 and 125/130 pixels are the
    // header band and the button column, so a centred screen sits in the middle of the MDI
    // area and a list screen fills it.
    principal->resize(1024, 768);
    principal->show();
    // Lets the shown window lay out so the viewport size read next is the final one.
    QApplication::processEvents();
    const QSize area = principal->mdiArea()->viewport()->size();
    auto* centrada = new ScreenBase(dm.session, false);
    // A 508 by 428 screen must end up with its centre within 12 pixels of the centre of the MDI
    // area.
    centrada->placeCentered(508, 428);
    centrada->showAsChild();
    const QRect c = centrada->subWindow()->geometry();
    EXPECT_NEAR(c.center().x(), area.width() / 2, 12);
    EXPECT_NEAR(c.center().y(), area.height() / 2, 12);
    auto* lista = new ScreenBase(dm.session, false);
    // The arguments come out as top 8 and left 6: the subwindow's top-left is x 6, y 8. It must
    // reach within 25 pixels of the right edge and within 45 of the bottom without going past
    // either.
    lista->placeCascaded(8, 6);
    lista->showAsChild();
    const QRect l = lista->subWindow()->geometry();
    EXPECT_EQ(l.topLeft(), QPoint(6, 8));
    EXPECT_LE(l.right(), area.width());
    EXPECT_GE(l.right(), area.width() - 25);
    EXPECT_LE(l.bottom(), area.height());
    EXPECT_GE(l.bottom(), area.height() - 45);
    principal->mdiArea()->closeAllSubWindows();
}

// The colours of the settings: a colour name with or without "cl", or the
// number the settings keep (blue, green and red bytes), in decimal or "$" hex.
TEST(ColoresDeConfiguracion, NamesAndNumbersBecomeColours) {
    // Each case pairs a settings text with the colour expected. "$0000FF" has its low byte, red,
    // at FF and gives red; 16711680 is FF0000 in hex, whose high byte, blue, gives blue.
    const struct {
        const char* texto;
        QColor color;
    } casos[] = {
        {"clRed", QColor(255, 0, 0)},
        {"red", QColor(255, 0, 0)},
        {" clMoneyGreen ", QColor(0xc0, 0xdc, 0xc0)},
        {"$0000FF", QColor(255, 0, 0)},
        {"16711680", QColor(0, 0, 255)},
        {"clAqua", QColor(0, 255, 255)},
    };
    // The text is passed as Latin-1, so the leading and trailing spaces of " clMoneyGreen " reach
    // the parser as they stand.
    for (const auto& c : casos)
        EXPECT_EQ(ServicioInicioSesion::color_desde_texto(QString::fromLatin1(c.texto)), c.color) << c.texto;
    // A text that is neither a known name nor a number throws std::invalid_argument.
    EXPECT_THROW(ServicioInicioSesion::color_desde_texto(QStringLiteral("sin color")), std::invalid_argument);
}
