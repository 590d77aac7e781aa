// The patient search on real widgets against a real company database: both
// modes, the search statement, the keys, the hand-over and the delete with
// its access right.
#include "common/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/HandOver.h"
#include "data/dm.h"
#include "patients/ServicioBusquedaTerceros.h"
#include "patients/dmter.h"
#include "patients/registro_busqueda.h"
#include "patients/tercerostm.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridFilterSwitch.h"
#include "ui/GridModel.h"
#include "ui/Pantallas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

namespace {

// Every expected statement starts with this base text. The outer join keeps third parties that
// have no REGISTRO row, and their HICL_ID comes back null. TERC_NIT exists in both tables, so the
// select list qualifies it as T.TERC_NIT. Select positions are 0 TERC_NIT, 1 TERC_NOM, 2
// TERC_CONTACTO and 9 HICL_ID.
const QString kBase =
    QStringLiteral("select T.TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, "
                   "TERC_EMPL, TERC_ESTADO, "
                   "HICL_ID from terceros T left OUTER JOIN REGISTRO R ON (R.terc_nit = T.terc_nit)");

// The fixture runs on a company database and registers the patient search. It also registers
// recording handlers under the names of the new and modify screens, so tests can see what the
// search opens and which screen owns it.
class PatientSearch : public CompanyTest {
protected:
    void SetUp() override {
        // The base fixture runs first, so the session and database exist before the screens are
        // registered against them.
        CompanyTest::SetUp();
        registrar_busqueda_pacientes();
        // Each time the search asks for the new third party screen, this handler records the
        // owning screen. NewNeedsOptionTen reads these.
        pantallas::registrar(QStringLiteral("Fnvotercerotm"),
                             [this](Origen owner) { nuevos << owner.owner(); });
        // The modify handler keeps two parallel lists. One holds the identification passed as
        // data, and the other holds the owner, in the order of the calls.
        pantallas::registrar(QStringLiteral("Fmodtercerotm"),
                             [this](Origen owner, const pantallas::Datos& nit) {
                                 modificados << pantallas::dato<QString>(nit);
                                 duenos << owner.owner();
                             });
    }
    void TearDown() override {
        // The MDI windows are closed before the base fixture tears down, so no search screen is
        // still open when the session goes away.
        host.closeAll();
        CompanyTest::TearDown();
    }
    // Opens the search the way its openers do: the main window asks for
    // maintenance, the other screens open it by name alone.
    Tftercerostm* abrir(bool mantenimiento) {
        // An empty Datos is what selection mode means. Only the maintenance opener passes
        // ModoBusquedaTerceros::Mantenimiento.
        const pantallas::Datos modo =
            mantenimiento ? pantallas::Datos(ModoBusquedaTerceros::Mantenimiento) : pantallas::Datos();
        EXPECT_TRUE(pantallas::abrir(QStringLiteral("Ftercerostm"), session(), modo));
        // Processing events lets the opened screen become the active subwindow before it is looked
        // up.
        QApplication::processEvents();
        // This is null when there is no active subwindow or its widget is not a Tftercerostm.
        // EXPECT_NE only records that failure, so callers ASSERT on the result or fail later.
        auto* s = qobject_cast<Tftercerostm*>(
            host.mdiArea()->activeSubWindow() ? host.mdiArea()->activeSubWindow()->widget() : nullptr);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Reads one field from record 0 up to recordCount - 1 as strings. The result follows the data
    // set's order, which the ordering checks depend on.
    static QStringList column(ClientDataSet* ds, const QString& field) {
        QStringList out;
        const int f = ds->fieldIndex(field);
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, f).toString();
        return out;
    }
    // Drives the controls a user would: it checks the column's radio button, sets any position,
    // types the text and then calls the click handler directly. The Columna value doubles as the
    // button id in RGBuscar.
    void buscar(Tftercerostm* s, int columna, const QString& texto, bool cualquierPosicion = true) {
        s->RGBuscar->button(columna)->setChecked(true);
        s->CkDesorden->setChecked(cualquierPosicion);
        s->EBuscar->setText(texto);
        s->sbBuscarClick();
    }

    // The host size is fixed, and the placement check derives the expected window size from its
    // client size.
    TestMdiHost host{QSize(1100, 800)};
    // nuevos and duenos hold owners in call order, while modificados holds the identifications
    // handed to the modify screen.
    QList<ScreenBase*> nuevos, duenos;
    QStringList modificados;
};
} // namespace

// The statement with each bound value written in as the quoted literal it stands for.
QString enLinea(const SentenciaTerceros& s) {
    // Each parameter's cast is replaced by the quoted literal, so statements compare as plain
    // text. The varchar length is the value's length, with a minimum of 1. For example, "%garcia%"
    // has 8 characters, so its cast reads varchar(8). An empty value gives varchar(1). A cast
    // whose length differs from this is left untouched, and the comparison then fails.
    QString sql = s.sql;
    for (const auto& [nombre, valor] : s.parametros)
        sql.replace(QStringLiteral("cast(:%1 as varchar(%2) character set utf8)")
                        .arg(nombre)
                        .arg(std::max<qsizetype>(1, valor.toString().size())),
                    sqltext::quoted(valor.toString()));
    return sql;
}

