// The sample search against a real company database: what opening lists,
// searching anywhere or from a text onwards, title clicks that keep the
// search, quotes in the search text, a statement the database refuses, and
// reprinting; then the sample screens opened by name and placed in the main
// window.
#include "common/SqlText.h"
#include "samples/buscmuestra.h"
#include "samples/registro_muestras.h"
#include "samples/tipoexamen.h"
#include "samples/tomamuest.h"
#include "tests/samples/muestras_fixture.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"
#include "ui/GridServices.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {
// Tests the sample search screen against a company database that holds the demo rows. The fixture
// opens the screen, adds patients and samples by SQL, fills in the criteria and clicks search, and
// reads a list column by walking every record of the screen's dataset. Expected rows are asked of
// the database with the same conditions, so most checks do not hard-code the demo contents. Label
// printing is checked through the base fixture's printed list, and error dialogs through the
// scripted dialogs' errors. The last test opens the screens by name in an MDI host and checks
// where each window is placed.
class SampleSearch : public MuestrasTest {
protected:
    // The screen is held in a QPointer, which turns null once the screen is deleted;
    // ReprintKeysAndClosing relies on this after Escape.
    Tfbuscmuestra* open() {
        screen = new Tfbuscmuestra(session());
        screen->show();
        settle();
        return screen;
    }
    // A patient and one sample of theirs with the given exam type for tube 1
    // (0: none); returns the sample number.
    qint64 addSample(const QString& nit, const QString& name, int exam) {
        // The patient is inserted only when the nit is absent, so several samples for one nit
        // share one terceros row. The name goes through sqltext::quoted, so names such as O'BRIEN
        // LUZ can be inserted.
        if (dm.valor(QStringLiteral("select count(*) from terceros where terc_nit = '%1'").arg(nit))
                .toInt() == 0)
            dm.ejecutar(QStringLiteral("insert into terceros (terc_nit, terc_nom) values ('%1', %2)")
                            .arg(nit, sqltext::quoted(name)));
        // The sample number comes from the database procedure and is used as toma_id.
        const qint64 id = dm.valor(QStringLiteral("execute procedure cambie_id_tomamues")).toInt();
        dm.ejecutar(QStringLiteral(
                        "insert into toma_muestra (toma_id, toma_nit, toma_nom, toma_examen, toma_nromues) "
                        "values (%1, '%2', %3, %4, 1)")
                        .arg(id)
                        .arg(nit, sqltext::quoted(name))
                        .arg(exam));
        return id;
    }
    void addSearchPatients() {
        addSample(QStringLiteral("900001"), QStringLiteral("JULIANA PEREZ"), 1);
        addSample(QStringLiteral("900002"), QStringLiteral("ANA GOMEZ"), 2);
        addSample(QStringLiteral("900003"), QStringLiteral("ALBERTO RUIZ"), 1);
    }
    // anywhere is the position check box: checked means the text may appear at any point in the
    // chosen column.
    void search(const QString& text, bool anywhere) {
        screen->TxBuscar->setText(text);
        screen->ckPosicion->setChecked(anywhere);
        QTest::mouseClick(screen->SBBuscar, Qt::LeftButton);
    }
    // A column of the list, every row.
    QStringList listed(const QString& field) {
        QStringList out;
        ClientDataSet* ds = screen->CMuestras;
        // A closed dataset gives an empty list, which is what the refused-statement test expects
        // to see.
        if (!ds->active())
            return out;
        // All records are fetched first, so the loop covers the whole list.
        ds->fetchAll();
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->valueAt(r, ds->fieldIndex(field)).toString();
        return out;
    }
    void clickTitle(int column) {
        QHeaderView* h = screen->DBGrid->horizontalHeader();
        // The click lands in the middle of the header section, in viewport coordinates;
        // sectionViewportPosition accounts for horizontal scrolling.
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Checks that the values do not increase; equal neighbours pass. numeric compares the values
    // as integers, because as text {"10","9"} would fail the check ("10" < "9").
    static bool descending(const QStringList& v, bool numeric = false) {
        for (int i = 1; i < v.size(); ++i)
            if (numeric ? v[i - 1].toLongLong() < v[i].toLongLong() : v[i - 1] < v[i])
                return false;
        return true;
    }

    QPointer<Tfbuscmuestra> screen;
};
} // namespace

