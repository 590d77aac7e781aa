// The account check and the chart of accounts on real widgets against a real
// company database: the check's answers, the list as a modal picker and as a
// maintenance window, and the main window's menu entry.
#include "data/ClientDataSet.h"
#include "masters/cuentas.h"
#include "masters/dmcnt.h"
#include "masters/registro_cuentas.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

class Cuentas : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        registrar_cuentas();
        pantallas::registrar(QStringLiteral("Fnvacuenta"), [this](Origen owner, const pantallas::Datos& d) {
            nuevas << pantallas::dato<QString>(d);
            duenos << owner.owner();
        });
        pantallas::registrar(QStringLiteral("Fmodcuenta"), [this](Origen, const pantallas::Datos& d) {
            modificadas << pantallas::dato<QString>(d);
        });
    }

    // Runs `accion` on the picker once it is up and active, then opens the
    // picker on `buscada`; returns what it wrote into the caller's field.
    QString elegir(const QString& buscada, std::function<void(Tfcuentas&)> accion, bool* elegida = nullptr,
                   QString* posicion = nullptr) {
        QTimer::singleShot(0, [&] {
            Tfcuentas* lista = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                lista = qobject_cast<Tfcuentas*>(QApplication::activeModalWidget());
                return lista && lista->isActiveWindow();
            }));
            if (!lista)
                return;
            if (posicion)
                *posicion = lista->CCuentas->text(QStringLiteral("CUEN_COD"));
            accion(*lista);
            if (lista->isVisible()) // a step that did not end the picker
                QTest::keyClick(lista->DBGrid1, Qt::Key_Escape);
        });
        QString campo = QStringLiteral("sin tocar");
        const bool ok = Tfcuentas::seleccione(session(), buscada, [&](const QString& c) { campo = c; });
        if (elegida)
            *elegida = ok;
        return campo;
    }

    Tfcuentas* mantenimiento() {
        pantallas::abrir(QStringLiteral("Fcuentas"), session());
        auto* lista = qobject_cast<Tfcuentas*>(host.activeScreen());
        EXPECT_NE(lista, nullptr);
        return lista;
    }
    void mover_a(Tfcuentas& lista, const QString& codigo) {
        ASSERT_TRUE(lista.CCuentas->locate({QStringLiteral("CUEN_COD")}, {Value(codigo)}))
            << codigo.toStdString();
    }

    TestMdiHost host;
    QStringList nuevas, modificadas;
    QList<ScreenBase*> duenos;
};

// Every answer of the database check: what the user sees and what the caller
// is told.
TEST_F(Cuentas, TheAccountCheckExplainsEveryRefusal) {
    dm.ejecutar(
        QStringLiteral("insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                       "cuen_tipo) values ('11100501', 'BANCO AUXILIAR', 'N', 'N', 'N', 'N')"));
    struct Caso {
        const char* codigo;
        Tfdmcnt::Resultado resultado;
        bool respuesta;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"110505", Tfdmcnt::Valida, true, ""},
        {"1105", Tfdmcnt::NivelInferior, false, "La cuenta es de nivel inferior al mínimo afectable."},
        {"11050", Tfdmcnt::Incompleta, false, "El código de cuenta está incompleto o demasiado largo."},
        {"11'05", Tfdmcnt::Incompleta, false, "El código de cuenta está incompleto o demasiado largo."},
        {"111005", Tfdmcnt::TieneAuxiliares, false, "La cuenta indicada tiene auxiliares definidos."},
        {"110599", Tfdmcnt::NoExiste, false, ""},
    };
    for (const Caso& c : casos) {
        dialogs.informations.clear();
        // the data module only answers; the screen's check explains
        EXPECT_EQ(cnt.valide_cuenta(QString::fromUtf8(c.codigo)), c.resultado) << c.codigo;
        EXPECT_TRUE(dialogs.informations.isEmpty() && dialogs.questions.isEmpty()) << c.codigo;
        if (c.resultado == Tfdmcnt::NoExiste)
            continue; // offered for creation: the next test
        EXPECT_EQ(Tfcuentas::acepta_cuenta(session(), QString::fromUtf8(c.codigo)), c.respuesta) << c.codigo;
        EXPECT_EQ(dialogs.informations.join(QLatin1Char('|')), QString::fromUtf8(c.mensaje)) << c.codigo;
        EXPECT_TRUE(dialogs.questions.isEmpty()) << c.codigo;
    }
    EXPECT_TRUE(nuevas.isEmpty());
}

