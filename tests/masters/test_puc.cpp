// The account catalogue on real widgets against a real company database,
// opened from the new-account screen: marked rows created with F11, a row
// picked and copied, the catalogue type and the searches.
#include "data/ClientDataSet.h"
#include "masters/nvacuenta.h"
#include "masters/puc.h"
#include "masters/registro_cuentas.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class Catalogo : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        session().es_administrador = true;
        registrar_cuentas();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        pantallas::abrir(QStringLiteral("Fnvacuenta"), session());
        nueva = qobject_cast<Tfnvacuenta*>(host.activeScreen());
        ASSERT_TRUE(nueva);
    }

    // Presses F5 in the new-account screen and runs `accion` on the
    // catalogue once it is up.
    void enCatalogo(const std::function<void(Tfpuc&)>& accion) {
        QTimer::singleShot(0, [&] {
            Tfpuc* puc = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                puc = qobject_cast<Tfpuc*>(QApplication::activeModalWidget());
                return puc && puc->isActiveWindow();
            }));
            if (!puc)
                return;
            accion(*puc);
            if (puc->isVisible())
                QTest::keyClick(puc->DBGridEh1, Qt::Key_Escape);
        });
        QTest::keyClick(nueva->DBEditCod, Qt::Key_F5);
    }
    static QStringList columna(Tfpuc& p, const char* campo) {
        QStringList out;
        const int col = p.CPuc->fieldIndex(QString::fromLatin1(campo));
        for (int r = 0; r < p.CPuc->recordCount(); ++r)
            out << p.CPuc->valueAt(r, col).toString();
        return out;
    }
    static QStringList codigos(Tfpuc& p) { return columna(p, "PUC_COD"); }
    // Ctrl+click on the row indicator, as the user marks rows.
    static void marcar(Tfpuc& p, const QString& codigo) {
        ASSERT_TRUE(p.CPuc->locate({QStringLiteral("PUC_COD")}, {Value(codigo)})) << codigo.toStdString();
        const int fila = p.CPuc->recNo();
        p.DBGridEh1->scrollTo(p.DBGridEh1->gridModel()->index(fila, 0));
        QHeaderView* h = p.DBGridEh1->verticalHeader();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, Qt::ControlModifier,
            QPoint(h->width() / 2, h->sectionViewportPosition(fila) + h->sectionSize(fila) / 2));
    }

    TestMdiHost host;
    Tfnvacuenta* nueva = nullptr;
};

