// The inventory articles on real widgets against a real company database:
// the list's searches and keys, the new and modify screens, and the way the
// account screens reach them.
#include "data/ClientDataSet.h"
#include "masters/articulo.h"
#include "masters/articulos.h"
#include "masters/nvacuenta.h"
#include "masters/registro_cuentas.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"
#include "ui/GridTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace {

class Articulos : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        registrar_cuentas();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    template <class S> S* abrir(const char* nombre, ScreenBase* dueno = nullptr) {
        pantallas::abrir(QString::fromLatin1(nombre), dueno ? Origen(dueno) : Origen(session()));
        auto* s = qobject_cast<S*>(host.activeScreen());
        EXPECT_NE(s, nullptr) << nombre;
        return s;
    }
    static QStringList columna(ClientDataSet* ds, const char* campo) {
        QStringList out;
        const int c = ds->fieldIndex(QString::fromLatin1(campo));
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, c).toString();
        return out;
    }
    TestMdiHost host;
};

// Code searches list the codes equal to or after the text in code order;
// description searches with the box checked find the text anywhere, in
// description order; quotes are plain text. Enter in the search edit
// selects the current article and closes the list.
TEST_F(Articulos, SearchesByCodeFromTheTextAndByDescriptionAnywhere) {
    auto* l = abrir<Tfarticulos>("Farticulos");
    ASSERT_TRUE(l);
    struct Caso {
        Tfarticulos::Columna columna;
        const char* texto;
        bool cualquiera;
        const char* campo;
        QStringList esperado;
    };
    const Caso casos[] = {
        {Tfarticulos::Codigo,
         "ROT",
         false,
         "ARTI_COD",
         {QStringLiteral("ROT-2X1"), QStringLiteral("TUB-AZUL"), QStringLiteral("TUB-LILA"),
          QStringLiteral("TUB-ROJO")}},
        {Tfarticulos::Descripcion,
         "TAPA",
         true,
         "ARTI_DES",
         {QStringLiteral("TUBO TAPA AZUL 2.7 ML (CITRATO)"), QStringLiteral("TUBO TAPA LILA 4 ML (EDTA)"),
          QStringLiteral("TUBO TAPA ROJA 6 ML (SUERO)")}},
        {Tfarticulos::Descripcion, "D'ORO", true, "ARTI_DES", {}},
        {Tfarticulos::Codigo,
         "",
         false,
         "ARTI_COD",
         {QStringLiteral("AGU-21G"), QStringLiteral("FRA-ORINA"), QStringLiteral("ROT-2X1"),
          QStringLiteral("TUB-AZUL"), QStringLiteral("TUB-LILA"), QStringLiteral("TUB-ROJO")}},
    };
    for (const Caso& c : casos) {
        l->RGBuscar->button(c.columna)->setChecked(true);
        l->CkOrden->setChecked(c.cualquiera);
        l->EBuscar->setText(QString::fromUtf8(c.texto));
        QTest::mouseClick(l->SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(columna(l->CArticulos, c.campo), c.esperado) << c.texto;
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    QTest::keyClick(l->DBGridEh1, Qt::Key_F8); // "Saldos" does nothing
    EXPECT_EQ(host.childCount(), 1);
    l->CArticulos->moveTo(1);
    l->EBuscar->setFocus();
    QStringList elegidos;
    QObject::connect(l, &Tfarticulos::articulo_elegido, [&](const QString& c) { elegidos << c; });
    QTest::keyClicks(l->EBuscar, QStringLiteral("TUB"));
    QTest::keyClick(l->EBuscar, Qt::Key_Return);
    settle();
    EXPECT_EQ(elegidos, QStringList{QStringLiteral("FRA-ORINA")});
    EXPECT_EQ(host.childCount(), 0);
}

// The list selects whole rows: the current row is the selection, and rows
// marked with Shift are marked in every column, as copying takes them.
TEST_F(Articulos, TheListSelectsWholeRows) {
    auto* l = abrir<Tfarticulos>("Farticulos");
    ASSERT_TRUE(l);
    DataGrid* g = l->DBGridEh1;
    const QModelIndex celda = g->gridModel()->index(1, g->columnOf(QStringLiteral("ARTI_DES")));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(celda).center());
    EXPECT_EQ(l->CArticulos->recNo(), 1);
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    const GridTable marcadas = g->selectionTable(false);
    EXPECT_EQ(marcadas.rowCount(), 2);
    EXPECT_EQ(marcadas.columnCount(), 3);
    EXPECT_EQ(marcadas.text(0, 0), columna(l->CArticulos, "ARTI_COD").value(1));
}

// A new article needs only code and description; Esc clears instead of
// closing; a code the database refuses keeps the window and what was typed.
TEST_F(Articulos, NewArticlesTakeTheDefaultsAndARefusedOneIsKept) {
    auto* l = abrir<Tfarticulos>("Farticulos");
    ASSERT_TRUE(l);
    QTest::keyClick(l->DBGridEh1, Qt::Key_F5);
    auto* n = qobject_cast<Tfnvoarticulo*>(host.activeScreen());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->owner(), l);
    EXPECT_EQ(n->DBEditUnidad->text(), QStringLiteral("UNIDAD"));
    typeInto(n->DBEditCod, QStringLiteral("GUA-L"));
    QTest::keyClick(n->DBEditCod, Qt::Key_Escape);
    EXPECT_TRUE(n->DBEditCod->text().isEmpty());
    EXPECT_TRUE(n->isVisible());

    typeInto(n->DBEditCod, QStringLiteral("TUB-ROJO"));
    typeInto(n->DBEditDes, QStringLiteral("REPETIDO"));
    QTest::keyClick(n->DBEditDes, Qt::Key_F2);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->DBEditDes->text(), QStringLiteral("REPETIDO"));
    typeInto(n->DBEditCod, QStringLiteral("GUA-L"));
    typeInto(n->DBEditDes, QStringLiteral("GUANTES DE NITRILO TALLA L"));
    QPointer<Tfnvoarticulo> ventana(n);
    QTest::keyClick(n->DBEditDes, Qt::Key_F2);
    settle();
    EXPECT_FALSE(ventana);
    EXPECT_EQ(
        rows(QStringLiteral("select arti_des, arti_unidad, arti_desvar, arti_tipo, arti_exist, arti_usuario, "
                            "taiv_cod from articulo where arti_cod = 'GUA-L'")),
        QStringList{QStringLiteral("GUANTES DE NITRILO TALLA L|UNIDAD|S|A|B|RECEPCION|0")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from articulo where arti_des = 'REPETIDO'")), 0);
}

// Modifying records the user at once; Esc drops the change and stays; delete
// asks first; closing the list closes the screens it opened, unsaved.
TEST_F(Articulos, ModifyRecordsTheUserDeleteAsksAndClosingTheListClosesItsScreens) {
    dm.ejecutar(QStringLiteral("update articulo set arti_usuario = 'ADMIN'"));
    auto* l = abrir<Tfarticulos>("Farticulos");
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->CArticulos->locate({QStringLiteral("ARTI_COD")}, {Value(QStringLiteral("TUB-ROJO"))}));
    QTest::keyClick(l->DBGridEh1, Qt::Key_F4);
    auto* m = qobject_cast<Tfedtarticulo*>(host.activeScreen());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->CArticulo->text(QStringLiteral("ARTI_USUARIO")), QStringLiteral("RECEPCION"));
    typeInto(m->DBEditDes, QStringLiteral("SIN GRABAR"));
    QTest::keyClick(m->DBEditDes, Qt::Key_Escape);
    EXPECT_EQ(m->DBEditDes->text(), QStringLiteral("TUBO TAPA ROJA 6 ML (SUERO)"));
    typeInto(m->DBEditDes, QStringLiteral("TUBO ROJO 6 ML"));
    QTest::keyClick(m->DBEditDes, Qt::Key_F2);
    settle();
    EXPECT_EQ(rows(QStringLiteral("select arti_des, arti_usuario from articulo where arti_cod = 'TUB-ROJO'")),
              QStringList{QStringLiteral("TUBO ROJO 6 ML|RECEPCION")});

    host.mdiArea()->setActiveSubWindow(l->subWindow());
    dialogs.answers = {false, true};
    ASSERT_TRUE(l->CArticulos->locate({QStringLiteral("ARTI_COD")}, {Value(QStringLiteral("AGU-21G"))}));
    QTest::keyClick(l->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from articulo where arti_cod = 'AGU-21G'")), 1);
    QTest::keyClick(l->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(dialogs.questions,
              QStringList(2, QStringLiteral("Desea borrar definitivamente el artículo AGU-21G ?")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from articulo where arti_cod = 'AGU-21G'")), 0);

    ASSERT_TRUE(l->CArticulos->locate({QStringLiteral("ARTI_COD")}, {Value(QStringLiteral("TUB-AZUL"))}));
    QTest::keyClick(l->DBGridEh1, Qt::Key_F4);
    auto* m2 = qobject_cast<Tfedtarticulo*>(host.activeScreen());
    ASSERT_TRUE(m2);
    typeInto(m2->DBEditDes, QStringLiteral("NO SE GUARDA"));
    l->closeScreen();
    settle();
    EXPECT_EQ(host.childCount(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from articulo where arti_des = 'NO SE GUARDA'")), 0);
}

// "Inventario" (F11) of an account screen opens the list, owned by it.
TEST_F(Articulos, TheAccountScreensOpenTheListWithF11) {
    session().es_administrador = true;
    auto* nueva = abrir<Tfnvacuenta>("Fnvacuenta");
    ASSERT_TRUE(nueva);
    EXPECT_TRUE(nueva->SBInventario->isEnabled());
    QTest::keyClick(nueva->DBEditCod, Qt::Key_F11);
    auto* l = qobject_cast<Tfarticulos*>(host.activeScreen());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->owner(), nueva);
}

} // namespace
