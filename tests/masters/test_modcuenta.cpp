// The modify-account screen on real widgets against a real company database:
// the flags spread to the sub-accounts or not, moving through the accounts
// with a beep at the ends, and the flags locked by movements.
#include "data/ClientDataSet.h"
#include "masters/modcuenta.h"
#include "masters/registro_cuentas.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ModificarCuenta : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        registrar_cuentas();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    Tfmodcuenta* abrir(const QString& codigo) {
        pantallas::abrir(QStringLiteral("Fmodcuenta"), session(), codigo);
        auto* s = qobject_cast<Tfmodcuenta*>(host.activeScreen());
        EXPECT_NE(s, nullptr);
        return s;
    }
    QString terceros(const QString& prefijo) {
        return rows(
                   QStringLiteral(
                       "select cuen_cod || '=' || cuen_tercero from cuentas where cuen_cod starting with '") +
                   prefijo + QStringLiteral("' order by cuen_cod"))
            .join(QLatin1Char(' '));
    }
    TestMdiHost host;
};

// A changed third party flag is offered to the sub-accounts: yes gives it to
// every account whose code begins with the account's, no only to the account.
TEST_F(ModificarCuenta, TheFlagSpreadsToTheSubAccountsOnlyWhenAnsweredYes) {
    dm.ejecutar(
        QStringLiteral("insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                       "cuen_tipo) values ('13051', 'OTRA RAMA', 'N', 'N', 'N', 'N')"));
    for (const bool si : {false, true}) {
        SCOPED_TRACE(si);
        dm.ejecutar(
            QStringLiteral("update cuentas set cuen_tercero = 'N' where cuen_cod starting with '13'"));
        dialogs.questions.clear();
        dialogs.answers = {si};
        Tfmodcuenta* s = abrir(QStringLiteral("1305"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("1305"));
        EXPECT_FALSE(s->DBEditCod->isEnabled());
        QTest::keyClick(s->DBCkTercero, Qt::Key_Space);
        QTest::keyClick(s->DBEditNom, Qt::Key_F2);
        EXPECT_EQ(dialogs.questions,
                  QStringList{QStringLiteral("Desea aplicar el cambio a las subcuentas?")});
        EXPECT_EQ(terceros(QStringLiteral("1305")),
                  si ? QStringLiteral("1305=S 130505=S 13051=S") : QStringLiteral("1305=S 130505=N 13051=N"));
        EXPECT_EQ(terceros(QStringLiteral("13")).left(4), QStringLiteral("13=N"));
        // saved again unchanged: the flags saved are the reference now
        typeInto(s->DBEditNom, QStringLiteral("CLIENTES NACIONALES"));
        QTest::keyClick(s->DBEditNom, Qt::Key_F2);
        EXPECT_EQ(dialogs.questions.size(), 1);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from cuentas where cuen_nom = 'CLIENTES NACIONALES'")), 1);
        EXPECT_EQ(s->CCuentas->state(), ClientDataSet::State::Edit);
        host.closeAll();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// Previous and next send the account being changed and move one account in
// code order, with a beep at either end; Esc drops what was not sent.
TEST_F(ModificarCuenta, MovesThroughTheAccountsSendingEachAndBeepsAtTheEnds) {
    const QString ultima = dm.valor(QStringLiteral("select max(cuen_cod) from cuentas")).toString();
    Tfmodcuenta* s = abrir(QStringLiteral("1"));
    ASSERT_TRUE(s);
    QTest::keyClick(s->DBEditNom, Qt::Key_F4);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("1"));
    typeInto(s->DBEditNom, QStringLiteral("ACTIVOS"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F5);
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("11"));
    EXPECT_EQ(dm.valor(QStringLiteral("select cuen_nom from cuentas where cuen_cod = '1'")).toString(),
              QStringLiteral("ACTIVOS"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F4);
    EXPECT_EQ(s->DBEditNom->text(), QStringLiteral("ACTIVOS"));
    typeInto(s->DBEditNom, QStringLiteral("SIN GRABAR"));
    QTest::keyClick(s->DBEditNom, Qt::Key_Escape);
    settle();
    EXPECT_EQ(host.childCount(), 0);
    EXPECT_EQ(dm.valor(QStringLiteral("select cuen_nom from cuentas where cuen_cod = '1'")).toString(),
              QStringLiteral("ACTIVOS"));

    s = abrir(ultima);
    ASSERT_TRUE(s);
    QTest::keyClick(s->DBEditNom, Qt::Key_F5);
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_EQ(s->DBEditCod->text(), ultima);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// Previous and next leave only an account that reached the database: a name
// longer than its column, an emptied name and a row another workstation
// changed meanwhile keep the account on screen with what was typed; flags
// changed before such a refusal are still offered to the sub-accounts by the
// save that stores them.
TEST_F(ModificarCuenta, PreviousAndNextStayOnAnAccountThatWasNotStored) {
    dm.ejecutar(QStringLiteral("update cuentas set cuen_tercero = 'N' where cuen_cod = '1305'"));
    Tfmodcuenta* s = abrir(QStringLiteral("1305"));
    ASSERT_TRUE(s);
    QTest::keyClick(s->DBCkTercero, Qt::Key_Space);
    const QString largo(61, QLatin1Char('X'));
    typeInto(s->DBEditNom, largo + QStringLiteral("YZ")); // the edit takes 62
    EXPECT_EQ(s->DBEditNom->text(), largo + QLatin1Char('Y'));
    QTest::keyClick(s->DBEditNom, Qt::Key_F5);
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("El nombre de la cuenta admite hasta 60 caracteres.")});
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("1305"));
    EXPECT_EQ(s->DBEditNom->text(), largo + QLatin1Char('Y'));
    EXPECT_TRUE(s->DBEditNom->hasFocus());

    typeInto(s->DBEditNom, QString());
    QTest::keyClick(s->DBEditNom, Qt::Key_F4);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("1305"));
    EXPECT_TRUE(s->DBCkTercero->isChecked());
    EXPECT_EQ(terceros(QStringLiteral("1305")).left(6), QStringLiteral("1305=N"));

    typeInto(s->DBEditNom, QStringLiteral("CLIENTES"));
    dialogs.answers = {false};
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Desea aplicar el cambio a las subcuentas?")});
    EXPECT_EQ(terceros(QStringLiteral("1305")).left(6), QStringLiteral("1305=S"));

    typeInto(s->DBEditNom, QStringLiteral("DEUDORES"));
    dm.ejecutar(QStringLiteral("update cuentas set cuen_nom = 'OTRO NOMBRE' where cuen_cod = '1305'"));
    QTest::keyClick(s->DBEditNom, Qt::Key_F5);
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("1305"));
    EXPECT_EQ(s->DBEditNom->text(), QStringLiteral("DEUDORES"));
    EXPECT_EQ(dm.valor(QStringLiteral("select cuen_nom from cuentas where cuen_cod = '1305'")).toString(),
              QStringLiteral("OTRO NOMBRE"));
}

