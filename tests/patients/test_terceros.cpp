// The general third party screens on real widgets against a fresh demo
// company: the search with its roles and its three search options, and the
// new and modify screens with the role boxes and the accounting panel, whose
// accounts are checked against the chart of accounts or picked from the
// account list ("?" or a double click).
#include "masters/cuentas.h"
#include "masters/nvacuenta.h"
#include "masters/registro_cuentas.h"
#include "patients/ServicioBusquedaTerceros.h"
#include "patients/modtercerotm.h"
#include "patients/nvotercerotm.h"
#include "patients/registro_terceros.h"
#include "patients/tercerostm.h"
#include "tests/patients/ficha_entorno.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

class Terceros : public FichaPaciente {
protected:
    void SetUp() override {
        FichaPaciente::SetUp();
        registrar_terceros();
        registrar_cuentas();
    }

    // Arms what the user does in the account list once it is up as a modal
    // picker; `posicion` receives the account it opened on.
    void enLaLista(std::function<void(Tfcuentas&)> accion, QString* posicion = nullptr) {
        QTimer::singleShot(0, [this, accion, posicion] {
            Tfcuentas* lista = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                lista = qobject_cast<Tfcuentas*>(QApplication::activeModalWidget());
                return lista && lista->isActiveWindow();
            }));
            if (!lista)
                return;
            ++listasAbiertas;
            if (posicion)
                *posicion = lista->CCuentas->text(QStringLiteral("CUEN_COD"));
            accion(*lista);
            if (lista->isVisible()) // a step that did not end the picker
                QTest::keyClick(lista->DBGrid1, Qt::Key_Escape);
        });
    }
    static void pasarA(Tfcuentas& l, const QString& codigo) {
        ASSERT_TRUE(l.CCuentas->locate({QStringLiteral("CUEN_COD")}, {Value(codigo)}))
            << codigo.toStdString();
    }
    QString fila(const QString& nit, const QString& columnas) {
        return rows(QStringLiteral("select %1 from terceros where terc_nit = '%2'").arg(columnas, nit))
            .value(0);
    }
    // The focus is there once the screen is active again after the account list.
    static bool conFoco(QWidget* w) {
        return QTest::qWaitFor([w] { return w->hasFocus(); }, 3000);
    }
    void sinErrores() {
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    }

    int listasAbiertas = 0;
};

} // namespace