// A missing account is offered for creation: yes opens the new-account screen
// with the code and answers yes before the account exists; no answers no.
TEST_F(Cuentas, AMissingAccountIsOfferedForCreation) {
    dialogs.answers = {false, true};
    EXPECT_FALSE(Tfcuentas::acepta_cuenta(session(), QStringLiteral("110599")));
    EXPECT_TRUE(nuevas.isEmpty());
    EXPECT_TRUE(Tfcuentas::acepta_cuenta(session(), QStringLiteral("110599")));
    EXPECT_EQ(dialogs.questions,
              QStringList(2, QStringLiteral("La cuenta especificada no existe. Desea Crearla?")));
    EXPECT_EQ(nuevas, QStringList{QStringLiteral("110599")});
    EXPECT_EQ(duenos, QList<ScreenBase*>{nullptr});
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas where cuen_cod = '110599'")), 0);
}

// Until the account screens exist in the program, nothing offers them: the
// check says the account is missing, and new and modify are disabled.
TEST_F(Cuentas, WithoutTheAccountScreensNothingOffersThem) {
    pantallas::olvidar_todas();
    pantallas::registrar(QStringLiteral("Fcuentas"),
                         [](Origen owner) { (new Tfcuentas(owner))->showAsChild(); });
    EXPECT_FALSE(Tfcuentas::acepta_cuenta(session(), QStringLiteral("110599")));
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(dialogs.informations, QStringList{QStringLiteral("La cuenta especificada no existe.")});
    Tfcuentas* lista = mantenimiento();
    ASSERT_NE(lista, nullptr);
    EXPECT_FALSE(lista->SBNuevo->isEnabled());
    EXPECT_FALSE(lista->SBModificar->isEnabled());
    QTest::keyClick(lista->DBGrid1, Qt::Key_F5);
    QTest::keyClick(lista->DBGrid1, Qt::Key_F4);
    EXPECT_TRUE(nuevas.isEmpty());
    EXPECT_TRUE(modificadas.isEmpty());
}

// The picker opens on the first code beginning with the text searched,
// returns the current code on Enter or a double click and nothing on Esc.
TEST_F(Cuentas, ThePickerReturnsTheCodeOnEnterOrDoubleClickAndNothingOnEsc) {
    QString posicion;
    bool elegida = false;
    EXPECT_EQ(elegir(
                  QStringLiteral("1305"), [](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); },
                  &elegida, &posicion),
              QStringLiteral("1305")); // the group comes before its sub-accounts
    EXPECT_TRUE(elegida);
    EXPECT_EQ(elegir(
                  QStringLiteral("13050"), [](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); },
                  &elegida, &posicion),
              QStringLiteral("130505"));
    EXPECT_EQ(posicion, QStringLiteral("130505"));

    EXPECT_EQ(elegir(QStringLiteral("2365"),
                     [](Tfcuentas& l) {
                         ASSERT_TRUE(l.CCuentas->locate({QStringLiteral("CUEN_COD")},
                                                        {Value(QStringLiteral("236515"))}));
                         const QModelIndex i = l.DBGrid1->gridModel()->index(l.CCuentas->recNo(), 0);
                         l.DBGrid1->scrollTo(i);
                         // as the window system delivers it: press, release, double click
                         const QPoint p = l.DBGrid1->visualRect(i).center();
                         QTest::mouseClick(l.DBGrid1->viewport(), Qt::LeftButton, {}, p);
                         QTest::mouseDClick(l.DBGrid1->viewport(), Qt::LeftButton, {}, p);
                     }),
              QStringLiteral("236515"));

    EXPECT_EQ(elegir(
                  QStringLiteral("1105"), [](Tfcuentas& l) { QTest::keyClick(l.DBGrid1, Qt::Key_Escape); },
                  &elegida),
              QStringLiteral("sin tocar"));
    EXPECT_FALSE(elegida);
}