TEST(PatientSearchStatement, WordsClausesAndOrder) {
    using C = CriteriosTerceros;
    // Every expectation below concatenates kBase, so the service's base text must match it
    // character for character.
    EXPECT_EQ(ServicioBusquedaTerceros::pacientes().base, kBase);
    FbConnection sinAbrir(QStringLiteral("sinAbrir")); // the search statement reads nothing
    const ServicioBusquedaTerceros servicio(sinAbrir);
    // The three criteria are the column, the text and whether a word may appear at any position.
    const auto sentencia = [&](C::Columna c, const QString& texto, bool cualquierPosicion) {
        return servicio.sentencia_busqueda({c, texto, cualquierPosicion});
    };
    // the example of the search help: any position, by name; the words are values
    const SentenciaTerceros ejemplo = sentencia(C::Nombre, QStringLiteral("garcia lu"), true);
    // In any-position mode each blank-separated word becomes its own parameter wrapped in % on
    // both sides. "garcia lu" therefore gives "%garcia%" and "%lu%".
    EXPECT_EQ(ejemplo.valores(),
              (std::vector<Value>{Value(QStringLiteral("%garcia%")), Value(QStringLiteral("%lu%"))}));
    EXPECT_FALSE(ejemplo.sql.contains(QLatin1String("garcia")));
    // Both sides are put through upper, so matching ignores case. The word clauses are joined with
    // "and", and the rows are ordered by the searched column.
    EXPECT_EQ(enLinea(ejemplo),
              kBase + QStringLiteral(" where upper(terc_nom) like upper('%garcia%') and upper(terc_nom) like "
                                     "upper('%lu%') order by terc_nom"));
    // empty text: every row, ordered by the column, with no blank after the base
    EXPECT_EQ(enLinea(sentencia(C::Contacto, QString(), true)),
              kBase + QStringLiteral("order by terc_contacto"));
    // from a value on
    EXPECT_EQ(
        enLinea(sentencia(C::Historia, QStringLiteral("12 3"), false)),
        kBase +
            QStringLiteral(
                " where upper(hicl_id) >= upper('12') and upper(hicl_id) >= upper('3') order by hicl_id"));
    // the identification exists in both tables: the third party's is meant
    EXPECT_EQ(enLinea(sentencia(C::Identificacion, QStringLiteral("52"), true)),
              kBase + QStringLiteral(" where upper(T.terc_nit) like upper('%52%') order by terc_nit"));
    // Only the where clause needs the T. qualifier. The order by names terc_nit bare.
    EXPECT_EQ(enLinea(sentencia(C::Identificacion, QString(), true)),
              kBase + QStringLiteral("order by terc_nit"));
    // five words: the fifth gives no clause
    EXPECT_EQ(enLinea(sentencia(C::Nombre, QStringLiteral("a b c d e"), true)),
              kBase + QStringLiteral(
                          " where upper(terc_nom) like upper('%a%') and upper(terc_nom) like upper('%b%') "
                          "and upper(terc_nom) like upper('%c%') and upper(terc_nom) like upper('%d%') "
                          "order by terc_nom"));
    // two leading blanks: an empty first word keeps its clause, the empty
    // second gives none, the text is the third word
    EXPECT_EQ(enLinea(sentencia(C::Nombre, QStringLiteral("  ana"), true)),
              kBase + QStringLiteral(
                          " where upper(terc_nom) like upper('%%') and upper(terc_nom) like upper('%ana%') "
                          "order by terc_nom"));
    // a quote is part of the value
    const SentenciaTerceros comilla = sentencia(C::Nombre, QStringLiteral("o'neill"), false);
    // The bound value keeps the single quote as typed. Only enLinea's quoting doubles it, as in
    // 'o''neill'.
    EXPECT_EQ(comilla.valores(), std::vector<Value>{Value(QStringLiteral("o'neill"))});
    EXPECT_EQ(enLinea(comilla),
              kBase + QStringLiteral(" where upper(terc_nom) >= upper('o''neill') order by terc_nom"));
}