// The search: the general statement (no clinical-record register), the
// roles as columns, "Nombre" current on activation, NIT / name / contact
// searches, and the general entry screens from F5 and F4.
TEST_F(Terceros, SearchShowsTheRolesAndSearchesByNitNameOrContact) {
    EXPECT_EQ(
        ServicioBusquedaTerceros::general().base,
        QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, "
                       "TERC_EMPL, TERC_ESTADO from terceros  "));
    dm.ejecutar(
        QStringLiteral("update terceros set terc_contacto = 'PEDRO O''NEIL' where terc_nit = '860512345'"));
    TestMdiHost host;
    ASSERT_TRUE(
        pantallas::abrir(QStringLiteral("Fterceros"), session(), ModoBusquedaTerceros::Mantenimiento));
    auto* s = qobject_cast<Tfterceros*>(host.activeScreen());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->objectName(), QStringLiteral("Fterceros"));
    EXPECT_TRUE(s->modo_mantenimiento());
    QStringList opciones, titulos;
    for (QAbstractButton* b : s->RGBuscar->buttons())
        opciones << b->text();
    EXPECT_EQ(opciones,
              (QStringList{QStringLiteral("&NIT"), QStringLiteral("No&mbre"), QStringLiteral("Con&tacto")}));
    EXPECT_TRUE(s->RGBuscar->button(Tftercerostm::Nombre)->isChecked());
    for (const GridColumn& c : s->DBGridEh1->columns())
        if (c.visible)
            titulos << c.title;
    EXPECT_EQ(titulos,
              (QStringList{QStringLiteral("NIT"), QStringLiteral("Nombre"), QStringLiteral("Contacto"),
                           QStringLiteral("Ciudad"), QStringLiteral("Teléfonos"), QStringLiteral("Cli"),
                           QStringLiteral("Prv"), QStringLiteral("Emp"), QStringLiteral("Activo")}));
    EXPECT_EQ(s->CTerceros->commandText(),
              ServicioBusquedaTerceros::general().base + QStringLiteral("order by terc_nom"));
    EXPECT_EQ(s->CTerceros->recordCount(), cuantos(QStringLiteral("select count(*) from terceros")));
    EXPECT_EQ(s->DBGridEh1->currentIndex().column(), 1); // "Nombre"
    // a creditor shows ticked under "Prv"
    ASSERT_TRUE(s->CTerceros->locate({QStringLiteral("TERC_NIT")}, {Value(QStringLiteral("860512345"))}));
    const int prv = s->DBGridEh1->columnOf(QStringLiteral("TERC_PROV"));
    EXPECT_EQ(s->DBGridEh1->gridModel()->index(s->CTerceros->recNo(), prv).data(Qt::CheckStateRole).toInt(),
              int(Qt::Checked));

    auto buscar = [&](Tftercerostm::Columna c, const QString& texto) {
        s->RGBuscar->button(c)->click();
        s->EBuscar->setFocus();
        s->EBuscar->selectAll();
        QTest::keyClick(s->EBuscar, Qt::Key_Delete);
        QTest::keyClicks(s->EBuscar, texto);
        QTest::keyClick(s->EBuscar, Qt::Key_Return);
        QStringList nits;
        for (int r = 0; r < s->CTerceros->recordCount(); ++r)
            nits << s->CTerceros->valueAt(r, s->CTerceros->fieldIndex(QStringLiteral("TERC_NIT"))).toString();
        return nits;
    };
    EXPECT_EQ(buscar(Tftercerostm::Identificacion, QStringLiteral("8605")),
              QStringList{QStringLiteral("860512345")});
    EXPECT_TRUE(s->CTerceros->commandText().endsWith(QStringLiteral(
        " and upper(terc_nit) like upper(cast(:P1 as varchar(6) character set utf8)) order by terc_nit")));
    EXPECT_EQ(s->CTerceros->param(QStringLiteral("P1")), Value(QStringLiteral("%8605%")));
    EXPECT_EQ(buscar(Tftercerostm::Contacto, QStringLiteral("o'neil")),
              QStringList{QStringLiteral("860512345")});
    // several words by name, the word index helping: the same rows as the plain search
    const QStringList porNombre = buscar(Tftercerostm::Nombre, QStringLiteral("demo s.a"));
    EXPECT_EQ(porNombre.size(),
              cuantos(QStringLiteral("select count(*) from terceros where upper(terc_nom) like "
                                     "'%DEMO%' and upper(terc_nom) like '%S.A%'")));
    EXPECT_TRUE(porNombre.contains(QStringLiteral("830654321")));
    sinErrores();

    // the general entry screens, owned by the search
    QTest::keyClick(s->DBGridEh1, Qt::Key_F4);
    auto* mod = qobject_cast<Tfmodtercero*>(host.activeScreen());
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->owner(), s);
    EXPECT_EQ(mod->DBEditNit->text(), porNombre.first());
    mod->closeScreen();
    settle();
    s->subWindow()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.activeScreen() == s; }));
    QTest::keyClick(s->DBGridEh1, Qt::Key_F5);
    auto* nuevo = qobject_cast<Tfnvotercero*>(host.activeScreen());
    ASSERT_NE(nuevo, nullptr);
    EXPECT_EQ(nuevo->owner(), s);
    host.closeAll();
}