// An account with movements opens with its three flags locked, and they stay
// locked on the next accounts; the checks of a save and the adjustment box
// work as in the new-account screen.
TEST_F(ModificarCuenta, MovementsLockTheFlagsAndTheSaveChecksFirst) {
    dm.ejecutar(QStringLiteral(
        "insert into comprobante_detalle (tido_cod, pref_pre, code_numero, code_item, cuen_cod, "
        "code_debito) values (99, '0000', 7, 1, '130505', 1000)"));
    dm.ejecutar(QStringLiteral("update cuentas set cuen_ctajuste = '110505', cuen_ctacorrecion = '111005', "
                               "cuen_retencion = 'S' where cuen_cod = '130505'"));
    Tfmodcuenta* s = abrir(QStringLiteral("130505"));
    ASSERT_TRUE(s);
    for (QCheckBox* c : {s->DBCkTercero, s->DBCkCentro, s->DBCkRetencion})
        EXPECT_FALSE(c->isEnabled()) << c->text().toStdString();
    EXPECT_TRUE(s->CkAjustable->isChecked());
    EXPECT_TRUE(s->DBEditAjuste->isEnabled());
    EXPECT_TRUE(s->DBEditPorc->isEnabled());
    QTest::keyClick(s->DBEditNom, Qt::Key_F5);
    EXPECT_EQ(s->DBEditCod->text(), QStringLiteral("1355"));
    EXPECT_FALSE(s->DBCkTercero->isEnabled());
    EXPECT_FALSE(s->CkAjustable->isChecked());
    EXPECT_FALSE(s->DBEditAjuste->isEnabled());
    QTest::keyClick(s->DBEditNom, Qt::Key_F4);

    typeInto(s->DBEditNom, QString());
    QTest::keyClick(s->DBEditNom, Qt::Key_F2);
    s->CkAjustable->click(); // unchecked while editing: both accounts go
    EXPECT_TRUE(s->DBEditAjuste->text().isEmpty());
    EXPECT_TRUE(s->DBEditCorreccion->text().isEmpty());
    EXPECT_EQ(dialogs.informations, QStringList{QStringLiteral("Falta ingresar el nombre de la cuenta.")});

    host.closeAll();
    s = abrir(QStringLiteral("110505"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->DBCkTercero->isEnabled());
}

} // namespace
