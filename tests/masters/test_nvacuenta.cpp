// The new-account screen on real widgets against a real company database:
// the code rule, the check boxes and the adjustment accounts, the saves one
// after another, a refused account, and the ways the screen is reached.
#include "data/ClientDataSet.h"
#include "masters/cuentas.h"
#include "masters/nvacuenta.h"
#include "masters/registro_cuentas.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

class NuevaCuenta : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        session().es_administrador = true;
        registrar_cuentas();
    }

    Tfnvacuenta* abrir(const QString& codigo = {}) {
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        pantallas::abrir(QStringLiteral("Fnvacuenta"), session(), codigo);
        auto* s = qobject_cast<Tfnvacuenta*>(host.activeScreen());
        EXPECT_NE(s, nullptr);
        return s;
    }
    QString cuenta(const QString& codigo) {
        const QStringList r =
            rows(QStringLiteral("select cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo, "
                                "cuen_ctajuste, cuen_ctacorrecion, cuen_ajusdb from cuentas where "
                                "cuen_cod = '") +
                 codigo + QStringLiteral("'"));
        return r.isEmpty() ? QString() : r.first();
    }

    TestMdiHost host;
};

// An existing code is refused and emptied; a new one takes its parent's
// third party and cost centre flags as soon as it is typed.
TEST_F(NuevaCuenta, TheCodeRuleRefusesExistingCodesAndInheritsTheParentsFlags) {
    dm.ejecutar(
        QStringLiteral("update cuentas set cuen_tercero = 'S', cuen_centro = 'S' where cuen_cod = '1305'"));
    Tfnvacuenta* s = abrir();
    ASSERT_TRUE(s);
    typeInto(s->DBEditCod, QStringLiteral("110505"));
    EXPECT_EQ(dialogs.informations, QStringList{QStringLiteral("La cuenta 110505 ya existe.")});
    EXPECT_TRUE(s->DBEditCod->text().isEmpty());
    EXPECT_TRUE(s->DBEditCod->hasFocus());

    EXPECT_FALSE(s->DBCkTercero->isChecked());
    typeInto(s->DBEditCod, QStringLiteral("130599"));
    EXPECT_TRUE(s->DBCkTercero->isChecked());
    EXPECT_TRUE(s->DBCkCentro->isChecked());
    EXPECT_FALSE(s->DBCkRetencion->isChecked());
    EXPECT_TRUE(s->DBEditNom->hasFocus());
    EXPECT_EQ(dialogs.informations.size(), 1);
}