// New third party: the identification, the four roles and the accounting
// panel (F11), its accounts checked as they are given, "?" and a double
// click picking from the account list; F2 stores the row, its roles and its
// client and creditor rows, and no anniversary the user did not give.
TEST_F(Terceros, NewThirdPartySavesItsRolesAndAccounts) {
    auto* n = mostrar(new Tfnvotercero(session()));
    EXPECT_EQ(n->objectName(), QStringLiteral("Fnvotercero"));
    EXPECT_EQ(n->windowTitle(), QStringLiteral("Nuevo tercero"));
    EXPECT_EQ(n->LNit->text(), QStringLiteral("N.I.T.:"));
    EXPECT_EQ(n->LNit->buddy(), n->DBEditNit);
    EXPECT_FALSE(n->PContabilidad->isVisible());
    EXPECT_EQ(n->CTerceros->text(QStringLiteral("TERC_CONDUCTOR")), QStringLiteral("N"));
    EXPECT_EQ(n->CTerceros->text(QStringLiteral("TERC_EXENTO")), QStringLiteral("N"));

    escribir(n->DBEditNit, QStringLiteral("900777001"));
    EXPECT_EQ(n->DBEditDv->text(), QString::number(Tfdmter::dv(QStringLiteral("900777001"))));
    escribir(n->DBEditNom, QStringLiteral("SUMINISTROS O'HARA LTDA"));
    EXPECT_TRUE(n->CKCliente->hasFocus()); // Enter goes on to the roles
    for (QCheckBox* rol : {n->CKCliente, n->CKAcreedor, n->CKConductor}) {
        rol->setFocus();
        QTest::keyClick(rol, Qt::Key_Space);
    }
    // passing through the anniversary leaves it empty
    n->DBFechaAniv->setFocus();
    QTest::keyClick(n->DBFechaAniv, Qt::Key_Return);

    QTest::keyClick(n->DBEditNom, Qt::Key_F11);
    EXPECT_TRUE(n->PContabilidad->isVisible());
    EXPECT_FALSE(n->GBUbicacion->isVisible());
    EXPECT_TRUE(conFoco(n->DBEditCtaCliente));
    EXPECT_EQ(n->LCtaVenta->text(), QStringLiteral("Gastos:"));

    // "Tercero:" typed, and valid
    escribir(n->DBEditCtaCliente, QStringLiteral("130505"));
    EXPECT_TRUE(conFoco(n->DBEditCtaRtfte));
    // "?" opens the list on the rest; the account picked is written
    QString posicion;
    enLaLista([](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); }, &posicion);
    escribir(n->DBEditCtaRtfte, QStringLiteral("?23651"));
    EXPECT_EQ(posicion, QStringLiteral("236515"));
    EXPECT_EQ(n->DBEditCtaRtfte->text(), QStringLiteral("236515"));
    // a double click opens the list on the field's text, here on the expense account
    enLaLista(
        [](Tfcuentas& l) {
            pasarA(l, QStringLiteral("519530"));
            QTest::keyClick(l.DBGrid1, Qt::Key_Return);
        },
        &posicion);
    QTest::mouseDClick(n->DBEditCtaVenta, Qt::LeftButton);
    EXPECT_EQ(n->DBEditCtaVenta->text(), QStringLiteral("519530"));
    // an account that may not take movements is explained and emptied; the user stays on it
    escribir(n->DBEditCtaRtiva, QStringLiteral("1105"));
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("La cuenta es de nivel inferior al mínimo afectable.")});
    EXPECT_TRUE(n->DBEditCtaRtiva->text().isEmpty());
    EXPECT_TRUE(conFoco(n->DBEditCtaRtiva));
    n->CKExento->setFocus();
    QTest::keyClick(n->CKExento, Qt::Key_Space);
    // "F2: Continuar" goes back to the location
    n->SBContinuar->click();
    EXPECT_FALSE(n->PContabilidad->isVisible());
    EXPECT_TRUE(n->GBUbicacion->isVisible());

    QTest::keyClick(n->DBEditDir, Qt::Key_F2);
    EXPECT_EQ(
        fila(QStringLiteral("900777001"),
             QStringLiteral("terc_nom, terc_clie, terc_prov, terc_empl, terc_conductor, terc_exento, "
                            "terc_ctacliente, terc_ctartfte, terc_ctaventa, terc_ctartiva, terc_ctartica, "
                            "terc_aniv, terc_usuario")),
        QStringLiteral("SUMINISTROS O'HARA LTDA|S|S|N|S|S|130505|236515|519530||||"));
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from clientes where terc_nit = '900777001'")), 1);
    EXPECT_EQ(
        fila(QStringLiteral("900777001"),
             QStringLiteral("(select grpr_cod from proveedores p where p.terc_nit = terceros.terc_nit)")),
        QStringLiteral("01"));
    // the next one starts clean
    EXPECT_EQ(n->CTerceros->state(), ClientDataSet::State::Insert);
    EXPECT_TRUE(n->DBEditCtaCliente->text().isEmpty());
    EXPECT_FALSE(n->CKCliente->isChecked());
    EXPECT_EQ(listasAbiertas, 2);
    sinErrores();
}