TEST_F(SampleSearch, OpeningListsEverySampleWithATubeOneExamNewestFirst) {
    const qint64 withoutExam = addSample(QStringLiteral("52345678"), QStringLiteral("SIN EXAMEN"), 0);
    open();
    // Defaults on opening: search by patient, anywhere in the name.
    EXPECT_TRUE(screen->RBPaciente->isChecked());
    EXPECT_TRUE(screen->ckPosicion->isChecked());
    const QStringList expected = rows(QStringLiteral(
        "select toma_id from toma_muestra where toma_examen is not null order by toma_id desc"));
    // Three samples with an exam are expected, so the comparison that follows cannot pass on an
    // empty list.
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(listed(QStringLiteral("TOMA_ID")), expected);
    EXPECT_FALSE(listed(QStringLiteral("TOMA_ID")).contains(QString::number(withoutExam)));
    // Column 5 shows the exam name, with this title.
    EXPECT_EQ(screen->DBGrid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Exámen"));
    // the list allows no copying
    EXPECT_FALSE(screen->servicios->settings().copyAndSelectAll);
}

// The criteria on the screen as the search service gets them: "Buscar por "
// names the column, the text goes as typed.
TEST_F(SampleSearch, CriteriaFromTheScreen) {
    // Each case sets the screen's controls, then checks what criterios builds. The order argument
    // comes back unchanged, and the text comes back as typed, quote included.
    struct Case {
        int choice; // 0 Número, 1 Fecha, 2 Paciente
        QString text;
        bool anywhere;
        QString order;
        QString column;
    } cases[] = {
        {2, {}, true, QStringLiteral("toma_id"), QStringLiteral("toma_nom")},
        {0, QStringLiteral("5234"), true, {}, QStringLiteral("toma_nit")},
        {1, QStringLiteral("2024-"), false, {}, QStringLiteral("toma_fecha")},
        {2, QStringLiteral("O'B"), false, QStringLiteral("TIEX_NOM"), QStringLiteral("toma_nom")},
    };
    open();
    for (const Case& c : cases) {
        // The array order matches the choice numbers in Case.
        QRadioButton* choice[] = {screen->RBNumero, screen->RBFecha, screen->RBPaciente};
        choice[c.choice]->setChecked(true);
        screen->TxBuscar->setText(c.text);
        screen->ckPosicion->setChecked(c.anywhere);
        const CriteriosMuestras k = screen->criterios(c.order);
        EXPECT_EQ(k.columna, c.column);
        EXPECT_EQ(k.texto, c.text);
        EXPECT_EQ(k.cualquier_posicion, c.anywhere);
        EXPECT_EQ(k.orden, c.order);
    }
}

TEST_F(SampleSearch, PatientAnywhereOrFromTheTextOnwards) {
    addSearchPatients();
    open();

    // The anywhere search ignores case: "ana" matches JULIANA PEREZ and ANA GOMEZ.
    search(QStringLiteral("ana"), true);
    QStringList names = listed(QStringLiteral("TOMA_NOM"));
    EXPECT_TRUE(names.contains(QStringLiteral("JULIANA PEREZ")));
    EXPECT_TRUE(names.contains(QStringLiteral("ANA GOMEZ")));
    EXPECT_FALSE(names.contains(QStringLiteral("ALBERTO RUIZ")));
    for (const QString& n : names)
        EXPECT_TRUE(n.contains(QStringLiteral("ana"), Qt::CaseInsensitive)) << n.toStdString();
    EXPECT_TRUE(descending(names));

    // unchecked: every name from ANA onwards, from the highest down
    search(QStringLiteral("ana"), false);
    names = listed(QStringLiteral("TOMA_NOM"));
    QStringList expected;
    // Expected rows are names whose upper case is at or after "ANA": ALBERTO RUIZ falls before it,
    // while ANA GOMEZ and JULIANA PEREZ pass. The list is then sorted from the highest name down.
    for (const QString& n :
         rows(QStringLiteral("select toma_nom from toma_muestra where toma_examen is not null")))
        if (n.toUpper() >= QStringLiteral("ANA"))
            expected << n;
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(names.contains(QStringLiteral("JULIANA PEREZ")));
    EXPECT_TRUE(names.contains(QStringLiteral("ANA GOMEZ")));
    EXPECT_FALSE(names.contains(QStringLiteral("ALBERTO RUIZ")));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// Identification and date searches; dates are compared in the database's
// own text form, year-month-day.
TEST_F(SampleSearch, ByNumberAndByDate) {
    // Dates are typed in year-month-day form, to match the database's text form of a date.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    open();
    const struct {
        QRadioButton* choice;
        QString text;
        bool anywhere;
        // Each case pairs the screen's criteria with an SQL condition for the same samples. "79"
        // from the text onwards compares as text, so a nit starting with 8 also qualifies.
        QString where; // the samples expected, by the database
    } cases[] = {
        {screen->RBNumero, QStringLiteral("2345"), true, QStringLiteral("toma_nit like '%2345%'")},
        {screen->RBNumero, QStringLiteral("79"), false, QStringLiteral("toma_nit >= '79'")},
        {screen->RBFecha, today, true, QStringLiteral("toma_fecha = current_date")},
        {screen->RBFecha, yesterday, false, QStringLiteral("toma_fecha >= current_date - 1")},
    };
    for (const auto& c : cases) {
        c.choice->setChecked(true);
        search(c.text, c.anywhere);
        QStringList ids = listed(QStringLiteral("TOMA_ID"));
        // Both lists are sorted because these cases check which samples are listed, not their
        // order.
        ids.sort();
        QStringList expected = rows(
            QStringLiteral("select toma_id from toma_muestra where toma_examen is not null and ") + c.where);
        expected.sort();
        // Guards against a case that passes only because both lists are empty.
        EXPECT_FALSE(expected.isEmpty()) << c.where.toStdString();
        EXPECT_EQ(ids, expected) << c.text.toStdString();
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(SampleSearch, TitleClickKeepsTheSearchAndOnlyChangesTheOrder) {
    addSearchPatients();
    // MARIANA DIAZ also contains "ana", and its exam type 3 differs from the others, giving the
    // exam column something to order.
    addSample(QStringLiteral("900004"), QStringLiteral("MARIANA DIAZ"), 3);
    open();
    search(QStringLiteral("ana"), true);
    QStringList ids = listed(QStringLiteral("TOMA_ID"));
    ids.sort();
    ASSERT_GE(ids.size(), 3);

    // The titles clicked: sample number, compared as an integer; exam name; and nit.
    const struct {
        int column;
        QString field;
        bool numeric;
    } titles[] = {{0, QStringLiteral("TOMA_ID"), true},
                  {5, QStringLiteral("TIEX_NOM"), false},
                  {2, QStringLiteral("TOMA_NIT"), false}};
    for (const auto& t : titles) {
        clickTitle(t.column);
        QStringList now = listed(QStringLiteral("TOMA_ID"));
        EXPECT_TRUE(descending(listed(t.field), t.numeric)) << t.field.toStdString();
        now.sort();
        EXPECT_EQ(now, ids) << t.field.toStdString(); // the same samples
        // The search text is still the last bound parameter, wrapped in % for an anywhere search.
        // A title click therefore reruns the same search and changes only its order.
        EXPECT_EQ(screen->query().parametros.back().second, Value(QStringLiteral("%ana%")));
    }
}

TEST_F(SampleSearch, QuoteInTheSearchTextIsJustACharacter) {
    addSample(QStringLiteral("900005"), QStringLiteral("O'BRIEN LUZ"), 1);
    open();
    // The quote is matched as a plain character, in both search modes.
    search(QStringLiteral("o'bri"), true);
    EXPECT_EQ(listed(QStringLiteral("TOMA_NOM")), QStringList{QStringLiteral("O'BRIEN LUZ")});
    search(QStringLiteral("O'B"), false);
    EXPECT_TRUE(listed(QStringLiteral("TOMA_NOM")).contains(QStringLiteral("O'BRIEN LUZ")));
    // Text shaped like SQL finds nothing, while the list stays open and no error is shown.
    search(QStringLiteral("x' or 1=1 --"), true);
    EXPECT_TRUE(screen->CMuestras->active());
    EXPECT_TRUE(listed(QStringLiteral("TOMA_NOM")).isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// The list shows how many times each sample's labels were printed.
TEST_F(SampleSearch, ListShowsHowManyTimesTheLabelsWerePrinted) {
    open();
    const QStringList ids = listed(QStringLiteral("TOMA_ID"));
    ASSERT_GE(ids.size(), 2);
    // Three print records go on the second listed sample; the empty anywhere search then reloads
    // the list so the counts show.
    for (int i = 0; i < 3; ++i)
        dm.ejecutar(
            QStringLiteral(
                "insert into impresion_rotulos (toma_id, imro_destino, imro_copias) values (%1, 'x', 1)")
                .arg(ids[1]));
    search(QString(), true);
    const QStringList numeros = listed(QStringLiteral("TOMA_ID"));
    const QStringList veces = listed(QStringLiteral("IMPRESIONES"));
    ASSERT_EQ(numeros.size(), veces.size());
    for (qsizetype i = 0; i < numeros.size(); ++i)
        EXPECT_EQ(veces[i], numeros[i] == ids[1] ? QStringLiteral("3") : QStringLiteral("0"))
            << numeros[i].toStdString();
    EXPECT_EQ(screen->DBGrid->model()->headerData(6, Qt::Horizontal).toString(),
              QStringLiteral("Impresiones"));
}

TEST_F(SampleSearch, RefusedStatementIsReportedAndTheListStaysClosedUntilTheNextSearch) {
    open();
    // longer than any text literal the database takes
    search(QString(20000, QLatin1Char('A')), true);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Se presento el siguiente error: ")))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(screen->CMuestras->active());
    EXPECT_EQ(screen->DBGrid->model()->rowCount(), 0);
    // F2 on a closed list asks for no labels.
    QTest::keyClick(screen->DBGrid, Qt::Key_F2);
    EXPECT_TRUE(printed.isEmpty());

    // The next search opens the list again and adds no further error.
    search(QStringLiteral("a"), true);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(screen->CMuestras->active());
    EXPECT_GT(screen->DBGrid->model()->rowCount(), 0);
}

TEST_F(SampleSearch, ReprintKeysAndClosing) {
    open();
    const QStringList ids = listed(QStringLiteral("TOMA_ID"));
    ASSERT_GE(ids.size(), 2);
    screen->CMuestras->first();
    screen->DBGrid->setFocus();

    // F2 prints the current row's sample, the first after first().
    QTest::keyClick(screen->DBGrid, Qt::Key_F2);
    EXPECT_EQ(printed, QStringList{ids[0]});
    // Ctrl+F2 prints nothing.
    QTest::keyClick(screen->DBGrid, Qt::Key_F2, Qt::ControlModifier); // not with Ctrl
    EXPECT_EQ(printed.size(), 1);

    // Row 1, column 4: the double click prints the second sample.
    const QRect cell = screen->DBGrid->visualRect(screen->DBGrid->model()->index(1, 4));
    // a double click as the window system delivers it: press, release, double click
    QTest::mouseClick(screen->DBGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(screen->DBGrid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(printed, (QStringList{ids[0], ids[1]}));

    // Shift+F12, with Ctrl held too, goes to the search text
    QTest::keyClick(screen->DBGrid, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(screen->focusWidget(), screen->TxBuscar);
    // Enter there searches; with nothing found F2 prints nothing
    QTest::keyClicks(screen->TxBuscar, QStringLiteral("NADIE SE LLAMA ASI"));
    // The search finds nothing, so F2 has no sample to print and the count stays at 2.
    QTest::keyClick(screen->TxBuscar, Qt::Key_Return);
    EXPECT_EQ(screen->DBGrid->model()->rowCount(), 0);
    QTest::keyClick(screen->TxBuscar, Qt::Key_F2);
    EXPECT_EQ(printed.size(), 2);

    // Escape closes the screen and deletes it, so the QPointer turns null.
    QTest::keyClick(screen->TxBuscar, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(screen.isNull());
}

TEST_F(SampleSearch, OpenedByNameFromSampleTakingAndPlaced) {
    registrar_pantallas_muestras();
    TestMdiHost host;
    settle();
    const QSize c = host.clientSize();
    ASSERT_TRUE(pantallas::abrir(QStringLiteral("Ftomamuest"), session()));
    auto* desk = host.child<Tftomamuest>(0);
    ASSERT_NE(desk, nullptr);

    // The first search window sits at (6, 8) and fills the client area minus 130 across and 120
    // down.
    desk->SBMuestras->click(); // one child open: 8 down, 6 across
    auto* first = host.child<Tfbuscmuestra>(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("Fbuscmuestra"));
    EXPECT_EQ(first->subWindow()->geometry(), QRect(6, 8, c.width() - 6 - 130, c.height() - 8 - 120));
    desk->SBMuestras->click();
    auto* second = host.child<Tfbuscmuestra>(2);
    ASSERT_NE(second, nullptr);
    // Each further search window moves another 6 across and 8 down and shrinks by the same amount.
    EXPECT_EQ(second->subWindow()->geometry(), QRect(12, 16, c.width() - 12 - 130, c.height() - 16 - 120));

    desk->SBTipoexamen->click();
    auto* types = host.child<Tftipoexamen>(3);
    ASSERT_NE(types, nullptr);
    // The exam types window is 380 by 350, centred in the client area less 125 by 120, with halves
    // rounded up. For a 1000 by 700 client that gives x = ceil(495 / 2) = 248 and y = ceil(230 /
    // 2) = 115.
    EXPECT_EQ(types->subWindow()->geometry(),
              QRect(int(std::ceil((c.width() - 125 - 380) / 2.0)),
                    int(std::ceil((c.height() - 120 - 350) / 2.0)), 380, 350));
    // the sample taking screen takes the search's windows with it
    desk->closeScreen();
    settle();
    // Every child window has closed with the sample-taking screen.
    EXPECT_TRUE(host.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}