// In the picker only selection works: the maintenance buttons are hidden and
// their keys do nothing; Enter in the search box picks instead of searching.
TEST_F(Cuentas, ThePickerOnlySelects) {
    QStringList visibles;
    EXPECT_EQ(elegir(QStringLiteral("51953"),
                     [&](Tfcuentas& l) {
                         for (QPushButton* b : {l.SBNuevo, l.SBBorrar, l.SBModificar, l.SBSelec, l.SBSalir})
                             if (b->isVisible())
                                 visibles << b->text();
                         for (int k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
                             QTest::keyClick(l.DBGrid1, Qt::Key(k));
                         l.EBuscar->setFocus();
                         QTest::keyClicks(l.EBuscar, QStringLiteral("CAJA"));
                         QTest::keyClick(l.EBuscar, Qt::Key_Return);
                     }),
              QStringLiteral("519530"));
    EXPECT_EQ(visibles, (QStringList{QStringLiteral("Enter:Selecciona"), QStringLiteral("Esc: Salir")}));
    EXPECT_TRUE(nuevas.isEmpty());
    EXPECT_TRUE(modificadas.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(dialogs.informations.isEmpty());
}

// The search statement: code from a value on, name at any position, and the
// text always a parameter.
TEST_F(Cuentas, SearchesByCodeOrNameWithTheTextAsAParameter) {
    EXPECT_EQ(Tfdmcnt::sentencia_cuentas(Tfdmcnt::Codigo, true, false),
              QStringLiteral("select * from cuentas where cuen_cod >= :TEXTO order by cuen_cod"));
    EXPECT_EQ(Tfdmcnt::sentencia_cuentas(Tfdmcnt::Nombre, true, true),
              QStringLiteral("select * from cuentas where cuen_nom like :TEXTO order by cuen_nom"));
    EXPECT_EQ(Tfdmcnt::texto_busqueda(QStringLiteral("D'ora"), true), QStringLiteral("%D'ora%"));
    EXPECT_EQ(Tfdmcnt::sentencia_cuentas(Tfdmcnt::Nombre, false, true),
              QStringLiteral("select * from cuentas order by cuen_nom"));

    Tfcuentas* lista = mantenimiento();
    ASSERT_TRUE(lista);
    auto codigos = [&] {
        QStringList out;
        const int col = lista->CCuentas->fieldIndex(QStringLiteral("CUEN_COD"));
        for (int r = 0; r < lista->CCuentas->recordCount(); ++r)
            out << lista->CCuentas->valueAt(r, col).toString();
        return out;
    };
    lista->RGBuscar->button(Tfcuentas::Codigo)->setChecked(true);
    lista->EBuscar->setText(QStringLiteral("5"));
    QTest::mouseClick(lista->SBBuscar, Qt::LeftButton);
    EXPECT_EQ(codigos().first(), QStringLiteral("5"));
    EXPECT_FALSE(codigos().contains(QStringLiteral("416520")));

    lista->RGBuscar->button(Tfcuentas::Nombre)->setChecked(true);
    lista->CkPosicion->setChecked(true);
    lista->EBuscar->setText(QStringLiteral("O'Neil"));
    QTest::mouseClick(lista->SBBuscar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lista->CCuentas->active());
    EXPECT_TRUE(codigos().isEmpty());
}

// Delete refuses an account with movements and names it; otherwise it asks
// first and deletes only on yes.
TEST_F(Cuentas, DeleteIsRefusedForAnAccountWithMovements) {
    dm.ejecutar(QStringLiteral(
        "insert into comprobante_detalle (tido_cod, pref_pre, code_numero, code_item, cuen_cod, "
        "code_debito) values (99, '0000', 7, 1, '130505', 1000)"));
    Tfcuentas* lista = mantenimiento();
    ASSERT_TRUE(lista);
    show(lista);
    mover_a(*lista, QStringLiteral("130505"));
    QTest::keyClick(lista->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(
        dialogs.informations,
        QStringList{QStringLiteral("La cuenta '130505' ya tiene movimientos y no puede ser eliminada.")});
    EXPECT_TRUE(dialogs.questions.isEmpty());

    dialogs.answers = {false, true};
    mover_a(*lista, QStringLiteral("220505"));
    QTest::keyClick(lista->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas where cuen_cod = '220505'")), 1);
    mover_a(*lista, QStringLiteral("220505"));
    QTest::keyClick(lista->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(dialogs.questions,
              QStringList(2, QStringLiteral("Desea borrar definitivamente la cuenta 220505 ?")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas where cuen_cod = '220505'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas where cuen_cod = '130505'")), 1);
    EXPECT_FALSE(lista->CCuentas->locate({QStringLiteral("CUEN_COD")}, {Value(QStringLiteral("220505"))}));
}

// The maintenance window: cascaded placement, F4 opens the
// modify screen on the current account, F5 the new-account screen, both owned
// by the list; activation re-reads the rows staying on the account.
TEST_F(Cuentas, MaintenanceOpensNewAndModifyAndRefreshesOnActivation) {
    Tfcuentas* lista = mantenimiento();
    ASSERT_TRUE(lista);
    EXPECT_FALSE(lista->es_selector());
    show(lista);
    Tfcuentas* otra = mantenimiento();
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->subWindow()->pos() - lista->subWindow()->pos(), QPoint(6, 8));
    EXPECT_EQ(lista->subWindow()->size() - otra->subWindow()->size(), QSize(6, 8));
    otra->closeScreen();
    settle();
    show(lista);
    mover_a(*lista, QStringLiteral("236515"));
    QTest::keyClick(lista->DBGrid1, Qt::Key_F4);
    EXPECT_EQ(modificadas, QStringList{QStringLiteral("236515")});
    QTest::keyClick(lista->DBGrid1, Qt::Key_F5);
    EXPECT_EQ(duenos, QList<ScreenBase*>{lista});

    // the find dialog: the next account showing the text, round to the first
    dialogs.textAnswers = {QStringLiteral("proveedores"), QStringLiteral("PROVEEDORES"),
                           QStringLiteral("NO HAY")};
    for (const char* codigo : {"22", "220505", "220505"}) {
        QTest::keyClick(lista->DBGrid1, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(lista->CCuentas->text(QStringLiteral("CUEN_COD")), QString::fromLatin1(codigo));
    }
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(lista->CCuentas->text(QStringLiteral("CUEN_COD")), QStringLiteral("220505"));
    dialogs.textAnswers = {QStringLiteral("proveedores")};
    QTest::keyClick(lista->DBGrid1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(lista->CCuentas->text(QStringLiteral("CUEN_COD")), QStringLiteral("22"));

    dm.ejecutar(
        QStringLiteral("insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                       "cuen_tipo) values ('236599', 'OTRA', 'N', 'N', 'N', 'N')"));
    mover_a(*lista, QStringLiteral("236515"));
    lista->releer();
    EXPECT_EQ(lista->CCuentas->text(QStringLiteral("CUEN_COD")), QStringLiteral("236515"));
    EXPECT_TRUE(lista->CCuentas->locate({QStringLiteral("CUEN_COD")}, {Value(QStringLiteral("236599"))}));
}

} // namespace