// What stops a save on the accounting panel, losing nothing: a list closed
// without a pick keeps the "?" text, which the save refuses by name; an
// account refused as F2 takes it stops that save; a save the database
// refuses keeps the roles and accounts typed.
TEST_F(Terceros, RefusedAccountsAndSavesLoseNothing) {
    auto* n = mostrar(new Tfnvotercero(session()));
    escribir(n->DBEditNit, QStringLiteral("900777002"));
    escribir(n->DBEditNom, QStringLiteral("TALLER EL PISTON"));
    n->CKAcreedor->click();
    n->SBContabilidad->click();
    EXPECT_TRUE(n->PContabilidad->isVisible());
    enLaLista([](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Escape); });
    escribir(n->DBEditCtaRtica, QStringLiteral("?2368"));
    EXPECT_EQ(n->DBEditCtaRtica->text(), QStringLiteral("?2368"));
    EXPECT_TRUE(conFoco(n->DBEditCtaRtica));
    n->SBContinuar->click();
    QTest::keyClick(n->DBEditDir, Qt::Key_F2);
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral(
                  "Falta elegir la cuenta de Retención ICA: escriba el código o búsquela con ?.")});
    EXPECT_TRUE(n->PContabilidad->isVisible());
    EXPECT_TRUE(conFoco(n->DBEditCtaRtica));
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros where terc_nit = '900777002'")), 0);

    // typed and saved at once: the refusal stops the save
    dialogs.informations.clear();
    n->DBEditCtaRtica->selectAll();
    QTest::keyClicks(n->DBEditCtaRtica, QStringLiteral("11050"));
    QTest::keyClick(n->DBEditCtaRtica, Qt::Key_F2);
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("El código de cuenta está incompleto o demasiado largo.")});
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from terceros where terc_nit = '900777002'")), 0);

    // another desk registers the same identification meanwhile
    escribir(n->DBEditCtaRtica, QStringLiteral("236540"));
    dm.ejecutar(
        QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('900777002', 'OTRA TAQUILLA')"));
    dialogs.informations.clear();
    QTest::keyClick(n->DBEditCtaRtica, Qt::Key_F2);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Ya existe el registro en la tabla")))
        << dialogs.errors[0].toStdString();
    EXPECT_EQ(n->DBEditNit->text(), QStringLiteral("900777002"));
    EXPECT_TRUE(n->CKAcreedor->isChecked());
    EXPECT_EQ(n->DBEditCtaRtica->text(), QStringLiteral("236540"));
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from proveedores where terc_nit = '900777002'")), 0);
    EXPECT_EQ(listasAbiertas, 1);
}

