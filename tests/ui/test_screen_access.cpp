// Every screen as a screen reader and the keyboard meet it, read through Qt's
// own accessibility interface: each editor that can take the focus is
// announced by a name, the label that stands beside an editor is that name
// and its mnemonic reaches it, grid columns are announced by their titles,
// and the screen opens with the focus where its users start typing.
#include "agenda/dmcrm.h"
#include "agenda/registro_agenda.h"
#include "common/ScriptedDialogs.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "masters/registro_cuentas.h"
#include "patients/dmter.h"
#include "patients/registro_busqueda.h"
#include "patients/registro_ficha.h"
#include "patients/registro_terceros.h"
#include "patients/tercerostm.h"
#include "samples/dmips.h"
#include "samples/registro_muestras.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/ScreenAccess.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestMdiHost.h"
#include "ui/MdiHost.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------
// The screens. Every screen registered in ui/Pantallas has one line here: the
// name it is registered under, the object that has the focus when it opens
// (the field its users start in, or else its first editor), what its opener
// hands over before opening it, and the inputs it is opened with. A new screen is covered by adding its
// line; a registered screen without a line fails the first test below.
// ---------------------------------------------------------------------------
struct Pantalla {
    const char* nombre;
    const char* foco;
    std::function<void(Tfdm&)> antes = nullptr;
    std::function<pantallas::Datos(Tfdm&)> datos = nullptr;
};

const Pantalla kPantallas[] = {
    {"Ftomamuest", "DBEditNit"},
    {"Ftipoexamen", "DBGrid1"},
    {"Fcontenedores", "DBGrid1"},
    {"Fbuscmuestra", "DBGrid"},
    {"Fimprmuestra", "EFijo", nullptr,
     [](Tfdm& dm) {
         return pantallas::Datos(
             qint64(dm.valor(QStringLiteral("select max(toma_id) from toma_muestra")).toInt()));
     }},
    {"Fmodformato", "EDocumento"}, // by name alone: the sample label's format
    {"Fmoverforma", "EPosiciones"},
    {"Ftercerostm", "DBGridEh1", nullptr,
     [](Tfdm&) { return pantallas::Datos(ModoBusquedaTerceros::Mantenimiento); }},
    {"Fciudades", "DBGrid1"},
    {"Fpaises", "DBGrid1"},
    {"Fnvotercerotm", "DBEditNit"},
    {"Fmodtercerotm", "DBEditNom", nullptr,
     [](Tfdm&) { return pantallas::Datos(QStringLiteral("900123456")); }},
    {"Fcuentas", "DBGrid1"},
    {"Fterceros", "DBGridEh1", nullptr,
     [](Tfdm&) { return pantallas::Datos(ModoBusquedaTerceros::Mantenimiento); }},
    {"Fnvotercero", "DBEditNit"},
    {"Fmodtercero", "DBEditNom", nullptr,
     [](Tfdm&) { return pantallas::Datos(QStringLiteral("900123456")); }},
    {"Fnvacuenta", "DBEditCod", [](Tfdm& dm) { dm.session.es_administrador = true; }},
    {"Fpuc", "DBGridEh1"},
    {"Farticulos", "DBGridEh1"},
    {"Fnvoarticulo", "DBEditCod"},
    {"Fedtarticulo", "DBEditCod", nullptr,
     [](Tfdm&) { return pantallas::Datos(QStringLiteral("TUB-ROJO")); }},
    {"Fmodcuenta", "DBEditNom", nullptr, [](Tfdm&) { return pantallas::Datos(QStringLiteral("110505")); }},
    {"Fbusccompromhc", "DBGridEh1"},
    {"Fcompromisohc", "DBLookupTipo"},
    {"Fmotivos", "DBGrid1"},
};

// ---------------------------------------------------------------------------

class ScreenAccess : public CompanyTest, public ::testing::WithParamInterface<Pantalla> {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        registrar_busqueda_pacientes();
        registrar_ficha_pacientes();
        registrar_pantallas_muestras();
        registrar_cuentas();
        registrar_terceros();
        registrar_agenda();
    }
    void TearDown() override {
        host.closeAll();
        while (QWidget* m = QApplication::activeModalWidget())
            m->close();
        CompanyTest::TearDown();
    }

    // Opens the screen by name, runs `revisar` on it once it is up (inside its
    // own event loop when it is modal), then closes it.
    void conPantalla(const Pantalla& p, const std::function<void(ScreenBase*)>& revisar) {
        QList<QPointer<ScreenBase>> antes;
        for (ScreenBase* s : host.findChildren<ScreenBase*>())
            antes << s;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ScreenBase*>(w))
                antes << s;
        bool revisada = false;
        QElapsedTimer reloj;
        reloj.start();
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            ScreenBase* nueva = nullptr;
            QList<QWidget*> candidatas = QApplication::topLevelWidgets();
            for (ScreenBase* s : host.findChildren<ScreenBase*>())
                candidatas << s;
            for (QWidget* w : candidatas)
                if (auto* s = qobject_cast<ScreenBase*>(w); s && s->isVisible() && !antes.contains(s))
                    nueva = s;
            if (!nueva && reloj.elapsed() < 10000)
                return;
            timer->stop();
            timer->deleteLater();
            revisada = true;
            if (!nueva) {
                ADD_FAILURE() << "no se abrió";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(nueva->window()));
            QApplication::processEvents();
            revisar(nueva);
            nueva->closeScreen();
        });
        timer->start();
        if (p.antes)
            p.antes(dm);
        EXPECT_TRUE(pantallas::abrir(QString::fromLatin1(p.nombre), session(),
                                     p.datos ? p.datos(dm) : pantallas::Datos()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return revisada; }, 15000));
        QApplication::processEvents();
    }

    TestMdiHost host{QSize(1100, 800)};
};

} // namespace

TEST(ScreenAccessTable, EveryRegisteredScreenHasALine) {
    pantallas::olvidar_todas();
    registrar_busqueda_pacientes();
    registrar_ficha_pacientes();
    registrar_pantallas_muestras();
    registrar_cuentas();
    registrar_terceros();
    registrar_agenda();
    QStringList conLinea;
    for (const Pantalla& p : kPantallas)
        conLinea << QString::fromLatin1(p.nombre);
    conLinea.sort();
    EXPECT_EQ(pantallas::registradas(), conLinea);
    pantallas::olvidar_todas();
}

TEST_P(ScreenAccess, EditorsAnnouncedByTheirLabelsAndFocusOnTheFirstField) {
    const Pantalla& p = GetParam();
    conPantalla(p, [&](ScreenBase* pantalla) {
        EXPECT_EQ(acceso::campoConFoco(pantalla), QString::fromLatin1(p.foco)); // where its users start
        acceso::revisarEditores(pantalla);
    });
}

namespace {
std::string nombreDePrueba(const ::testing::TestParamInfo<Pantalla>& linea) { return linea.param.nombre; }
} // namespace

INSTANTIATE_TEST_SUITE_P(Pantallas, ScreenAccess, ::testing::ValuesIn(kPantallas), nombreDePrueba);