TEST_F(PatientSearch, SelectionModePicksAnActivePatientAndHandsItBack) {
    Tftercerostm* s = abrir(false);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->modo_mantenimiento());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Busqueda de Terceros"));
    // The command text carries no state condition, yet the records hold no 'N' rows. The
    // restriction to active third parties is therefore applied outside this statement.
    EXPECT_EQ(s->CTerceros->commandText(), kBase + QStringLiteral("order by terc_nom"));
    // only active third parties, ordered by name
    const QStringList estados = column(s->CTerceros, QStringLiteral("TERC_ESTADO"));
    // The record count is checked against the database's count of state 'S' rows.
    EXPECT_EQ(estados.size(), count(QStringLiteral("select count(*) from terceros where terc_estado = 'S'")));
    EXPECT_FALSE(estados.contains(QStringLiteral("N")));
    // The grid model shows exactly the data set's records, so row indexes in the grid and the data
    // set agree.
    EXPECT_EQ(s->DBGridEh1->gridModel()->rowCount(), estados.size());
    EXPECT_TRUE(s->SBSelec->isVisibleTo(s));
    // The state column stays in the data set but is hidden in selection mode.
    EXPECT_TRUE(s->DBGridEh1->isColumnHidden(s->DBGridEh1->columnOf(QStringLiteral("TERC_ESTADO"))));
    // placed as the first cascaded list window
    EXPECT_EQ(s->subWindow()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(s->subWindow()->size(),
              QSize(host.clientSize().width() - 130, host.clientSize().height() - 120));
    // activation: the grid has the focus, in the "ID" column
    EXPECT_EQ(s->DBGridEh1->currentIndex().column(), 1);

    // an inactive patient is not found, whatever is searched
    buscar(s, Tftercerostm::Nombre, QStringLiteral("LOPEZ DE MESA"));
    EXPECT_EQ(s->CTerceros->recordCount(), 0);
    // Any-position search with mixed case finds exactly one active row, because each word becomes
    // an upper(...) like '%word%' clause.
    buscar(s, Tftercerostm::Nombre, QStringLiteral("RODRIGUEZ ana"));
    ASSERT_EQ(s->CTerceros->recordCount(), 1);
    // QPointer becomes null when the screen is deleted, so the guard shows whether the window
    // freed itself.
    QPointer<Tftercerostm> guard(s);
    s->DBGridEh1->setFocus();
    QTest::keyClick(s->DBGridEh1, Qt::Key_Return);
    // Enter hands the current row's identification to the session's hand-over, as the pending NIT.
    EXPECT_EQ(dm.session.handOver().nit_pendiente.value(), QStringLiteral("52345678"));
    // Posted DeferredDelete events are delivered only here, so a deleteLater issued by closing
    // becomes visible to the guard.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()); // closed and freed
}