// Modify: "Ventas:", only "Tercero:" opens the list on a double click; the
// roles and accounts changed are saved, with the client row the new role
// calls for, signed by the user.
TEST_F(Terceros, ModifySavesRolesAndAccounts) {
    auto* m = mostrar(new Tfmodtercero(session(), QStringLiteral("860512345")));
    ASSERT_TRUE(m->abierta());
    EXPECT_EQ(m->objectName(), QStringLiteral("Fmodtercero"));
    EXPECT_EQ(m->LNit->text(), QStringLiteral("N.I.T.:"));
    EXPECT_TRUE(m->CKAcreedor->isChecked());
    EXPECT_FALSE(m->CKCliente->isChecked());
    m->CKCliente->setFocus();
    QTest::keyClick(m->CKCliente, Qt::Key_Space);
    m->CKEmpleado->click();
    QTest::keyClick(m->DBEditNom, Qt::Key_F11);
    EXPECT_EQ(m->LCtaVenta->text(), QStringLiteral("Ventas:"));
    escribir(m->DBEditCtaVenta, QStringLiteral("416520"));
    QTest::mouseDClick(m->DBEditCtaVenta, Qt::LeftButton); // not on this screen
    QApplication::processEvents();
    EXPECT_EQ(listasAbiertas, 0);
    QString posicion;
    enLaLista([](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); }, &posicion);
    m->DBEditCtaCliente->setText(QStringLiteral("2205"));
    QTest::mouseDClick(m->DBEditCtaCliente, Qt::LeftButton);
    EXPECT_EQ(posicion, QStringLiteral("2205"));
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("La cuenta es de nivel inferior al mínimo afectable.")});
    EXPECT_TRUE(m->DBEditCtaCliente->text().isEmpty()); // the group picked is checked in turn
    enLaLista([](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); }, &posicion);
    m->DBEditCtaCliente->setText(QStringLiteral("220505"));
    QTest::mouseDClick(m->DBEditCtaCliente, Qt::LeftButton);
    EXPECT_EQ(m->DBEditCtaCliente->text(), QStringLiteral("220505"));

    QTest::keyClick(m->DBEditCtaCliente, Qt::Key_F2);
    EXPECT_EQ(
        fila(QStringLiteral("860512345"), QStringLiteral("terc_clie, terc_prov, terc_empl, terc_ctacliente, "
                                                         "terc_ctaventa, terc_usuario")),
        QStringLiteral("S|S|S|220505|416520|RECEPCION"));
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from clientes where terc_nit = '860512345'")), 1);
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from proveedores where terc_nit = '860512345'")), 1);
    EXPECT_EQ(m->CTerceros->state(), ClientDataSet::State::Edit);
    sinErrores();
}

// An account the chart does not have is offered for creation: no empties
// the field; yes keeps the code and opens the new-account screen on it,
// where the account is created; the third party is saved with it.
TEST_F(Terceros, AMissingAccountIsCreatedFromThePanel) {
    login(QStringLiteral("RECEPCION"), true); // may work with the accounting module
    TestMdiHost host;
    auto* n = mostrar(new Tfnvotercero(session()));
    escribir(n->DBEditNit, QStringLiteral("900777003"));
    escribir(n->DBEditNom, QStringLiteral("CONSULTORES ASOCIADOS"));
    QTest::keyClick(n->DBEditNom, Qt::Key_F11);
    dialogs.answers = {false, true};
    escribir(n->DBEditCtaCliente, QStringLiteral("130510"));
    EXPECT_TRUE(n->DBEditCtaCliente->text().isEmpty());
    EXPECT_EQ(host.childCount(), 0);
    escribir(n->DBEditCtaCliente, QStringLiteral("130510"));
    EXPECT_EQ(dialogs.questions,
              QStringList(2, QStringLiteral("La cuenta especificada no existe. Desea Crearla?")));
    EXPECT_EQ(n->DBEditCtaCliente->text(), QStringLiteral("130510"));
    auto* cuenta = host.child<Tfnvacuenta>(0);
    ASSERT_NE(cuenta, nullptr);
    EXPECT_EQ(cuenta->DBEditCod->text(), QStringLiteral("130510"));

    // the account is created there, and the third party saved with it
    escribir(cuenta->DBEditNom, QStringLiteral("CLIENTES CONSULTORIA"));
    ASSERT_TRUE(cuenta->SBGrabarClick())
        << (dialogs.informations + dialogs.errors).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cuantos(QStringLiteral("select count(*) from cuentas where cuen_cod = '130510'")), 1);
    ASSERT_TRUE(n->SBGrabarClick());
    EXPECT_EQ(fila(QStringLiteral("900777003"), QStringLiteral("terc_ctacliente")), QStringLiteral("130510"));
    sinErrores();
}
