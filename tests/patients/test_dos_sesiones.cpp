// Two sessions in one process, each on its own company database: the data
// modules, the screens and the screens those open all work in the session
// they were opened in, and nothing reaches the other one.
#include "agenda/dmcrm.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "masters/dmcnt.h"
#include "patients/ciudades.h"
#include "patients/dmter.h"
#include "samples/dmips.h"
#include "tests/support/TestDatabases.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// One desk: its company database, its shared data module and the patients'
// data module, as the program makes them.
struct Escritorio {
    Escritorio() {
        dm.diraplicacion = [this] { return dir.path(); };
        dm.session.cod_usuario = QStringLiteral("ADMIN");
        dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("ADMIN"));
        dm.Zentavo.setParam(QStringLiteral("Database"), TestDatabases::freshCompany(dir));
        dm.Zentavo.open();
        dm.cargue_configuracion();
    }
    QTemporaryDir dir;
    Tfdm dm;
    Tfdmter ter{dm};
};

class DosSesiones : public ::testing::Test {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ScreenBase*>(w))
                s->closeScreen();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pantallas::olvidar_todas();
    }
    ScriptedDialogs dialogs;
    Escritorio a, b;
};

} // namespace

TEST_F(DosSesiones, EachSessionFindsItsOwnDataModulesAndNoOther) {
    EXPECT_EQ(&Tfdmter::de(a.dm.session), &a.ter);
    EXPECT_EQ(&Tfdmter::de(b.dm.session), &b.ter);
    // a module the desk never made is a programming error, told at once
    EXPECT_THROW(Tfdmcrm::de(a.dm.session), std::logic_error);
    {
        Tfdmcnt cuentas(b.dm);
        EXPECT_TRUE(b.dm.session.has<Tfdmcnt>());
        EXPECT_FALSE(a.dm.session.has<Tfdmcnt>());
    }
    EXPECT_FALSE(b.dm.session.has<Tfdmcnt>()); // gone with the module
}

TEST_F(DosSesiones, ScreensReadTheCompanyOfTheSessionTheyWereOpenedIn) {
    b.dm.ejecutar(QStringLiteral("insert into ciudades (ciud_cod, ciud_nom, ciud_activa) "
                                 "values ('99999', 'SOLO EN B', 'S')"));
    const qint64 enA = a.dm.valor(QStringLiteral("select count(*) from ciudades")).toInt();
    const qint64 enB = b.dm.valor(QStringLiteral("select count(*) from ciudades")).toInt();
    ASSERT_EQ(enB, enA + 1);

    QPointer<ScreenBase> abierta;
    pantallas::registrar(QStringLiteral("Fciudades"), [&](Origen origen) {
        auto* s = new Tfciudades(origen);
        s->show();
        abierta = s;
    });
    ASSERT_TRUE(pantallas::abrir(QStringLiteral("Fciudades"), a.dm.session));
    auto* ciudadesA = qobject_cast<Tfciudades*>(abierta.data());
    ASSERT_NE(ciudadesA, nullptr);
    ASSERT_TRUE(pantallas::abrir(QStringLiteral("Fciudades"), b.dm.session));
    auto* ciudadesB = qobject_cast<Tfciudades*>(abierta.data());
    ASSERT_NE(ciudadesB, nullptr);
    EXPECT_EQ(&ciudadesA->session(), &a.dm.session);
    EXPECT_EQ(&ciudadesB->session(), &b.dm.session);
    EXPECT_EQ(ciudadesA->filas->recordCount(), enA);
    EXPECT_EQ(ciudadesB->filas->recordCount(), enB);

    // a screen opened by one of B's shares B's session and closes with it
    ASSERT_TRUE(pantallas::abrir(QStringLiteral("Fciudades"), ciudadesB));
    QPointer<ScreenBase> hija = abierta;
    ASSERT_NE(hija, nullptr);
    EXPECT_EQ(&hija->session(), &b.dm.session);
    EXPECT_EQ(hija->owner(), ciudadesB);
    ciudadesB->closeScreen();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hija.isNull());
    EXPECT_EQ(ciudadesA->filas->recordCount(), enA); // A's untouched
}