// Each save's checks stop it with their message; a complete account is
// stored with the defaults and the window stays open on a fresh record.
TEST_F(NuevaCuenta, SavesOneAccountAfterAnotherAndChecksFirst) {
    Tfnvacuenta* s = abrir();
    ASSERT_TRUE(s);
    EXPECT_GE(s->width(), 384);
    EXPECT_GE(s->height(), 403);
    EXPECT_GE(s->subWindow()->contentsRect().height(), s->height()); // nothing cut off
    QTest::keyClick(s->DBEditCod, Qt::Key_F2);
    typeInto(s->DBEditCod, QStringLiteral("110599"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    typeInto(s->DBEditNom, QStringLiteral("CAJA D'ORO"));
    QTest::keyClick(s->CkAjustable, Qt::Key_Space);
    typeInto(s->DBEditAjuste, QStringLiteral("110505"));
    QTest::keyClick(s->DBEditAjuste, Qt::Key_F2);
    QTest::keyClick(s->DBEditAjuste, Qt::Key_F2, Qt::ControlModifier); // not a save
    EXPECT_EQ(
        dialogs.informations,
        (QStringList{QStringLiteral("Falta ingresar el código de la cuenta."),
                     QStringLiteral("Falta ingresar el nombre de la cuenta."),
                     QStringLiteral("Debe ingresar tanto la cuenta de ajuste como la de corrección.")}));
    EXPECT_TRUE(s->DBEditCorreccion->hasFocus());
    typeInto(s->DBEditCorreccion, QStringLiteral("111005"));
    s->BGTipo->button(2)->click();       // Cartera
    s->BGNaturaleza->button(1)->click(); // Crédito
    QTest::keyClick(s->DBEditCorreccion, Qt::Key_F2);
    EXPECT_EQ(cuenta(QStringLiteral("110599")), QStringLiteral("CAJA D'ORO|N|N|N|C|110505|111005|N"));
    EXPECT_EQ(count(QStringLiteral("select cuen_basemin + cuen_porc from cuentas where cuen_cod = '110599'")),
              0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    // the next account, in the same window
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->DBEditCod->hasFocus());
    EXPECT_TRUE(s->DBEditCod->text().isEmpty());
    EXPECT_FALSE(s->CkAjustable->isChecked());
    EXPECT_FALSE(s->DBEditAjuste->isEnabled());
    EXPECT_TRUE(s->BGTipo->button(0)->isChecked());
    EXPECT_TRUE(s->RGTipo->isEnabled());
    typeInto(s->DBEditCod, QStringLiteral("110598"));
    typeInto(s->DBEditNom, QStringLiteral("CAJA DOS"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    EXPECT_EQ(cuenta(QStringLiteral("110598")), QStringLiteral("CAJA DOS|N|N|N|N|||S"));

    // Esc drops what is being typed and closes
    typeInto(s->DBEditCod, QStringLiteral("110597"));
    QPointer<Tfnvacuenta> ventana(s);
    QTest::keyClick(s->DBEditNom, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(ventana);
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas where cuen_cod = '110597'")), 0);
}

// Code and name take 22 and 62 characters; one longer than its column is
// refused with a message before anything is sent, and stays to be shortened.
TEST_F(NuevaCuenta, CodeAndNameLongerThanTheirColumnsStayToBeShortened) {
    Tfnvacuenta* s = abrir();
    ASSERT_TRUE(s);
    const QString codigo = QStringLiteral("13059912345678901234");
    typeInto(s->DBEditCod, codigo + QStringLiteral("567"));
    EXPECT_EQ(s->DBEditCod->text(), codigo + QStringLiteral("56"));
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("El código de la cuenta admite hasta 20 caracteres.")});
    EXPECT_TRUE(s->DBEditCod->hasFocus());
    const QString nombre(60, QLatin1Char('N'));
    typeInto(s->DBEditNom, nombre + QStringLiteral("OPQ"));
    EXPECT_EQ(s->DBEditNom->text(), nombre + QStringLiteral("OP"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    EXPECT_EQ(dialogs.informations.size(), 2);
    EXPECT_EQ(dialogs.informations.last(),
              QStringLiteral("El código de la cuenta admite hasta 20 caracteres."));
    typeInto(s->DBEditCod, codigo);
    QTest::keyClick(s->DBEditCod, Qt::Key_F2);
    EXPECT_EQ(dialogs.informations.last(),
              QStringLiteral("El nombre de la cuenta admite hasta 60 caracteres."));
    EXPECT_TRUE(s->DBEditNom->hasFocus());
    EXPECT_EQ(s->DBEditNom->text(), nombre + QStringLiteral("OP"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas where cuen_cod starting with '130599'")), 0);
    typeInto(s->DBEditNom, nombre);
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    EXPECT_EQ(cuenta(codigo), nombre + QStringLiteral("|N|N|N|N|||S"));
    EXPECT_EQ(dialogs.informations.size(), 3);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// The adjustment accounts go through the account check, and the check boxes
// enable what belongs to them: withholding also marks third parties, and
// unchecking it empties percentage and base.
TEST_F(NuevaCuenta, AdjustmentAccountsAreCheckedAndCheckBoxesRuleTheirFields) {
    Tfnvacuenta* s = abrir();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->DBEditAjuste->isEnabled());
    EXPECT_FALSE(s->RGNaturaleza->isEnabled());
    EXPECT_FALSE(s->DBEditPorc->isEnabled());
    s->CkAjustable->click();
    EXPECT_TRUE(s->DBEditAjuste->isEnabled());
    EXPECT_TRUE(s->DBEditCorreccion->isEnabled());
    EXPECT_TRUE(s->RGNaturaleza->isEnabled());
    typeInto(s->DBEditAjuste, QStringLiteral("1105"));
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("La cuenta es de nivel inferior al mínimo afectable.")});
    EXPECT_TRUE(s->DBEditAjuste->text().isEmpty());
    EXPECT_TRUE(s->DBEditAjuste->hasFocus());
    typeInto(s->DBEditAjuste, QStringLiteral("110505"));
    EXPECT_EQ(s->CCuentas->text(QStringLiteral("CUEN_CTAJUSTE")), QStringLiteral("110505"));
    EXPECT_EQ(dialogs.informations.size(), 1);

    s->DBCkRetencion->click();
    EXPECT_TRUE(s->DBCkTercero->isChecked());
    EXPECT_TRUE(s->DBEditPorc->isEnabled());
    typeInto(s->DBEditPorc, QStringLiteral("3.5"));
    typeInto(s->DBEditBase, QStringLiteral("100000"));
    s->DBCkRetencion->click();
    EXPECT_FALSE(s->DBEditPorc->isEnabled());
    EXPECT_TRUE(s->CCuentas->isNull(QStringLiteral("CUEN_PORC")));
    EXPECT_TRUE(s->CCuentas->isNull(QStringLiteral("CUEN_BASEMIN")));
    EXPECT_TRUE(s->DBEditBase->text().isEmpty());
}

// An account the database refuses (another desk stored the code meanwhile)
// is discarded as before, but the message says which account and why.
TEST_F(NuevaCuenta, ARefusedAccountIsDiscardedWithAMessageNamingIt) {
    Tfnvacuenta* s = abrir();
    ASSERT_TRUE(s);
    typeInto(s->DBEditCod, QStringLiteral("110599"));
    typeInto(s->DBEditNom, QStringLiteral("CAJA NUEVA"));
    dm.ejecutar(
        QStringLiteral("insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                       "cuen_tipo) values ('110599', 'OTRA ESTACION', 'N', 'N', 'N', 'N')"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(
        QStringLiteral("La cuenta 110599 (CAJA NUEVA) no se guardó y se descartó.\nYa existe el registro")))
        << dialogs.errors.first().toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("110599")), QStringLiteral("OTRA ESTACION|N|N|N|N|||"));
    EXPECT_FALSE(s->CCuentas->hasPendingChanges());
    EXPECT_TRUE(s->DBEditCod->text().isEmpty());
    EXPECT_TRUE(s->RGTipo->isEnabled());
}

// The screen is reached from the account check's "yes", starting with the
// code, and from the list's F5; a user without access to accounting is told
// and gets no screen.
TEST_F(NuevaCuenta, OpensFromTheCheckAndTheListOnlyForUsersWithAccess) {
    dialogs.answers = {true};
    EXPECT_TRUE(Tfcuentas::acepta_cuenta(session(), QStringLiteral("130599")));
    auto* s = qobject_cast<Tfnvacuenta*>(host.activeScreen());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("130599"));
    EXPECT_EQ(s->owner(), nullptr);
    host.closeAll();

    pantallas::abrir(QStringLiteral("Fcuentas"), session());
    auto* lista = qobject_cast<Tfcuentas*>(host.activeScreen());
    ASSERT_TRUE(lista);
    EXPECT_TRUE(lista->SBNuevo->isEnabled());
    QTest::keyClick(lista->DBGrid1, Qt::Key_F5);
    s = qobject_cast<Tfnvacuenta*>(host.activeScreen());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->owner(), lista);
    host.closeAll();

    session().es_administrador = false; // RECEPCION: accounting refused
    dialogs.answers = {true};
    EXPECT_TRUE(Tfcuentas::acepta_cuenta(session(), QStringLiteral("130599")));
    EXPECT_EQ(
        dialogs.informations,
        QStringList{QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.")});
    EXPECT_EQ(host.childCount(), 0);
}

} // namespace