TEST_F(PatientSearch, DoubleClickSelectsInSelectionModeAndModifiesInMaintenanceMode) {
    Tftercerostm* s = abrir(false);
    buscar(s, Tftercerostm::Identificacion, QStringLiteral("79456123"));
    ASSERT_EQ(s->CTerceros->recordCount(), 1);
    QPointer<Tftercerostm> guard(s);
    // The signal is emitted directly on a cell in the name column. In selection mode a double
    // click picks the row the same way Enter does.
    emit s->DBGridEh1->doubleClicked(s->DBGridEh1->gridModel()->index(0, 2));
    EXPECT_EQ(dm.session.handOver().nit_pendiente.value(), QStringLiteral("79456123"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // The pending NIT is cleared so the maintenance part can show that its double click hands
    // nothing over.
    dm.session.handOver().nit_pendiente.clear();
    s = abrir(true);
    buscar(s, Tftercerostm::Nombre, QStringLiteral("CASTILLO"));
    ASSERT_EQ(s->CTerceros->recordCount(), 1);
    // In maintenance mode a double click opens the modify screen with the row's identification
    // instead of picking the row.
    emit s->DBGridEh1->doubleClicked(s->DBGridEh1->gridModel()->index(0, 2));
    EXPECT_EQ(modificados, QStringList{QStringLiteral("52987654")});
    EXPECT_EQ(duenos, QList<ScreenBase*>{s}); // owned by the search
    EXPECT_TRUE(dm.session.handOver().nit_pendiente.value().isEmpty());
    // F4 on an empty list hands an empty identification
    buscar(s, Tftercerostm::Nombre, QStringLiteral("NADIE SE LLAMA ASI"));
    s->DBGridEh1->setFocus();
    // With no current record, F4 still opens the modify screen, and modificados grows to two
    // entries.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(modificados.last(), QString());
    // with Shift held F4 does nothing
    QTest::keyClick(s->DBGridEh1, Qt::Key_F4, Qt::ShiftModifier);
    // The count is unchanged after Shift+F4, so the modifier suppresses the action.
    EXPECT_EQ(modificados.size(), 2);
}

TEST_F(PatientSearch, MaintenanceModeListsInactivePatientsInRed) {
    Tftercerostm* s = abrir(true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->modo_mantenimiento());
    // Maintenance mode lists third parties of both states.
    EXPECT_EQ(s->CTerceros->recordCount(), count(QStringLiteral("select count(*) from terceros")));
    EXPECT_FALSE(s->SBSelec->isVisibleTo(s));
    // Columns are found by field name, so the check does not depend on the column's position.
    const int activo = s->DBGridEh1->columnOf(QStringLiteral("TERC_ESTADO"));
    EXPECT_FALSE(s->DBGridEh1->isColumnHidden(activo));
    EXPECT_EQ(s->DBGridEh1->gridModel()->headerData(activo, Qt::Horizontal).toString(),
              QStringLiteral("Activo"));
    const QStringList nits = column(s->CTerceros, QStringLiteral("TERC_NIT"));
    const int inactivo = int(nits.indexOf(QStringLiteral("51876234")));
    const int activoRow = int(nits.indexOf(QStringLiteral("52345678")));
    ASSERT_GE(inactivo, 0);
    // Every visible cell of the inactive row is drawn in red, and no cell of the active row is.
    for (int c : s->DBGridEh1->visibleColumns()) {
        EXPECT_EQ(s->DBGridEh1->cellStyle(inactivo, c).text, QColor(Qt::red)) << c;
        EXPECT_NE(s->DBGridEh1->cellStyle(activoRow, c).text, QColor(Qt::red)) << c;
    }
    // The state column is shown as a check box: 'N' gives Unchecked and 'S' gives Checked.
    EXPECT_EQ(s->DBGridEh1->gridModel()->index(inactivo, activo).data(Qt::CheckStateRole).toInt(),
              Qt::Unchecked);
    EXPECT_EQ(s->DBGridEh1->gridModel()->index(activoRow, activo).data(Qt::CheckStateRole).toInt(),
              Qt::Checked);
    // the column titles, in order
    QStringList titles;
    // Titles are read in model order, from column 0 to columnCount - 1.
    for (int c = 0; c < s->DBGridEh1->gridModel()->columnCount(); ++c)
        titles << s->DBGridEh1->gridModel()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{"CC/Historia", "ID", "Nombre", "Contacto", "Ciudad", "Teléfonos", "Activo"}));

    // Enter in the grid still picks the row in maintenance mode
    buscar(s, Tftercerostm::Nombre, QStringLiteral("AGUDELO"));
    ASSERT_EQ(s->CTerceros->recordCount(), 1);
    // The single AGUDELO row is inactive, shown by its red text, yet Enter below still hands it
    // over. Maintenance mode does not block picking inactive rows.
    EXPECT_EQ(s->DBGridEh1->cellStyle(0, 0).text, QColor(Qt::red));
    s->DBGridEh1->setFocus();
    QTest::keyClick(s->DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(dm.session.handOver().nit_pendiente.value(), QStringLiteral("19876543"));
}

TEST_F(PatientSearch, SearchUsesFourWordsAndQuotesTheText) {
    Tftercerostm* s = abrir(true);
    // typed in the search box, Enter searches
    s->EBuscar->setFocus();
    // Characters are typed one at a time, and Enter in the box triggers the search.
    QTest::keyClicks(s->EBuscar, QStringLiteral("a a a maria zzzz"));
    QTest::keyClick(s->EBuscar, Qt::Key_Return);
    // the statement the list reads for the four words (the fifth is left out)
    const SentenciaTerceros cuatro =
        ServicioBusquedaTerceros(dm.Zentavo)
            .sentencia_lista({Tftercerostm::Nombre, QStringLiteral("a a a maria zzzz"), true});
    EXPECT_EQ(s->CTerceros->commandText(), cuatro.sql);
    EXPECT_EQ(s->CTerceros->params(), cuatro.parametros);
    // The fourth word, maria, is bound as P4 with % on both sides.
    EXPECT_EQ(s->CTerceros->param(QStringLiteral("P4")), Value(QStringLiteral("%maria%")));
    EXPECT_FALSE(s->CTerceros->commandText().contains(QStringLiteral("zzzz")));
    // The fifth word appears neither in the text nor in any bound value.
    for (const auto& [nombre, valor] : s->CTerceros->params())
        EXPECT_FALSE(valor.toString().contains(QStringLiteral("zzzz")));
    EXPECT_TRUE(s->isVisible()); // Enter in the box searched, it did not pick
    const QStringList names = column(s->CTerceros, QStringLiteral("TERC_NOM"));
    // The three "%a%" clauses are implied by "%maria%", since any name containing MARIA contains
    // an A. The result therefore equals the plain MARIA count.
    EXPECT_EQ(names.size(),
              count(QStringLiteral("select count(*) from terceros where upper(terc_nom) like '%MARIA%'")));
    EXPECT_GE(names.size(), 3);
    for (const QString& n : names)
        EXPECT_TRUE(n.contains(QStringLiteral("MARIA"))) << n.toStdString();
    // QString's operator< compares UTF-16 code units, so this checks the order without collation.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())); // by name, in code-point order

    // a quote in the text: no error, no row
    buscar(s, Tftercerostm::Nombre, QStringLiteral("O'NEILL"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(s->CTerceros->active());
    EXPECT_EQ(s->CTerceros->recordCount(), 0);
    // ... and it finds a patient whose name has one
    dm.ejecutar(
        QStringLiteral("update terceros set terc_nom = 'O''NEILL PEREZ JOHN' where terc_nit = '80234567'"));
    buscar(s, Tftercerostm::Nombre, QStringLiteral("o'neill"));
    EXPECT_EQ(column(s->CTerceros, QStringLiteral("TERC_NIT")), QStringList{QStringLiteral("80234567")});
    // In from-a-value mode the name itself is the first row at or after 'O''NEILL' in name order.
    buscar(s, Tftercerostm::Nombre, QStringLiteral("o'neill"), false); // from that name on
    EXPECT_EQ(column(s->CTerceros, QStringLiteral("TERC_NOM")).value(0),
              QStringLiteral("O'NEILL PEREZ JOHN"));

    // by record number and by identification (present in both tables)
    const QString hicl =
        dm.valor(QStringLiteral("select hicl_id from registro where terc_nit = '41567890'")).toString();
    buscar(s, Tftercerostm::Historia, hicl);
    EXPECT_TRUE(column(s->CTerceros, QStringLiteral("TERC_NIT")).contains(QStringLiteral("41567890")));
    // The identification column is qualified in the where clause, which is why no error dialog
    // appears below. Any position finds "4156789" inside 41567890 only.
    buscar(s, Tftercerostm::Identificacion, QStringLiteral("4156789"));
    EXPECT_EQ(column(s->CTerceros, QStringLiteral("TERC_NIT")), QStringList{QStringLiteral("41567890")});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // by contact: third parties without one are left out
    buscar(s, Tftercerostm::Contacto, QString());
    // An empty contact text gives no where clause, only the order by contact.
    EXPECT_EQ(s->CTerceros->commandText(), kBase + QStringLiteral("order by terc_contacto"));
    // Two blanks give empty words with '%%' clauses. Those still leave out null contacts, because
    // a comparison with null is never true. The count query with <> '' also leaves nulls out.
    buscar(s, Tftercerostm::Contacto, QStringLiteral("  "));
    EXPECT_EQ(s->CTerceros->recordCount(),
              count(QStringLiteral("select count(*) from terceros where terc_contacto <> ''")));
    // an empty search text lists every row
    buscar(s, Tftercerostm::Nombre, QString());
    EXPECT_EQ(s->CTerceros->recordCount(), count(QStringLiteral("select count(*) from terceros")));
}

TEST_F(PatientSearch, FilterRowTakesEnterAndShiftF12GoesToTheSearchBox) {
    Tftercerostm* s = abrir(false);
    // The check box shows the grid's filter row.
    s->ckfiltro->setChecked(true);
    ASSERT_TRUE(s->DBGridEh1->isFilterRowVisible());
    QPointer<Tftercerostm> guard(s);
    s->DBGridEh1->setFocus();
    // While the filter row is visible, Enter in the grid does not pick the row.
    QTest::keyClick(s->DBGridEh1, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull()); // no pick while the filter row shows
    EXPECT_TRUE(dm.session.handOver().nit_pendiente.value().isEmpty());
    // Shift+F12 moves the focus from the grid to the search box.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), s->EBuscar);
    // Escape in the search box closes the screen, and the deferred delete frees it.
    QTest::keyClick(s->EBuscar, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(PatientSearch, NewNeedsOptionTen) {
    // Option 10 is revoked before the window opens. It is granted again later, and the grant takes
    // effect without reopening, so the right is read when F5 is pressed.
    dm.ejecutar(QStringLiteral(
        "update acceso_usuario set acus_si = 'N' where user_cod = 'RECEPCION' and acus_opcion = 10"));
    Tftercerostm* s = abrir(true);
    s->DBGridEh1->setFocus();
    // F5 asks for the new third party screen.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(
        dialogs.informations,
        QStringList{QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.")});
    EXPECT_TRUE(nuevos.isEmpty());
    EXPECT_TRUE(s->isVisible()); // stays open

    dm.ejecutar(QStringLiteral(
        "update acceso_usuario set acus_si = 'S' where user_cod = 'RECEPCION' and acus_opcion = 10"));
    // After the grant, F5 opens the new screen with the search as owner, and no second refusal is
    // shown.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(nuevos, QList<ScreenBase*>{s}); // opened, owned by the search
    EXPECT_EQ(dialogs.informations.size(), 1);
}

TEST_F(PatientSearch, DeleteRefusedWithoutOptionTwelveClosesTheSearch) {
    Tftercerostm* s = abrir(true);
    QPointer<Tftercerostm> guard(s);
    const qint64 before = count(QStringLiteral("select count(*) from terceros"));
    s->DBGridEh1->setFocus();
    // F3 asks to delete. This refusal message differs from F5's only in the case of "comuníquese",
    // and each text is asserted exactly.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(
        dialogs.informations,
        QStringList{QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.")});
    // The refusal comes before the confirmation question, and the search closes without deleting.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(count(QStringLiteral("select count(*) from terceros")), before);
}

TEST_F(PatientSearch, AdministratorDeletesAPatientWithoutSamplesButNotOneWithSamples) {
    // Logging in as ADMIN gives the rights the delete needs.
    login(QStringLiteral("ADMIN"), true);
    Tftercerostm* s = abrir(true);
    const qint64 before = count(QStringLiteral("select count(*) from terceros"));

    // No changes nothing
    buscar(s, Tftercerostm::Identificacion, QStringLiteral("80234567"));
    ASSERT_EQ(s->CTerceros->recordCount(), 1);
    // Queued answers are consumed by the confirmation questions, and false stands for No.
    dialogs.answers = {false};
    // The button handler is called directly. Below, F3 in the grid reaches the same delete.
    s->SBBorrarClick();
    EXPECT_EQ(dialogs.questions,
              QStringList{QStringLiteral("Desea borrar definitivamente el tercero con NIT 80234567 ?")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from terceros")), before);

    // Yes deletes it (its clinical record goes with it) and reads the list again
    dialogs.answers = {true};
    s->DBGridEh1->setFocus();
    QTest::keyClick(s->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from terceros where terc_nit = '80234567'")), 0);
    // The patient's REGISTRO row disappears together with the third party.
    EXPECT_EQ(count(QStringLiteral("select count(*) from registro where terc_nit = '80234567'")), 0);
    // The list is read again with the same search, which now matches nothing.
    EXPECT_EQ(s->CTerceros->recordCount(), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();

    // a patient with samples: the database refuses, the message says why, the list stays
    buscar(s, Tftercerostm::Nombre, QString());
    // The full list is saved so the failed delete can be shown to leave it unchanged.
    const QStringList nits = column(s->CTerceros, QStringLiteral("TERC_NIT"));
    // locate moves the current record to this patient, and recNo keeps its position.
    ASSERT_TRUE(s->CTerceros->locate({QStringLiteral("TERC_NIT")}, {Value(QStringLiteral("52345678"))}));
    const int row = s->CTerceros->recNo();
    dialogs.answers = {true};
    s->SBBorrarClick();
    // The database refuses because of a foreign key. Exactly one error is shown, prefixed with the
    // error text the screen adds.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Se presento el siguiente error: ")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("FOREIGN KEY"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from terceros where terc_nit = '52345678'")), 1);
    // The failed delete leaves the list and the current position as they were.
    EXPECT_EQ(column(s->CTerceros, QStringLiteral("TERC_NIT")), nits);
    EXPECT_EQ(s->CTerceros->recNo(), row);
    EXPECT_TRUE(s->isVisible());
    // logged
    QFile log(dir.filePath(QStringLiteral("ERRORES.TXT")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("FOREIGN KEY"));
}

TEST_F(PatientSearch, ActivationReadsTheListAgainWithItsStatement) {
    Tftercerostm* s = abrir(true);
    buscar(s, Tftercerostm::Nombre, QStringLiteral("GOMEZ"));
    const QString sql = s->CTerceros->commandText();
    const int before = s->CTerceros->recordCount();
    // The new row is written directly, behind the open data set.
    dm.ejecutar(QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('777', 'GOMEZ NUEVO')"));
    // another window takes the focus, then the search is active again
    auto* other = new ScreenBase(session());
    other->showAsChild();
    QApplication::processEvents();
    host.mdiArea()->setActiveSubWindow(s->subWindow());
    QApplication::processEvents();
    // Reactivation reruns the same statement and picks up the inserted GOMEZ row, and the focus
    // returns to the "ID" column.
    EXPECT_EQ(s->CTerceros->commandText(), sql);
    EXPECT_EQ(s->CTerceros->recordCount(), before + 1);
    EXPECT_EQ(s->DBGridEh1->currentIndex().column(), 1);
}

// On a generated register, the statement the list reads gives exactly the rows of the
// search statement, in its order (third parties of equal value in the ordering column may
// come in any order: the statement's order says nothing about them), for words anywhere
// in names and contacts, common and rare, with accents, quotes and wildcards, and after
// names are changed and third parties deleted.
TEST_F(PatientSearch, ListStatementGivesTheRowsOfTheSearchStatementInItsOrder) {
    // The block inserts 1200 third parties with mixed case, accents, a quote and double blanks in
    // their names. Some have null contacts, every tenth is inactive and every third gets a
    // REGISTRO row. One name is then changed and one third party deleted.
    dm.ejecutar(QStringLiteral(R"(execute block as
  declare i integer = 0;
  declare s bigint = 11;
  declare n varchar(60);
begin
  while (i < 1200) do
  begin
    s = mod(s * 1103515245 + 12345, 2147483648);
    n = decode(mod(s / 7, 8), 0, 'GARCIA', 1, 'Pérez', 2, 'MUÑOZ', 3, 'O''BRIEN', 4, 'LOPEZ', 5, 'garcia',
               6, 'ZAPATA', 'RIOS') || ' ' ||
        decode(mod(s / 11, 6), 0, 'LUZ', 1, 'LUIS  ANA', 2, 'JULIANA', 3, 'ÁNGELA', 4, 'ANA MARIA', 'SOFIA') ||
        iif(mod(i, 97) = 0, ' XIMENA', '') || iif(mod(i, 89) = 0, ' UNO DOS TRES CUATRO ROCIO', '');
    insert into terceros (terc_nit, terc_nom, terc_contacto, terc_estado)
    values ('55' || lpad(:i, 6, '0'), :n, iif(mod(:s, 3) = 0, null, 'CONTACTO ' || mod(:s / 5, 30)),
            iif(mod(:i, 10) = 0, 'N', 'S'));
    if (mod(i, 3) = 0) then
      insert into registro (terc_nit, hicl_id) values ('55' || lpad(:i, 6, '0'), 'H' || lpad(:i, 5, '0'));
    i = i + 1;
  end
  update terceros set terc_nom = 'CAMBIADO XIMENA' where terc_nit = '55000001';
  delete from terceros where terc_nit = '55000097';
end)"));
    using S = Tftercerostm;
    // The searches cover all four columns, multiword texts, accents, a quote, an underscore (a
    // LIKE wildcard) and double blanks.
    const struct {
        S::Columna columna;
        QString texto;
    } busquedas[] = {
        {S::Nombre, QStringLiteral("garcia lu")},
        {S::Nombre, QStringLiteral("ximena")},
        {S::Nombre, QStringLiteral("ANA")},
        {S::Nombre, QStringLiteral("muñoz ángela")},
        {S::Nombre, QStringLiteral("o'b")},
        {S::Nombre, QStringLiteral("ÉR  an")},
        {S::Nombre, QStringLiteral("s ana a")},
        {S::Nombre, QStringLiteral("z_p")},
        {S::Nombre, QStringLiteral("ninguno")},
        {S::Contacto, QStringLiteral("1")},
        {S::Contacto, QStringLiteral("contacto 2")},
        {S::Nombre, QStringLiteral("rocio")},
        {S::Nombre, QStringLiteral("cio cuatro")},
        {S::Identificacion, QStringLiteral("0012")},
        {S::Identificacion, QStringLiteral("55000 1")},
        {S::Identificacion, QStringLiteral("5000120")},
        {S::Historia, QStringLiteral("H000")},
        {S::Historia, QStringLiteral("012 h")},
        {S::Historia, QStringLiteral("099")},
    };
    // rows whose ordering value ties keep their place as a group, not within it
    const auto enOrden = [](QStringList filas, int columnaOrden) {
        // Finds each run of rows with the same value in the ordering column and sorts each run, so
        // lists that differ only inside ties compare equal. For "2|A", "1|A", "3|B" with column 1,
        // rows 0 and 1 are sorted and "3|B" stays last.
        for (qsizetype i = 0; i < filas.size();) {
            qsizetype j = i;
            while (j < filas.size() && filas[j].section(QLatin1Char('|'), columnaOrden, columnaOrden) ==
                                           filas[i].section(QLatin1Char('|'), columnaOrden, columnaOrden))
                ++j;
            std::sort(filas.begin() + i, filas.begin() + j);
            i = j;
        }
        return filas;
    };
    // Each statement runs in its own read-only transaction, in positional form with its values.
    // Every row's cells are joined with '|', so the column positions follow the select list.
    const auto filas = [&](const SentenciaTerceros& s) {
        QStringList out;
        FbTransaction tx(dm.Zentavo, FbTransaction::Mode::ReadOnly);
        FbStatement st(tx, s.posicional());
        auto cursor = st.openCursor(s.valores());
        while (cursor->fetch()) {
            QStringList celdas;
            for (const Value& v : cursor->values())
                celdas << v.toString();
            out << celdas.join(QLatin1Char('|'));
        }
        cursor->close();
        tx.commit();
        return out;
    };
    const ServicioBusquedaTerceros servicio(dm.Zentavo);
    int indexadas = 0;
    for (const auto& b : busquedas) {
        const SentenciaTerceros directa = servicio.sentencia_busqueda({b.columna, b.texto, true});
        const SentenciaTerceros lista = servicio.sentencia_lista({b.columna, b.texto, true});
        // A differing text shows the list statement took the search-index path.
        indexadas += lista.sql != directa.sql;
        // These are the select positions of the searched column: name 1, contact 2, identification
        // 0, and HICL_ID 9 for the record number.
        const int columnaOrden = b.columna == S::Nombre           ? 1
                                 : b.columna == S::Contacto       ? 2
                                 : b.columna == S::Identificacion ? 0
                                                                  : 9;
        const QStringList esperadas = filas(directa);
        EXPECT_EQ(enOrden(filas(lista), columnaOrden), enOrden(esperadas, columnaOrden))
            << lista.sql.toStdString();
        // Every search except "ninguno" must find rows, so matching empty lists cannot pass for
        // agreement.
        if (b.texto != QLatin1String("ninguno")) {
            EXPECT_FALSE(esperadas.isEmpty()) << directa.sql.toStdString();
        }
    }
    // At least 16 of the 19 searches must have used the index path.
    EXPECT_GE(indexadas, 16); // the search indexes were used, not only the plain statement
    // searches the search indexes cannot serve keep the search statement itself
    for (const auto& [c, t, any] : {std::tuple{S::Identificacion, QStringLiteral("55"), true},
                                    std::tuple{S::Historia, QStringLiteral("h1 2"), true},
                                    std::tuple{S::Nombre, QStringLiteral("ana"), false},
                                    std::tuple{S::Nombre, QStringLiteral(" ana"), true},
                                    std::tuple{S::Nombre, QStringLiteral("a%a"), true}}) {
        EXPECT_EQ(servicio.sentencia_lista({c, t, any}).sql, servicio.sentencia_busqueda({c, t, any}).sql);
        EXPECT_EQ(servicio.sentencia_lista({c, t, any}).parametros,
                  servicio.sentencia_busqueda({c, t, any}).parametros);
    }
}

// Two desks register patients under the same new name at the same moment:
// the second waits for the first's entry in the search index, neither save
// fails, the index holds the name once and a search finds both patients.
TEST_F(PatientSearch, TwoDesksRegisteringTheSameNewNameAtOnceAreBothFound) {
    // Two separate connections to the same database file play the two desks.
    const QString path = dm.Zentavo.param(QStringLiteral("Database"));
    const QString nombre = QStringLiteral("QUINTERO YEPES ZORAIDA");
    FbConnection a(QStringLiteral("a")), b(QStringLiteral("b"));
    rawdb::connect(a, path);
    rawdb::connect(b, path);
    // The first insert stays uncommitted, so its transaction keeps holding what it wrote.
    FbTransaction primera(a);
    FbStatement(
        primera,
        QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('77000001', '%1')").arg(nombre))
        .execute();
    std::atomic<bool> grabada{false};
    std::string error;
    // The second desk inserts the same name on its own thread. grabada becomes true only after its
    // commit returns or its insert fails.
    std::thread otra([&] {
        try {
            FbTransaction segunda(b);
            FbStatement(segunda,
                        QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('77000002', '%1')")
                            .arg(nombre))
                .execute();
            segunda.commit();
        } catch (const std::exception& e) {
            error = e.what();
        }
        grabada = true;
    });
    // After 300 ms the second insert still has not finished, which shows it is waiting on the
    // first transaction.
    QTest::qWait(300);
    EXPECT_FALSE(grabada); // waiting for the first desk
    // Committing the first desk releases the second. After the join, its error text is read
    // safely.
    primera.commit();
    otra.join();
    EXPECT_EQ(error, std::string());
    // The shared name appears once in busqueda_textos even though two third parties carry it.
    EXPECT_EQ(rawdb::scalar(
                  a, QStringLiteral("select count(*) from busqueda_textos where texto = '%1'").arg(nombre))
                  .toInt(),
              1);
    Tftercerostm* s = abrir(true);
    s->RGBuscar->button(Tftercerostm::Nombre)->setChecked(true);
    s->CkDesorden->setChecked(true);
    // Words given in reverse order and partly typed still match both names in any-position mode.
    s->EBuscar->setText(QStringLiteral("zoraida quinter"));
    s->sbBuscarClick();
    // The statement goes through busqueda_textos, and both patients come back in identification
    // order.
    EXPECT_TRUE(s->CTerceros->commandText().contains(QLatin1String("busqueda_textos")));
    EXPECT_EQ(column(s->CTerceros, QStringLiteral("TERC_NIT")),
              (QStringList{QStringLiteral("77000001"), QStringLiteral("77000002")}));
}

TEST_F(PatientSearch, FilterRowFiltersTheListedRows) {
    Tftercerostm* s = abrir(true);
    // The full count is taken before filtering, so the filtered list can be shown to be smaller.
    const int todos = s->CTerceros->recordCount();
    s->ckfiltro->setChecked(true);
    // The filter word is the lower-cased first word of the first listed name, so at least one row
    // matches.
    const QString palabra =
        column(s->CTerceros, QStringLiteral("TERC_NOM")).first().section(QLatin1Char(' '), 0, 0).toLower();
    QTest::keyClicks(s->DBGridEh1->filterEditor(s->DBGridEh1->columnOf(QStringLiteral("TERC_NOM"))), palabra);
    // The filtered list must be non-empty and smaller than the full list, and every name must
    // contain the word regardless of case.
    auto filtrada = [&] {
        const QStringList nombres = column(s->CTerceros, QStringLiteral("TERC_NOM"));
        EXPECT_FALSE(nombres.isEmpty());
        EXPECT_LT(nombres.size(), todos);
        for (const QString& n : nombres)
            EXPECT_TRUE(n.contains(palabra, Qt::CaseInsensitive)) << n.toStdString();
    };
    filtrada();
    // Reading the list again keeps the filter-row filter applied.
    s->releer(); // as when the window is active again
    filtrada();
    // Hiding the filter row brings back every record.
    s->ckfiltro->setChecked(false);
    EXPECT_EQ(s->CTerceros->recordCount(), todos);
}