// Three marked rows and F11 create three accounts (with the parents they
// lack) and return without copying anything; with none marked nothing is
// created.
TEST_F(Catalogo, ThreeMarkedRowsAndF11MakeThreeAccounts) {
    const qint64 antes = count(QStringLiteral("select count(*) from cuentas"));
    enCatalogo([](Tfpuc& p) { QTest::keyClick(p.DBGridEh1, Qt::Key_F11); });
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas")), antes);

    enCatalogo([](Tfpuc& p) {
        for (const char* c : {"110510", "111010", "112005"})
            marcar(p, QString::fromLatin1(c));
        QTest::keyClick(p.DBGridEh1, Qt::Key_F11);
    });
    EXPECT_EQ(
        rows(QStringLiteral("select cuen_cod from cuentas where cuen_cod in ('110510', '111010', '1120', "
                            "'112005') order by 1")),
        (QStringList{QStringLiteral("110510"), QStringLiteral("111010"), QStringLiteral("1120"),
                     QStringLiteral("112005")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from cuentas")), antes + 4);
    EXPECT_TRUE(nueva->DBEditCod->text().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// Enter picks the current row, from the search edit as well; the new account
// takes its code, name, flags and adjustment accounts (checked as if typed).
TEST_F(Catalogo, EnterPicksTheRowEvenFromTheSearchEditAndTheAccountCopiesIt) {
    dm.ejecutar(QStringLiteral("update puc set puc_ctaajus = '110505', puc_ctacorr = '1105', puc_ajdb = 'N' "
                               "where tipu_cod = 1 and puc_cod = '236525'"));
    enCatalogo([](Tfpuc& p) {
        EXPECT_TRUE(p.SBSelec->isVisible());
        p.RGBuscar->button(Tfpuc::Codigo)->setChecked(true);
        p.EBuscar->setFocus();
        QTest::keyClicks(p.EBuscar, QStringLiteral("236525"));
        QTest::mouseClick(p.sbBuscar, Qt::LeftButton);
        EXPECT_EQ(codigos(p).first(), QStringLiteral("236525"));
        QTest::keyClick(p.EBuscar, Qt::Key_Return);
    });
    EXPECT_EQ(nueva->DBEditCod->text(), QStringLiteral("236525"));
    EXPECT_EQ(nueva->DBEditNom->text(), QStringLiteral("SERVICIOS"));
    EXPECT_TRUE(nueva->DBCkTercero->isChecked());
    EXPECT_TRUE(nueva->DBCkRetencion->isChecked());
    EXPECT_TRUE(nueva->DBEditPorc->isEnabled());
    EXPECT_TRUE(nueva->CkAjustable->isChecked());
    EXPECT_EQ(nueva->DBEditAjuste->text(), QStringLiteral("110505"));
    // a correction account of a level that takes no movements is refused
    EXPECT_TRUE(nueva->DBEditCorreccion->text().isEmpty());
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("La cuenta es de nivel inferior al mínimo afectable.")});
    EXPECT_EQ(nueva->CCuentas->text(QStringLiteral("CUEN_AJUSDB")), QStringLiteral("N"));
}

// The searches: code from a value on, name at any position (quotes are plain
// text), an empty text lists the whole type; a title orders by its column,
// and the refresh keeps that order.
TEST_F(Catalogo, SearchesAndTitlesOrderTheRowsOfTheCompanysType) {
    struct Caso {
        Tfpuc::Columna columna;
        const char* texto;
        bool cualquiera;
        const char* primero;
    };
    const Caso casos[] = {
        {Tfpuc::Codigo, "2365", false, "2365"},
        {Tfpuc::Nombre, "EXTRANJERA", true, "110515"},
        {Tfpuc::Nombre, "D'ORO", true, nullptr},
        {Tfpuc::Codigo, "", false, "1"},
    };
    enCatalogo([&](Tfpuc& p) {
        EXPECT_EQ(p.tipo(), 1);
        for (const Caso& c : casos) {
            p.RGBuscar->button(c.columna)->setChecked(true);
            p.CkPosicion->setChecked(c.cualquiera);
            p.EBuscar->setText(QString::fromUtf8(c.texto));
            QTest::mouseClick(p.sbBuscar, Qt::LeftButton);
            const QStringList filas = codigos(p);
            EXPECT_EQ(filas.value(0), QString::fromLatin1(c.primero ? c.primero : "")) << c.texto;
        }
        EXPECT_EQ(codigos(p).size(), count(QStringLiteral("select count(*) from puc where tipu_cod = 1")));
        p.DBGridEh1->titleClick(p.DBGridEh1->columnOf(QStringLiteral("PUC_CTACORR")));
        EXPECT_TRUE(p.CPuc->commandText().endsWith(QStringLiteral("order by puc_ctacorr")));
        p.DBGridEh1->titleClick(p.DBGridEh1->columnOf(QStringLiteral("PUC_NOM")));
        EXPECT_EQ(p.CPuc->text(QStringLiteral("PUC_NOM")),
                  dm.valor(QStringLiteral("select min(puc_nom) from puc where tipu_cod = 1")).toString());

        // the refresh reads the rows the title ordered again, in its order, staying on the row;
        // a text typed but not searched changes nothing
        const QStringList nombres = columna(p, "PUC_NOM");
        p.CPuc->moveTo(5);
        const QString actual = p.CPuc->text(QStringLiteral("PUC_COD"));
        p.EBuscar->setText(QStringLiteral("2365"));
        QTest::mouseClick(p.SBRefrescar, Qt::LeftButton);
        EXPECT_EQ(columna(p, "PUC_NOM"), nombres);
        EXPECT_EQ(p.CPuc->text(QStringLiteral("PUC_COD")), actual);
    });
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    // the type follows the setting; without it, type 5
    const std::pair<const char*, int> tipos[] = {{"COMERCIAL", 1},  {"OFICIAL", 2}, {"COOPERATIVO", 3},
                                                 {"SERVICIOSP", 4}, {"OTRO", 5},    {"", 5}};
    for (const auto& [valor, tipo] : tipos)
        EXPECT_EQ(Tfpuc::tipo_puc(QString::fromLatin1(valor)), tipo) << valor;
    dm.ejecutar(QStringLiteral("delete from configuracion where conf_propiedad = 'TIPO DE PUC A UTILIZAR'"));
    dm.ejecutar(QStringLiteral("delete from puc where tipu_cod = 5 and puc_cod <> '1'"));
    dm.cargue_configuracion();
    enCatalogo([](Tfpuc& p) {
        EXPECT_EQ(p.tipo(), 5);
        EXPECT_EQ(codigos(p), QStringList{QStringLiteral("1")});
    });
}

} // namespace
