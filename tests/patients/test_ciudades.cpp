// The cities and countries screens on real widgets against a real company
// database: every row listed, rows without code dropped, one batch on F2,
// nothing on Esc, refusals reported with the window left open.
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "patients/ciudades.h"
#include "patients/dmter.h"
#include "patients/paises.h"
#include "patients/registro_busqueda.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"
#include "ui/GridServices.h"
#include "ui/Pantallas.h"
#include "ui/RecordNavigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture for the code table screens: each test runs as ADMIN, with the patient search screens
// registered and an entry screen already shown, so every screen opened here has that screen as
// owner.
class CodeTables : public CompanyTest {
protected:
    QString firstUser() const override { return QStringLiteral("ADMIN"); }
    void SetUp() override {
        CompanyTest::SetUp();
        // Registers the openers that pantallas::abrir looks up by name; without it, opening
        // "Fciudades" or "Fpaises" finds nothing.
        registrar_busqueda_pacientes();
        // the entry screen that opens them
        ficha = new ScreenBase(session());
        // Shown in the host's MDI area, so the code screens it opens land there too, where abrir
        // looks for them among the subwindows.
        ficha->showAsChild();
    }
    void TearDown() override {
        // Closes every window before CompanyTest tears down the company, so no screen is still
        // open on it.
        host.closeAll();
        CompanyTest::TearDown();
    }
    // Opens a screen by its registered name with ficha as origin and lets events run so its
    // subwindow exists. It then returns the first subwindow holding a T, or nullptr, which the
    // callers assert against.
    template <typename T> T* abrir(const QString& name) {
        EXPECT_TRUE(pantallas::abrir(name, ficha));
        QApplication::processEvents();
        for (QMdiSubWindow* w : host.mdiArea()->subWindowList())
            if (auto* s = qobject_cast<T*>(w->widget()))
                return s;
        return nullptr;
    }
    // Types into a cell as the user does: the editor opens, Enter takes the text.
    static void teclear(DataGrid* g, int row, const QString& field, const QString& text) {
        const QModelIndex i = g->gridModel()->index(row, g->columnOf(field));
        g->setFocus();
        g->setCurrentIndex(i);
        // Focus and current index are set first, so the editor opens on this cell.
        g->edit(i);
        // The open editor is found as the QLineEdit under the viewport; a null here means the cell
        // opened no editor.
        auto* editor = g->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the typed text replace the cell's old value instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the editor hands its text over and closes
        // Destroys the closed editor now, so the next teclear's findChild cannot pick up the stale
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Ticks or unticks a check column straight through the model's check state, with no editor
    // involved.
    static void marcar(DataGrid* g, int row, const QString& field, bool on) {
        g->gridModel()->setData(g->gridModel()->index(row, g->columnOf(field)),
                                on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // The whole cities table as one text, ordered by code, with a null name shown empty and a null
    // flag as '-'. A code 99999 with neither gives "99999=/-". Tests compare it before and after
    // to show nothing was stored.
    QString ciudades() {
        const Value v = dm.valor(QStringLiteral(
            "select list(ciud_cod || '=' || coalesce(ciud_nom, '') || '/' || "
            "coalesce(ciud_activa, '-'), ';') from (select * from ciudades order by ciud_cod)"));
        return v.toString();
    }

    // The MDI host has a fixed size, and its client size sets where the screens are centred.
    TestMdiHost host{QSize(1000, 760)};
    ScreenBase* ficha = nullptr;
};
} // namespace

TEST_F(CodeTables, CitiesListEveryCityAndOpenAsTheEntryScreensChild) {
    auto* s = abrir<Tfciudades>(QStringLiteral("Fciudades"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Ciudades"));
    EXPECT_EQ(s->owner(), ficha);
    EXPECT_EQ(s->subWindow()->size(), QSize(372, 265));
    // The screen is centred after taking 125 by 120 from the client area, rounding up. A client
    // width of 1000 gives ceil((1000 - 372 - 125) / 2) = ceil(251.5) = 252.
    const QSize c = host.clientSize();
    EXPECT_EQ(s->subWindow()->pos(), QPoint(int(std::ceil((c.width() - 372 - 125) / 2.0)),
                                            int(std::ceil((c.height() - 265 - 120) / 2.0))));
    // inactive ones too, ordered by name
    EXPECT_EQ(s->filas->recordCount(), count(QStringLiteral("select count(*) from ciudades")));
    // The demo data has inactive cities, so the equal count above shows they are listed too.
    EXPECT_GT(count(QStringLiteral("select count(*) from ciudades where ciud_activa = 'N'")), 0);
    QStringList titles;
    for (int col = 0; col < s->DBGrid1->gridModel()->columnCount(); ++col)
        titles << s->DBGrid1->gridModel()->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Código", "Nombre", "Activa"}));
    EXPECT_EQ(s->servicios->settings().exportFileName, QStringLiteral("Ciudades"));
    EXPECT_EQ(s->servicios->settings().printTitle, QStringLiteral("Ciudades"));
    EXPECT_TRUE(s->servicios->settings().filterSwitch.isEmpty());
    EXPECT_EQ(s->SBGrabar->text(), QStringLiteral("F2: Grabar"));
    EXPECT_EQ(s->SBCancelar->text(), QStringLiteral("Esc: Cancelar"));
    // closing the entry screen closes it
    QPointer<Tfciudades> guard(s);
    // Closing the owner takes the cities screen with it; deletion is deferred, so posted deletes
    // are flushed before the guard is checked.
    ficha->closeScreen();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(CodeTables, ACityWithoutCodeIsDroppedSilently) {
    auto* s = abrir<Tfciudades>(QStringLiteral("Fciudades"));
    const QString before = ciudades();
    const int rows = s->filas->recordCount();
    // Insert appends the new row at the end, at index rows, which teclear then fills.
    s->navegador->insert->click();
    ASSERT_EQ(s->filas->recordCount(), rows + 1);
    teclear(s->DBGrid1, rows, QStringLiteral("CIUD_NOM"), QStringLiteral("SIN CODIGO"));
    // moving to another row drops it
    s->DBGrid1->setCurrentIndex(s->DBGrid1->gridModel()->index(0, 1));
    QApplication::processEvents();
    EXPECT_EQ(s->filas->recordCount(), rows);
    EXPECT_EQ(s->filas->changeCount(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // and F2 saves nothing, closing the window
    QPointer<Tfciudades> guard(s);
    // With no change pending, F2 closes the window and the snapshot shows the table unchanged.
    QTest::keyClick(s->DBGrid1, Qt::Key_F2);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(ciudades(), before);
}

TEST_F(CodeTables, ANewCityLeftUntickedIsStoredInactive) {
    auto* s = abrir<Tfciudades>(QStringLiteral("Fciudades"));
    const int rows = s->filas->recordCount();
    s->navegador->insert->click();
    // Both new rows get a code and a name, but only the second is ticked, so the first is stored
    // with ciud_activa null, not 'N'.
    teclear(s->DBGrid1, rows, QStringLiteral("CIUD_COD"), QStringLiteral("99999"));
    teclear(s->DBGrid1, rows, QStringLiteral("CIUD_NOM"), QStringLiteral("VILLA NUEVA"));
    s->navegador->insert->click();
    teclear(s->DBGrid1, rows + 1, QStringLiteral("CIUD_COD"), QStringLiteral("99998"));
    teclear(s->DBGrid1, rows + 1, QStringLiteral("CIUD_NOM"), QStringLiteral("VILLA ACTIVA"));
    marcar(s->DBGrid1, rows + 1, QStringLiteral("CIUD_ACTIVA"), true);
    // an existing city made inactive
    ASSERT_TRUE(s->filas->locate({QStringLiteral("CIUD_COD")}, {Value(QStringLiteral("05001"))}));
    marcar(s->DBGrid1, s->filas->recNo(), QStringLiteral("CIUD_ACTIVA"), false);
    QPointer<Tfciudades> guard(s);
    // One save sends the two inserts and the edit together and closes the screen on success.
    EXPECT_TRUE(s->SBGrabarClick());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from ciudades where ciud_cod = '99999' and ciud_nom = 'VILLA NUEVA' "
                  "and ciud_activa is null")),
              1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from ciudades where ciud_cod = '99998' and ciud_activa = 'S'")),
        1);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from ciudades where ciud_cod = '05001' and ciud_activa = 'N'")),
        1);
    // the cities the third party screens offer: the active ones, as their
    // pickers read the same rows and keep those marked "S"
    ClientDataSet ofrecidas(QStringLiteral("CCiudades"));
    Provider p(QStringLiteral("PCiudades"), ter.TCiudades);
    ofrecidas.setProvider(&p);
    // Keeps only rows whose CIUD_ACTIVA is exactly "S", so a null flag and 'N' are both left out.
    ofrecidas.setFilter([](const ClientDataSet& d, int row) {
        return d.rowValue(row, d.fieldIndex(QStringLiteral("CIUD_ACTIVA"))).toString() == QLatin1String("S");
    });
    ofrecidas.open();
    ofrecidas.fetchAll();
    QStringList codigos;
    for (int r = 0; r < ofrecidas.recordCount(); ++r)
        codigos
            << ofrecidas.valueAt(r, ofrecidas.fieldIndex(QStringLiteral("CIUD_COD"))).toString().trimmed();
    EXPECT_TRUE(codigos.contains(QStringLiteral("99998")));
    EXPECT_FALSE(codigos.contains(QStringLiteral("99999")));
    EXPECT_FALSE(codigos.contains(QStringLiteral("05001")));
}

TEST_F(CodeTables, EscAfterSeveralEditsLeavesTheTableUnchanged) {
    auto* s = abrir<Tfciudades>(QStringLiteral("Fciudades"));
    const QString before = ciudades();
    // Three kinds of pending change follow: row 0 renamed, row 1 deleted and a new row with code
    // 88888. changeCount confirms something is waiting.
    teclear(s->DBGrid1, 0, QStringLiteral("CIUD_NOM"), QStringLiteral("CAMBIADA"));
    s->DBGrid1->setCurrentIndex(s->DBGrid1->gridModel()->index(1, 1));
    s->navegador->remove->click();
    s->navegador->insert->click();
    teclear(s->DBGrid1, s->filas->recordCount() - 1, QStringLiteral("CIUD_COD"), QStringLiteral("88888"));
    EXPECT_GT(s->filas->changeCount(), 0);
    QPointer<Tfciudades> guard(s);
    // Esc discards every pending change and closes; the snapshot shows none reached the table.
    QTest::keyClick(s->DBGrid1, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(ciudades(), before);
}

TEST_F(CodeTables, ADuplicateCodeIsRefusedAndTheWindowStaysOpen) {
    auto* s = abrir<Tfciudades>(QStringLiteral("Fciudades"));
    const QString before = ciudades();
    const int rows = s->filas->recordCount();
    s->navegador->insert->click();
    // 11001 is already a city code, so the save fails on the duplicate with the table's own
    // message.
    teclear(s->DBGrid1, rows, QStringLiteral("CIUD_COD"), QStringLiteral("11001"));
    teclear(s->DBGrid1, rows, QStringLiteral("CIUD_NOM"), QStringLiteral("OTRA BOGOTA"));
    EXPECT_FALSE(s->SBGrabarClick());
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Ya existe el registro en la tabla Ciudades")});
    EXPECT_TRUE(s->isVisible());
    // The refused insert stays as the one pending change, still editable, until the user cancels.
    EXPECT_EQ(s->filas->changeCount(), 1); // still pending
    EXPECT_EQ(ciudades(), before);
    // Esc discards it
    QPointer<Tfciudades> guard(s);
    // Cancelling drops the pending insert and closes the window, leaving the table as before.
    s->SBCancelarClick();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(ciudades(), before);
}

TEST_F(CodeTables, CountriesNeedCodeAndName) {
    auto* s = abrir<Tfpaises>(QStringLiteral("Fpaises"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Paises"));
    EXPECT_EQ(s->filas->recordCount(), count(QStringLiteral("select count(*) from paises")));
    QStringList titles;
    for (int col = 0; col < s->DBGrid1->gridModel()->columnCount(); ++col)
        titles << s->DBGrid1->gridModel()->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Cód.", "Nombre"}));
    EXPECT_EQ(s->servicios->settings().exportFileName, QStringLiteral("Paises"));
    EXPECT_EQ(s->servicios->settings().printTitle, QStringLiteral("Ciudades"));
    // a code without a name: refused by the required-field check
    const int rows = s->filas->recordCount();
    s->navegador->insert->click();
    teclear(s->DBGrid1, rows, QStringLiteral("PAIS_ID"), QStringLiteral("999"));
    EXPECT_FALSE(s->SBGrabarClick());
    ASSERT_EQ(dialogs.errors.size(), 1);
    // Only the start and end of the message are checked; the field list between them is not
    // pinned.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Los campos ")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].endsWith(QStringLiteral(" son obligatorios.")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(s->isVisible());
    // named, it is stored
    teclear(s->DBGrid1, rows, QStringLiteral("PAIS_NOM"), QStringLiteral("ATLANTIDA"));
    QPointer<Tfpaises> guard(s);
    EXPECT_TRUE(s->SBGrabarClick());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from paises where pais_id = '999' and pais_nom = 'ATLANTIDA'")),
        1);
}

// A code table is only its definition, given where its screen is registered:
// the screen reads and writes its table through a query of its own.
TEST_F(CodeTables, ATableGivenOnlyByItsDefinitionIsEditedWhole) {
    // Registers an opener at test time. Its whole screen is a TfTablaCodigos built from a
    // Definicion: name, titles, key field SUCU_ID, two text columns and default grid settings.
    pantallas::registrar(QStringLiteral("Fsucursales"), [](Origen owner) {
        TfTablaCodigos::Definicion d{
            QStringLiteral("Fsucursales"),
            QStringLiteral("Sucursales"),
            QStringLiteral("Sucursales"),
            QStringLiteral("SUCU_ID"),
            {GridColumn::text(QStringLiteral("SUCU_ID"), QStringLiteral("Código"), 60),
             GridColumn::text(QStringLiteral("SUCU_NOMBRE"), QStringLiteral("Nombre"), 240)},
            GridSettings()};
        // New rows go at the end, matching the index rows that teclear fills after insert.
        d.filaNuevaAlFinal = true;
        d.tabla = QStringLiteral("SUCURSALES");
        (new TfTablaCodigos(d, owner))->showAsChild();
    });
    auto* s = abrir<TfTablaCodigos>(QStringLiteral("Fsucursales"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->filas->recordCount(), count(QStringLiteral("select count(*) from sucursales")));
    const int rows = s->filas->recordCount();
    s->navegador->insert->click();
    teclear(s->DBGrid1, rows, QStringLiteral("SUCU_ID"), QStringLiteral("77"));
    teclear(s->DBGrid1, rows, QStringLiteral("SUCU_NOMBRE"), QStringLiteral("D'ORA NORTE"));
    // F2 saves through the screen's own query on SUCURSALES, and the error list stays empty.
    QTest::keyClick(s->DBGrid1, Qt::Key_F2);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // The name comes back with its apostrophe intact, and the id is matched as the number 77.
    EXPECT_EQ(dm.valor(QStringLiteral("select sucu_nombre from sucursales where sucu_id = 77")).toString(),
              QStringLiteral("D'ORA NORTE"));
}
