// The agenda on real widgets against a real company database: the commitment
// search with its colours, refresh, annulment and fulfilment panel; the
// commitment entry in its two modes; the contact reasons.
#include "agenda/busccompromhc.h"
#include "agenda/compromisohc.h"
#include "agenda/motivos.h"
#include "agenda/registro_agenda.h"
#include "common/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/HandOver.h"
#include "tests/support/CompanyTest.h"
#include "tests/support/TestMdiHost.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"
#include "ui/GridServices.h"
#include "ui/RecordNavigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Fixture for the agenda tests: each test runs against the company database with adviser 1 logged
// in. Third party screens are registered so that opening one only records how it was opened. The
// host's child windows are all closed at the end.
class Agenda : public CompanyTest {
protected:
    // Agenda screens are registered first, so pantallas::abrir can open them by name. Fterceros
    // and Fmodtercero are registered next, and they replace whatever the agenda registration would
    // open for those names.
    void SetUp() override {
        CompanyTest::SetUp();
        registrar_agenda();
        // the third party screens, as stand-ins that record how they were opened
        pantallas::registrar(QStringLiteral("Fterceros"), [this](Origen owner, const pantallas::Datos& modo) {
            // Each opening of the third party search appends its owner, so a test can check which
            // screen asked for the search.
            busquedas << owner.owner();
            // The search must be opened by name with no data; any data passed would make this
            // expectation fail inside the test that opened it.
            EXPECT_FALSE(modo.has_value()); // by name alone: a search that selects
            // When a test has set `elegido`, the search leaves that identification in
            // handOver().nit_pendiente. The entry screen reads it when it is activated again, as
            // ANewCommitmentWithThePendingOnesOfTheCurrentRow shows.
            if (!elegido.isEmpty())
                handOver().nit_pendiente = elegido;
        });
        // The modify screen receives the identification as a QString and is recorded along with
        // its owner. The tests check both to see whether the search or the entry screen opened it.
        pantallas::registrar(QStringLiteral("Fmodtercero"),
                             [this](Origen owner, const pantallas::Datos& nit) {
                                 modificados << pantallas::dato<QString>(nit);
                                 duenos << owner.owner();
                             });
        // Adviser code "1" is the one the search preselects as "ADMINISTRADOR DEL SISTEMA" and
        // puts into its statement as `busqueda_compromisos(1,...`.
        session().cod_asesor = QStringLiteral("1");
        // The three priority colours are fixed here because the colour test compares grid
        // backgrounds against these exact session values.
        session().color_prioridad_normal = QColor(192, 255, 192);
        session().color_prioridad_media = QColor(255, 255, 128);
        session().color_prioridad_alta = QColor(255, 128, 128);
    }
    void TearDown() override {
        // Every screen the test opened is closed before the company fixture is torn down.
        host.closeAll();
        CompanyTest::TearDown();
    }

    // Opens the search through the registry, optionally with alert data. It returns the active
    // screen cast to the search, or null with a failed expectation, and waits until its window is
    // active before returning.
    Tfbusccompromhc* buscar(const pantallas::Datos& alerta = {}) {
        pantallas::abrir(QStringLiteral("Fbusccompromhc"), session(), alerta);
        auto* s = qobject_cast<Tfbusccompromhc*>(host.activeScreen());
        EXPECT_NE(s, nullptr);
        if (s) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(s->window()));
        }
        return s;
    }
    // After settling pending events, returns the active screen if it is a T, otherwise null, so
    // callers can ASSERT_NE on the result.
    template <class T> T* abierta() {
        settle();
        return qobject_cast<T*>(host.activeScreen());
    }
    // F5 on the perfil lipidico call of the search: the new commitment's entry.
    Tfcompromisohc* nuevoDesdeLaLlamada(Tfbusccompromhc* s) {
        // "Llamar para entregar resultados del perfil lipidico" is a commitment already in the
        // company database; its third party is 52345678, as the entry tests expect.
        ir(s, QStringLiteral("Llamar para entregar resultados del perfil lipidico"));
        QTest::keyClick(s->DBGridEh1, Qt::Key_F5);
        return abierta<Tfcompromisohc>();
    }
    // Puts the list on the commitment with this subject.
    static void ir(Tfbusccompromhc* s, const QString& obs) {
        // ASSERT works here because the function returns void. Only the current test function is
        // stopped, so callers continue after a failed locate unless they check.
        ASSERT_TRUE(s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(obs)})) << obs.toStdString();
    }
    // Reads the commitment's id straight from the table as text. Callers compare it with dataset
    // text and build SQL from it, so it is kept as a string.
    QString id(const QString& obs) {
        return dm
            .valor(QStringLiteral("select crco_id from crm_compromisos where crco_obs = ") +
                   sqltext::quoted(obs))
            .toString();
    }
    // Commitments of adviser `asesor` the way another workstation writes them.
    void compromiso(const QString& obs, int dias, const char* prioridad, int asesor = 1,
                    const char* cumplido = "N", const QString& nit = QStringLiteral("52345678")) {
        // The row is written with crco_id 0 and the tests read the real id back with id(). The
        // date is today plus `dias` (negative is past), the hour is always 08:00:00, the type is 1
        // and the row is never annulled.
        dm.ejecutar(QStringLiteral(
                        "insert into crm_compromisos (crco_id, crco_nit, crco_fecha, crco_hora, crco_tipo, "
                        "crco_obs, crco_asesor, crco_cumplido, crco_anulado, crco_prioridad) values (0, ") +
                    sqltext::quoted(nit) + QStringLiteral(", ") +
                    sqltext::quotedDate(QDate::currentDate().addDays(dias)) +
                    QStringLiteral(", '08:00:00', 1, ") + sqltext::quoted(obs) + QStringLiteral(", ") +
                    QString::number(asesor) + QStringLiteral(", '") + QLatin1String(cumplido) +
                    QStringLiteral("', 'N', '") + QLatin1String(prioridad) + QStringLiteral("')"));
    }
    // Dates as the database rows read them.
    static QString dia(int dias = 0) {
        // MM/dd/yyyy is the form in which rows() returns date columns, so expected rows are built
        // with it. For example, dia(3) gives the date three days from today in that form.
        return QDate::currentDate().addDays(dias).toString(QStringLiteral("MM/dd/yyyy"));
    }
    static QString hoy() { return dia(); }

    // A fixed host size keeps the geometry and centring expectations reproducible.
    TestMdiHost host{QSize(1100, 800)};
    // `busquedas` holds the owners of each third party search and `duenos` the owners of each
    // modify screen; `modificados` holds the identifications each modify screen was given.
    QList<ScreenBase*> busquedas, duenos;
    QStringList modificados;
    QString elegido;
};

// ------------------------------------------------------------------ search

TEST_F(Agenda, TheSearchListsTheAdvisersCommitmentsColouredByPriority) {
    // One commitment from yesterday for each priority code, all for adviser 1 and pending, so
    // every one is listed and shows its own colour.
    for (const char* p : {"N", "M", "A", "E", "C"})
        compromiso(QStringLiteral("prioridad ") + QLatin1String(p), -1, p);
    // A fulfilled one with high priority: it is listed only once finished ones are shown, and then
    // it gets no priority colour.
    compromiso(QStringLiteral("cumplido alta"), -1, "A", 1, "S");
    // This one belongs to adviser 2 and this one is a week ahead; neither may appear in the first
    // list.
    compromiso(QStringLiteral("de otro asesor"), -1, "A", 2);
    compromiso(QStringLiteral("la otra semana"), 7, "A");
    // The child count is taken before opening, because the search's position cascades by it. For
    // example, with n = 2 the window sits at (4, 6) and is 134 narrower and 126 shorter than the
    // client area.
    const int n = host.childCount();
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Búsqueda de compromisos"));
    const QSize c = host.clientSize();
    EXPECT_EQ(s->subWindow()->geometry(),
              QRect(2 * n, 3 * n, c.width() - 2 * n - 130, c.height() - 3 * n - 120));
    EXPECT_EQ(s->LAsesor->currentText(), QStringLiteral("ADMINISTRADOR DEL SISTEMA"));
    EXPECT_EQ(s->Fecha->date(), QDate::currentDate());
    // The statement carries the adviser code, the chosen date and 'N' for "pending only".
    EXPECT_EQ(s->sentencia(), QStringLiteral("select * from busqueda_compromisos(1,") +
                                  sqltext::quotedDate(QDate::currentDate()) + QStringLiteral(",'N')"));
    // The listed rows must equal the database's pending, unannulled commitments of adviser 1 dated
    // up to today; that count includes the ones seeded in the company database.
    EXPECT_EQ(s->CCompromisos->recordCount(),
              count(QStringLiteral(
                  "select count(*) from crm_compromisos where crco_asesor = 1 and crco_anulado = 'N' "
                  "and crco_cumplido = 'N' and crco_fecha <= current_date")));
    EXPECT_FALSE(s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(QStringLiteral("de otro asesor"))}));
    EXPECT_FALSE(s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(QStringLiteral("la otra semana"))}));
    QStringList titulos;
    // The grid headers are read from the model in column order.
    for (int col = 0; col < s->DBGridEh1->gridModel()->columnCount(); ++col)
        titulos << s->DBGridEh1->gridModel()->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Fecha", "Hora", "Nit", "Cliente", "Contacto", "Comunicación", "Tema",
                                    "Ok", "Prioridad"}));

    // fulfilled ones when asked; then the colours
    QTest::mouseClick(s->CkFinalizadas, Qt::LeftButton);
    // Ticking CkFinalizadas changes only the last argument to 'S', and the list is read again with
    // fulfilled rows included.
    EXPECT_TRUE(s->sentencia().endsWith(QStringLiteral(",'S')")));
    // Expected look for each seeded row: the background of the date and priority cells, and the
    // shown priority name.
    struct Caso {
        const char* obs;
        QColor fondo; // invalid: the grid's own
        const char* nombre;
    } casos[] = {{"prioridad N", session().color_prioridad_normal, "Normal"},
                 {"prioridad M", session().color_prioridad_media, "Media"},
                 {"prioridad A", session().color_prioridad_alta, "Alta"},
                 {"prioridad E", QColor(166, 202, 240), "Especial"},
                 {"prioridad C", QColor(255, 0, 255), "Cartera"},
                 {"cumplido alta", QColor(), "Alta"}};
    GridModel* m = s->DBGridEh1->gridModel();
    const int pr = s->DBGridEh1->columnOf(QStringLiteral("PRIORIDAD"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.obs);
        ir(s, QString::fromUtf8(k.obs));
        const int row = s->CCompromisos->recNo();
        // A row without a priority colour keeps the grid's own background: the alternate colour on
        // odd rows, the palette's Base colour on even rows.
        const QColor propio =
            row % 2 == 1 ? DataGrid::alternateRowColour() : s->DBGridEh1->palette().color(QPalette::Base);
        // Both the first column and the priority column are checked, so the colour must cover the
        // whole row, not just one cell.
        for (int col : {0, pr})
            EXPECT_EQ(s->DBGridEh1->cellStyle(row, col).background, k.fondo.isValid() ? k.fondo : propio);
        EXPECT_EQ(m->data(m->index(row, pr), Qt::DisplayRole).toString(), QString::fromUtf8(k.nombre));
        // The priority cell also has to carry an icon besides its name.
        EXPECT_FALSE(m->data(m->index(row, pr), Qt::DecorationRole).value<QIcon>().isNull());
        // F7 only for pending ones
        EXPECT_EQ(s->SpeedButton1->isEnabled(), k.fondo.isValid());
    }

    // future commitments when the setting says so: the date does not count
    dm.ejecutar(QStringLiteral("update configuracion set conf_valor = 'SI' where conf_propiedad = "
                               "'VER COMPROMISOS FUTUROS EN BUSQUEDA DE COMPROMISOS'"));
    // The configuration is loaded again, so the changed setting is seen by the open search without
    // reopening it.
    dm.cargue_configuracion();
    // Changing the date makes the list refresh. With the setting on, the date is replaced by
    // '9999/12/31', which is why a date thirty days back still lists next week's commitment. The
    // last argument stays 'S' because CkFinalizadas is still ticked.
    s->Fecha->setDate(QDate::currentDate().addDays(-30));
    EXPECT_EQ(s->sentencia(), QStringLiteral("select * from busqueda_compromisos(1,'9999/12/31','S')"));
    EXPECT_TRUE(s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(QStringLiteral("la otra semana"))}));

    // another adviser typed by name; a name of no adviser keeps the one located last
    s->LAsesor->setEditText(QStringLiteral("PATRICIA GOMEZ"));
    EXPECT_TRUE(s->sentencia().startsWith(QStringLiteral("select * from busqueda_compromisos(2,")));
    EXPECT_TRUE(s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(QStringLiteral("de otro asesor"))}));
    // "PATRICIA GOME" names no adviser, so the statement keeps code 2 from the last name that
    // matched.
    s->LAsesor->setEditText(QStringLiteral("PATRICIA GOME"));
    EXPECT_TRUE(s->sentencia().startsWith(QStringLiteral("select * from busqueda_compromisos(2,")));
    EXPECT_EQ(dialogs.errors, QStringList());
}

TEST_F(Agenda, AUserWithoutAdviserGetsAnEmptyListUntilHeChoosesOne) {
    // Both an empty adviser code and "77" are tried; neither may preselect an adviser.
    for (const char* codigo : {"", "77"}) {
        SCOPED_TRACE(codigo);
        session().cod_asesor = QString::fromLatin1(codigo);
        Tfbusccompromhc* s = buscar();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->LAsesor->currentText(), QString());
        // With no adviser chosen the dataset is never opened, and F7 is disabled.
        EXPECT_FALSE(s->CCompromisos->active());
        EXPECT_FALSE(s->SpeedButton1->isEnabled());
        // with nothing listed, Modify, Annul and F7 do nothing; New hands over no third party
        for (int key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_F7})
            QTest::keyClick(s->DBGridEh1, Qt::Key(key));
        // None of the three keys opened a screen or asked a question: the search is still the
        // active screen and no question was recorded.
        EXPECT_EQ(host.activeScreen(), s);
        EXPECT_EQ(dialogs.questions, QStringList());
        // Choosing an adviser from the list is enough to open the dataset, and adviser 2 has rows.
        s->LAsesor->setCurrentIndex(s->LAsesor->findText(QStringLiteral("PATRICIA GOMEZ")));
        EXPECT_TRUE(s->CCompromisos->active());
        EXPECT_GT(s->CCompromisos->recordCount(), 0);
        // Closing everything gives the next pass a freshly opened search with the new session
        // code.
        host.closeAll();
    }
    EXPECT_EQ(dialogs.errors, QStringList());
}

// Each minute the list is read again: a commitment another user wrote shows
// without any action, and the list stays on the row the user was on.
TEST_F(Agenda, TheListRefreshesEveryMinute) {
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    // An interval of 60000 ms, one minute, and the timer is already running when the search opens.
    EXPECT_EQ(s->Timer1->interval(), 60000);
    EXPECT_TRUE(s->Timer1->isActive());
    const int antes = s->CCompromisos->recordCount();
    // The cursor is moved off the first row, so the check after the refresh shows the position was
    // restored by ID rather than reset.
    s->CCompromisos->last();
    const Value actual = s->CCompromisos->value(QStringLiteral("ID"));
    compromiso(QStringLiteral("escrito en otro puesto"), 0, "A");
    // With a 20 ms interval the refresh fires well inside the 5 second wait, and the row written
    // behind the screen's back appears as antes + 1.
    s->Timer1->setInterval(20); // a minute, shortened
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->CCompromisos->recordCount() == antes + 1; }, 5000));
    EXPECT_EQ(s->CCompromisos->value(QStringLiteral("ID")), actual);
    // The timer is stopped so the next increase can only come from activating the window.
    s->Timer1->stop();
    // and when the window becomes active again
    compromiso(QStringLiteral("otro mas"), 0, "N");
    // Another subwindow is activated and then the search again; that activation alone must reload
    // the list, so it now has both new rows (antes + 2).
    auto* otra = host.mdiArea()->addSubWindow(new QWidget);
    otra->show();
    host.mdiArea()->setActiveSubWindow(otra);
    host.mdiArea()->setActiveSubWindow(s->subWindow());
    EXPECT_EQ(s->CCompromisos->recordCount(), antes + 2);
}

// The commitment alert passes its commitment: the list opens on it.
TEST_F(Agenda, TheListOpensOnTheAlertsCommitment) {
    // The commitment "Recordar el ayuno de 12 horas" is in the company database; its id must exist
    // for the alert to point at it.
    const QString buscado = id(QStringLiteral("Recordar el ayuno de 12 horas"));
    ASSERT_FALSE(buscado.isEmpty());
    // The id is passed as the alert data of the opening.
    Tfbusccompromhc* s = buscar(buscado);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CCompromisos->text(QStringLiteral("ID")), buscado);
}

TEST_F(Agenda, AnnullingAsksFirstAndTakesTheRowOffTheList) {
    compromiso(QStringLiteral("que sobra"), 0, "N");
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    ir(s, QStringLiteral("que sobra"));
    const int antes = s->CCompromisos->recordCount();
    // The first confirmation is answered no and the second yes.
    dialogs.answers = {false, true};
    QTest::keyClick(s->DBGridEh1, Qt::Key_F3);
    // The question names the commitment by its subject.
    EXPECT_EQ(dialogs.questions,
              QStringList{QStringLiteral("Esta seguro de eliminar el compromiso que sobra?")});
    // After "no" the row is still unannulled in the table and still on the list.
    EXPECT_EQ(
        count(QStringLiteral(
            "select count(*) from crm_compromisos where crco_obs = 'que sobra' and crco_anulado = 'N'")),
        1);
    EXPECT_EQ(s->CCompromisos->recordCount(), antes);
    // The second F3 is confirmed: the row stays in the table marked crco_anulado = 'S' and leaves
    // the list.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(
        count(QStringLiteral(
            "select count(*) from crm_compromisos where crco_obs = 'que sobra' and crco_anulado = 'S'")),
        1);
    EXPECT_EQ(s->CCompromisos->recordCount(), antes - 1);
    EXPECT_FALSE(s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(QStringLiteral("que sobra"))}));
}

// ------------------------------------------------------------------ fulfilment

TEST_F(Agenda, FulfillingRecordsTheEventAndMarksTheCommitment) {
    // A medium priority commitment for today, for the default third party 52345678.
    compromiso(QStringLiteral("llamar a la paciente"), 0, "M");
    const QString c = id(QStringLiteral("llamar a la paciente"));
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    ir(s, QStringLiteral("llamar a la paciente"));

    // Cancel leaves nothing
    QTest::keyClick(s->DBGridEh1, Qt::Key_F7);
    ASSERT_TRUE(s->panelVisible());
    EXPECT_EQ(s->ENit->text(), QStringLiteral("52345678"));
    EXPECT_EQ(s->Nombre->text(), QStringLiteral("RODRIGUEZ MARTINEZ ANA MARIA"));
    EXPECT_EQ(s->DBMemoTema->toPlainText(), QStringLiteral("llamar a la paciente"));
    EXPECT_EQ(s->DBLookupMotivo->currentText(), QStringLiteral("ENTREGA DE RESULTADOS"));
    // The fields of a follow-up commitment stay disabled until the cknuevo box is checked.
    for (QWidget* w : std::initializer_list<QWidget*>{s->NFec, s->NHor, s->Obs, s->prioridad})
        EXPECT_FALSE(w->isEnabled());
    // Esc in the solution closes the panel without writing. Three events is the number already in
    // the database, and it is the baseline for the later counts.
    QTest::keyClick(s->DBMemoSolucion, Qt::Key_Escape);
    EXPECT_FALSE(s->panelVisible());
    EXPECT_EQ(host.activeScreen(), s);
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_eventos")), 3);

    // the edit client button opens the third party, owned by the search
    QTest::keyClick(s->DBGridEh1, Qt::Key_F7);
    QTest::mouseClick(s->PngSpeedButton3, Qt::LeftButton);
    EXPECT_EQ(modificados, QStringList{QStringLiteral("52345678")});
    EXPECT_EQ(duenos, QList<ScreenBase*>{s});

    s->DBLookupMotivo->setFocus();
    s->DBLookupMotivo->setCurrentIndex(s->DBLookupMotivo->findText(QStringLiteral("RECORDATORIO DE CITA")));
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so it is emitted
    // here by hand for the screen to take the choice.
    s->DBLookupMotivo->activated(s->DBLookupMotivo->currentIndex());
    s->DBLookupRespuesta->setCurrentIndex(s->DBLookupRespuesta->findText(QStringLiteral("NO CONTESTA")));
    s->DBLookupRespuesta->activated(s->DBLookupRespuesta->currentIndex());
    s->DBMemoSolucion->setFocus();
    // The apostrophe checks that the solution is quoted correctly when it is stored.
    QTest::keyClicks(s->DBMemoSolucion, QStringLiteral("Deje mensaje con O'Neil"));
    // F2 in the solution saves the event and closes the panel.
    QTest::keyClick(s->DBMemoSolucion, Qt::Key_F2);
    EXPECT_FALSE(s->panelVisible());
    EXPECT_EQ(dialogs.errors, QStringList());
    // The newest event: type 907, today, the chosen reason and answer stored as codes 2 and 2,
    // adviser 1, the topic as crev_explica, the third party, no contact, not annulled, the
    // solution, the commitment's id, and empty product, value, priority, notes and origin.
    EXPECT_EQ(rows(QStringLiteral(
                  "select crev_tipo, crev_fecha, crev_motivo, crev_asesor, crev_respuesta, crev_explica, "
                  "crev_actividad, crcl_nit, crcl_contacto, crev_anulado, crev_solucion, crco_id, "
                  "crev_producto, crev_valor, crev_prioridad, crev_obs, crev_origen from crm_eventos "
                  "where crev_id = (select max(crev_id) from crm_eventos)")),
              QStringList{QStringLiteral("907|") + hoy() +
                          QStringLiteral("|2|1|2|llamar a la paciente|1|52345678||N|"
                                         "Deje mensaje con O'Neil|") +
                          c + QStringLiteral("|||||")});
    // The commitment is marked fulfilled but not annulled.
    EXPECT_EQ(
        rows(QStringLiteral("select crco_cumplido, crco_anulado from crm_compromisos where crco_id = ") + c),
        QStringList{QStringLiteral("S|N")});
    // Without cknuevo no follow-up commitment is made: the third party has no pending one from
    // today on.
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from crm_compromisos where crco_nit = '52345678' and crco_cumplido = 'N' "
                  "and crco_fecha >= current_date")),
              0);
    EXPECT_FALSE(
        s->CCompromisos->locate({QStringLiteral("OBS")}, {Value(QStringLiteral("llamar a la paciente"))}));
}

TEST_F(Agenda, FulfillingWithReschedulingWritesBothInOneSave) {
    // A high priority commitment from yesterday, which is still listed because its date is up to
    // today.
    compromiso(QStringLiteral("pedir la orden"), -1, "A");
    const QString c = id(QStringLiteral("pedir la orden"));
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    ir(s, QStringLiteral("pedir la orden"));
    QTest::keyClick(s->DBGridEh1, Qt::Key_F7);
    s->DBMemoSolucion->setFocus();
    QTest::keyClicks(s->DBMemoSolucion, QStringLiteral("Volver a llamar: 'urgente'"));
    // Checking cknuevo fills the follow-up with defaults: today's date, the solution text copied
    // as its subject, priority N and the logged adviser.
    s->cknuevo->click();
    ASSERT_TRUE(s->cknuevo->isChecked());
    EXPECT_EQ(s->NFec->date(), QDate::currentDate());
    EXPECT_EQ(s->Obs->text(), QStringLiteral("Volver a llamar: 'urgente'"));
    EXPECT_EQ(s->prioridad->currentData().toString(), QStringLiteral("N"));
    EXPECT_EQ(s->asesor->currentText(), QStringLiteral("ADMINISTRADOR DEL SISTEMA"));

    // no adviser: refused with a message, nothing written, the panel keeps everything
    s->asesor->setCurrentIndex(-1);
    QTest::keyClick(s->Obs, Qt::Key_F2);
    EXPECT_EQ(dialogs.informations, QStringList{QStringLiteral("Elija el encargado del nuevo compromiso.")});
    EXPECT_TRUE(s->panelVisible());
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_eventos")), 3);

    // nor without a date or an hour: none is made up
    s->asesor->setCurrentIndex(s->asesor->findText(QStringLiteral("PATRICIA GOMEZ")));
    // The minimum date and the minimum time count as empty, and each is refused with its own
    // message rather than replaced by a default.
    s->NFec->setDate(s->NFec->minimumDate());
    QTest::keyClick(s->Obs, Qt::Key_F2);
    s->NFec->setDate(QDate::currentDate());
    s->NHor->setTime(s->NHor->minimumTime());
    QTest::keyClick(s->Obs, Qt::Key_F2);
    EXPECT_EQ(dialogs.informations, (QStringList{QStringLiteral("Elija el encargado del nuevo compromiso."),
                                                 QStringLiteral("Escriba la fecha del nuevo compromiso."),
                                                 QStringLiteral("Escriba la hora del nuevo compromiso.")}));
    // A time box set to its minimum shows no text.
    EXPECT_EQ(s->NHor->text().trimmed(), QString()); // an empty box shows nothing
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_eventos")), 3);
    s->NFec->setDate(QDate::currentDate().addDays(2));
    s->NHor->setTime(QTime(10, 30));
    s->prioridad->setCurrentIndex(s->prioridad->findData(QStringLiteral("C")));
    s->Obs->setFocus();
    s->Obs->selectAll();
    // SQL-looking text has to be stored literally, as the crco_obs check of the new commitment
    // shows.
    QTest::keyClicks(s->Obs, QStringLiteral("Llamar a O'Brien'); delete from crm_eventos; --"));
    QTest::keyClick(s->Obs, Qt::Key_F2);
    EXPECT_FALSE(s->panelVisible());
    EXPECT_EQ(dialogs.errors, QStringList());
    // The event keeps the panel's unchanged reason (code 1) and adviser 1, with the typed
    // solution, and points at the old commitment.
    EXPECT_EQ(rows(QStringLiteral(
                  "select crev_tipo, crev_motivo, crev_asesor, crev_solucion, crco_id from crm_eventos "
                  "where crev_id = (select max(crev_id) from crm_eventos)")),
              QStringList{QStringLiteral("907|1|1|Volver a llamar: 'urgente'|") + c});
    EXPECT_EQ(rows(QStringLiteral("select crco_cumplido from crm_compromisos where crco_id = ") + c),
              QStringList{QStringLiteral("S")});
    const QString fecha = dia(2);
    // Only one commitment has an id above the old one. It is the follow-up: same third party, two
    // days ahead at 10:30, type 1, the literal subject, adviser 2, contact 0, pending, not
    // annulled, priority C, registered today by RECEPCION, with no alert hour.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "select crco_nit, crco_fecha, crco_hora, crco_tipo, crco_obs, crco_asesor, crco_contacto, "
                 "crco_cumplido, crco_anulado, crco_prioridad, crco_fecreg, crco_usuario, crco_horaaviso "
                 "from crm_compromisos where crco_id > ") +
             c),
        QStringList{QStringLiteral("52345678|") + fecha +
                    QStringLiteral("|10:30:00|1|Llamar a O'Brien'); delete from crm_eventos; --|2|0|N|N|C|") +
                    hoy() + QStringLiteral("|RECEPCION|")});
}

// A refused event: the translated message, the panel open with what was
// typed, the commitment unmarked.
TEST_F(Agenda, ARefusedEventKeepsThePanelOpen) {
    // Reason 50 is created active so the panel lists it.
    dm.ejecutar(QStringLiteral(
        "insert into crm_evento_motivo (crem_id, crem_nombre, crem_activo) values (50, 'A BORRAR', 'S')"));
    compromiso(QStringLiteral("uno que falla"), 0, "N");
    const QString c = id(QStringLiteral("uno que falla"));
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    ir(s, QStringLiteral("uno que falla"));
    QTest::keyClick(s->DBGridEh1, Qt::Key_F7);
    s->DBLookupMotivo->setCurrentIndex(s->DBLookupMotivo->findText(QStringLiteral("A BORRAR")));
    s->DBLookupMotivo->activated(s->DBLookupMotivo->currentIndex());
    s->DBMemoSolucion->setFocus();
    QTest::keyClicks(s->DBMemoSolucion, QStringLiteral("lo escrito"));
    // meanwhile another user deletes the reason
    dm.ejecutar(QStringLiteral("delete from crm_evento_motivo where crem_id = 50"));
    QTest::keyClick(s->DBMemoSolucion, Qt::Key_F2);
    // Exactly one error is shown, and it is the database refusal translated into the message about
    // deleting or inserting in a table.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().startsWith(
        QStringLiteral("Está borrando o insertando un registro en la tabla")))
        << dialogs.errors.first().toStdString();
    // After the refusal, everything typed is still there and nothing is written: the commitment is
    // still pending and the event count is unchanged.
    EXPECT_TRUE(s->panelVisible());
    EXPECT_EQ(s->DBMemoSolucion->toPlainText(), QStringLiteral("lo escrito"));
    EXPECT_EQ(rows(QStringLiteral("select crco_cumplido from crm_compromisos where crco_id = ") + c),
              QStringList{QStringLiteral("N")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_eventos")), 3);
    // another reason, and it goes through
    s->DBLookupMotivo->setCurrentIndex(0);
    s->DBLookupMotivo->activated(0);
    QTest::keyClick(s->DBMemoSolucion, Qt::Key_F2);
    EXPECT_FALSE(s->panelVisible());
    EXPECT_EQ(rows(QStringLiteral("select crev_solucion from crm_eventos where crco_id = ") + c),
              QStringList{QStringLiteral("lo escrito")});
}

// ------------------------------------------------------------------ entry

TEST_F(Agenda, ANewCommitmentWithThePendingOnesOfTheCurrentRow) {
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    // F5 on the perfil lipidico row opens a new commitment's entry owned by the search.
    auto* e = nuevoDesdeLaLlamada(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->owner(), s);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Nuevo Compromiso"));
    // The entry is 542×380 when it shows the group of pending commitments; when only viewing one
    // it is 290 high, without that group.
    EXPECT_EQ(e->subWindow()->size(), QSize(542, 380));
    EXPECT_TRUE(e->GroupBox2->isVisible());
    // the pending ones of that third party only
    EXPECT_EQ(e->CPendientes->recordCount(),
              count(QStringLiteral("select count(*) from crm_compromisos where crco_nit = '52345678' and "
                                   "crco_cumplido = 'N' and crco_anulado = 'N'")));
    // the defaults
    EXPECT_EQ(e->DBLookupTipo->currentData().toString(), QStringLiteral("1"));
    EXPECT_EQ(e->DBDateFecha->date(), QDate::currentDate());
    EXPECT_EQ(e->DBPrioridad->currentData().toString(), QStringLiteral("N"));
    EXPECT_EQ(e->ENit->text(), QStringLiteral("99"));
    EXPECT_EQ(e->NomCli->text(),
              dm.valor(QStringLiteral("select terc_nom from terceros where terc_nit = '99'")).toString());
    EXPECT_EQ(e->DBLookupAsesor->currentIndex(), -1);

    // a past date is refused and today put back; a later one is taken
    e->DBDateFecha->setFocus();
    e->DBDateFecha->setDate(QDate::currentDate().addDays(-1));
    // Return ends the date edit. A past date is refused with a message, and today is put back in
    // both the widget and the dataset's CRCO_FECHA.
    QTest::keyClick(e->DBDateFecha, Qt::Key_Return);
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("No se pueden grabar compromisos de fecha anterior a hoy.")});
    EXPECT_EQ(e->DBDateFecha->date(), QDate::currentDate());
    EXPECT_EQ(e->CCompromiso->value(QStringLiteral("CRCO_FECHA")).toDate(), QDate::currentDate());
    e->DBDateFecha->setFocus();
    // A date three days ahead is taken silently: still only the one message.
    e->DBDateFecha->setDate(QDate::currentDate().addDays(3));
    QTest::keyClick(e->DBDateFecha, Qt::Key_Return);
    EXPECT_EQ(dialogs.informations.size(), 1);

    // "?" in "Contactar a:" empties it and opens the search; the pick comes back on activation
    elegido = QStringLiteral("79456123");
    e->ENit->setFocus();
    e->ENit->selectAll();
    // Text beginning with "?" empties the box and opens the third party search owned by the entry
    // instead of looking up "?gomez".
    QTest::keyClicks(e->ENit, QStringLiteral("?gomez"));
    QTest::keyClick(e->ENit, Qt::Key_Return);
    settle();
    EXPECT_EQ(busquedas, QList<ScreenBase*>{e});
    EXPECT_EQ(e->ENit->text(), QString());
    // Switching to another subwindow and back activates the entry. On activation it takes the
    // handed-over identification, fills the name, and lists that party's one pending commitment in
    // Lanterior.
    auto* otra = host.mdiArea()->addSubWindow(new QWidget);
    otra->show();
    host.mdiArea()->setActiveSubWindow(otra);
    host.mdiArea()->setActiveSubWindow(e->subWindow());
    EXPECT_EQ(e->ENit->text(), QStringLiteral("79456123"));
    EXPECT_EQ(e->NomCli->text(), QStringLiteral("GOMEZ LOPEZ CARLOS ANDRES"));
    EXPECT_EQ(e->Lanterior->count(), 1);
    EXPECT_TRUE(e->Lanterior->itemText(0).startsWith(
        QStringLiteral("Pendiente ") + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) +
        QStringLiteral(":Enviar por correo")));
    // still the pending ones of the row the screen was opened on
    EXPECT_EQ(e->CPendientes->text(QStringLiteral("OBS")).isEmpty(), false);

    // "Cumplido" marks the current pending one, and the grid keeps it until refreshed
    const int pendientes = e->CPendientes->recordCount();
    const QString marcado = e->CPendientes->text(QStringLiteral("ID"));
    // "Cumplido" marks the current pending commitment fulfilled in the table at once, but the grid
    // keeps the row until SBRefrescar reads it again, which drops it.
    QTest::mouseClick(e->PngBitBtn1, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("select crco_cumplido from crm_compromisos where crco_id = ") + marcado),
              QStringList{QStringLiteral("S")});
    EXPECT_EQ(e->CPendientes->recordCount(), pendientes);
    QTest::mouseClick(e->SBRefrescar, Qt::LeftButton);
    EXPECT_EQ(e->CPendientes->recordCount(), pendientes - 1);

    // saved with the adviser and a subject: numbered, user and date given by the database
    e->DBLookupAsesor->setCurrentIndex(e->DBLookupAsesor->findText(QStringLiteral("PATRICIA GOMEZ")));
    e->DBLookupAsesor->activated(e->DBLookupAsesor->currentIndex());
    e->DBEditObs->setFocus();
    QTest::keyClicks(e->DBEditObs, QStringLiteral("Confirmar cita d'"));
    // A character typed with a dead key arrives as an insertion, not a key click; combined with
    // the apostrophe it checks quoting of accented text.
    e->DBEditObs->insert(QStringLiteral("Ávila")); // typed with a dead key
    // The guard becomes null when the entry closes after a successful save.
    QPointer<Tfcompromisohc> guarda(e);
    QTest::keyClick(e->DBEditObs, Qt::Key_F2);
    settle();
    EXPECT_TRUE(guarda.isNull());
    EXPECT_EQ(dialogs.errors, QStringList());
    // The saved commitment carries the chosen third party, the date three days ahead, type 1,
    // adviser 2, pending, not annulled, priority N, today's registration date and user RECEPCION.
    // Its id is above 0 because the database numbered it.
    EXPECT_EQ(rows(QStringLiteral(
                  "select crco_nit, crco_fecha, crco_tipo, crco_asesor, crco_cumplido, crco_anulado, "
                  "crco_prioridad, crco_fecreg, crco_usuario, crco_id > 0 from crm_compromisos where "
                  "crco_obs = 'Confirmar cita d''Ávila'")),
              QStringList{QStringLiteral("79456123|") + dia(3) + QStringLiteral("|1|2|N|N|N|") + hoy() +
                          QStringLiteral("|RECEPCION|1")});
}

// Ctrl+F in the pending grid finds a text in any column, after the current
// row and round to the first, with a beep when no row shows it. "Cumplido"
// records no event, so it links none: an event recorded earlier today for
// the same third party and adviser keeps its own (none).
TEST_F(Agenda, ThePendingOnesAreFoundByTextAndCumplidoLinksNoEvent) {
    // The pending grid will hold three rows for 52345678: this one of adviser 2 due in two days,
    // the next one due tomorrow, and the perfil lipidico call.
    compromiso(QStringLiteral("Enviar la factura del convenio"), 2, "N", 2);
    compromiso(QStringLiteral("Recordar la cita del martes"), 1, "N");
    // An event recorded earlier today for the same third party and adviser, linked to no
    // commitment.
    dm.ejecutar(QStringLiteral(
        "insert into crm_eventos (crev_id, crev_tipo, crev_fecha, crev_hora, crev_motivo, crev_asesor, "
        "crev_respuesta, crev_explica, crev_actividad, crcl_nit, crcl_contacto, crev_anulado) values (0, 1, "
        "current_date, current_time, 1, 1, 1, 'llamada sin compromiso', 1, '52345678', 0, 'N')"));
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    auto* e = nuevoDesdeLaLlamada(s);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->CPendientes->recordCount(), 3);
    EXPECT_EQ(e->CPendientes->text(QStringLiteral("OBS")), QStringLiteral("Enviar la factura del convenio"));

    e->DBGridPendientes->setFocus();
    // Four searches in a row, each starting after the current row. From the factura row, "CITA"
    // finds the cita row regardless of case. From there, "perfil" finds the perfil lipidico call.
    // "patricia" matches only the adviser column of the factura row and wraps round to it. "no hay
    // tal" matches nothing, so the cursor stays put.
    dialogs.textAnswers = {QStringLiteral("CITA"), QStringLiteral("perfil"), QStringLiteral("patricia"),
                           QStringLiteral("no hay tal")};
    for (const char* obs :
         {"Recordar la cita del martes", "Llamar para entregar resultados del perfil lipidico",
          "Enviar la factura del convenio", "Enviar la factura del convenio"}) {
        QTest::keyClick(e->DBGridPendientes, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(e->CPendientes->text(QStringLiteral("OBS")), QString::fromLatin1(obs));
    }
    // Only the failed search beeps, and each Ctrl+F asks for its text once.
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(dialogs.textQuestions.size(), 4);

    dialogs.textAnswers = {QStringLiteral("martes")};
    QTest::keyClick(e->DBGridPendientes, Qt::Key_F, Qt::ControlModifier);
    const QString marcado = e->CPendientes->text(QStringLiteral("ID"));
    EXPECT_EQ(marcado, id(QStringLiteral("Recordar la cita del martes")));
    // "Cumplido" on the cita row marks it fulfilled without writing any event for it.
    QTest::mouseClick(e->PngBitBtn1, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("select crco_cumplido from crm_compromisos where crco_id = ") + marcado),
              QStringList{QStringLiteral("S")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_eventos where crco_id = ") + marcado), 0);
    // The earlier event is not linked either: its crco_id stays null, read as 0 here.
    EXPECT_EQ(
        rows(QStringLiteral(
            "select coalesce(crco_id, 0) from crm_eventos where crev_explica = 'llamada sin compromiso'")),
        QStringList{QStringLiteral("0")});
    EXPECT_EQ(dialogs.errors, QStringList());
}

TEST_F(Agenda, AnExistingCommitmentIsShownAndCannotBeSaved) {
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    ir(s, QStringLiteral("Llamar para entregar resultados del perfil lipidico"));
    // F4 opens the current row's commitment for viewing, not a new entry.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F4);
    auto* e = abierta<Tfcompromisohc>();
    ASSERT_NE(e, nullptr);
    // While viewing, saving is disabled and the pending group is hidden. The window is 90 shorter,
    // and the creating user and two earlier lines are shown.
    EXPECT_TRUE(e->viendo());
    EXPECT_FALSE(e->SBGrabar->isEnabled());
    EXPECT_FALSE(e->GroupBox2->isVisible());
    EXPECT_EQ(e->subWindow()->size(), QSize(542, 290));
    EXPECT_EQ(e->DBEditObs->text(), QStringLiteral("Llamar para entregar resultados del perfil lipidico"));
    EXPECT_EQ(e->LUsuario->text(), QStringLiteral("RECEPCION"));
    EXPECT_EQ(e->Lanterior->count(), 2);
    e->DBEditObs->setFocus();
    QTest::keyClicks(e->DBEditObs, QStringLiteral(" cambiado"));
    // F2 after an edit neither saves nor closes anything: the entry stays active and no subject
    // ending in "cambiado" exists.
    QTest::keyClick(e->DBEditObs, Qt::Key_F2);
    EXPECT_EQ(host.activeScreen(), e);
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_compromisos where crco_obs like '%cambiado'")),
              0);
    // the third party screen it opens is its own, and closes with the search
    QTest::mouseClick(e->PngSpeedButton3, Qt::LeftButton);
    EXPECT_EQ(modificados, QStringList{QStringLiteral("52345678")});
    EXPECT_EQ(duenos, QList<ScreenBase*>{e});
    QPointer<Tfcompromisohc> guarda(e);
    // Closing the search also closes the entry it owns.
    s->closeScreen();
    settle();
    EXPECT_TRUE(guarda.isNull());

    // a commitment that is gone
    const int antes = host.childCount();
    // An id with no commitment behind it: a message is shown and no window is added.
    pantallas::abrir(QStringLiteral("Fcompromisohc"), session(),
                     CompromisoPedido{QStringLiteral("987654"), {}});
    settle();
    EXPECT_EQ(dialogs.informations,
              QStringList{QStringLiteral("No se encontró el compromiso seleccionado.")});
    EXPECT_EQ(host.childCount(), antes);
}

// ------------------------------------------------------------------ reasons

TEST_F(Agenda, ContactReasons) {
    Tfbusccompromhc* s = buscar();
    ASSERT_NE(s, nullptr);
    // F7 opens the fulfilment panel, whose PngSpeedButton6 opens the reasons owned by the search.
    QTest::keyClick(s->DBGridEh1, Qt::Key_F7);
    QTest::mouseClick(s->PngSpeedButton6, Qt::LeftButton);
    auto* m = abierta<Tfmotivos>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->owner(), s);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Motivos comunicación"));
    EXPECT_EQ(m->subWindow()->size(), QSize(292, 350));
    const QSize c = host.clientSize();
    // The reasons window is centred in the client area less 125 across and 120 down, rounding up.
    // For example, a width of 1000 gives ceil(583 / 2) = 292.
    EXPECT_EQ(m->subWindow()->pos(), QPoint(int(std::ceil((c.width() - 292 - 125) / 2.0)),
                                            int(std::ceil((c.height() - 350 - 120) / 2.0))));
    // The grid's export file name is "Motivos".
    EXPECT_EQ(m->servicios->settings().exportFileName, QStringLiteral("Motivos"));
    // All reasons are listed, active or not.
    EXPECT_EQ(m->filas->recordCount(), count(QStringLiteral("select count(*) from crm_evento_motivo")));

    // a new row starts active; one left without code goes without a word
    const int filas = m->filas->recordCount();
    // A new row starts with CREM_ACTIVO = "S".
    QTest::mouseClick(m->navegador->insert, Qt::LeftButton);
    EXPECT_EQ(m->filas->text(QStringLiteral("CREM_ACTIVO")), QStringLiteral("S"));
    m->filas->setValue(QStringLiteral("CREM_NOMBRE"), Value(QStringLiteral("SIN CODIGO")));
    // Moving on from a new row that has only a name drops it without a message: the count is
    // unchanged and the dataset is back in browse state.
    QTest::mouseClick(m->navegador->next, Qt::LeftButton);
    EXPECT_EQ(m->filas->recordCount(), filas);
    EXPECT_EQ(m->filas->state(), ClientDataSet::State::Browse);
    QTest::mouseClick(m->navegador->insert, Qt::LeftButton);
    // Code 1 belongs to an existing reason. Posting only keeps it in the dataset; the database
    // refuses it when the changes are applied.
    m->filas->setValue(QStringLiteral("CREM_ID"), Value(1)); // the code of an existing reason: refused
    m->filas->setValue(QStringLiteral("CREM_NOMBRE"), Value(QStringLiteral("REPETIDO")));
    m->filas->post();
    QTest::mouseClick(m->navegador->insert, Qt::LeftButton);
    m->filas->setValue(QStringLiteral("CREM_ID"), Value(40));
    m->filas->setValue(QStringLiteral("CREM_NOMBRE"), Value(QStringLiteral("O'HIGGINS")));
    m->filas->post();
    m->filas->locate({QStringLiteral("CREM_ID")}, {Value(3)});
    m->filas->edit();
    m->filas->setValue(QStringLiteral("CREM_ACTIVO"), Value(QStringLiteral("N")));
    m->filas->post();
    // Nothing is applied before F2, so no error is shown yet.
    EXPECT_EQ(dialogs.errors, QStringList());
    // F2 applies all changes. The new reason 40 and the deactivation of 3 are stored, while the
    // duplicate is refused with one error and the window stays open.
    QTest::keyClick(m->DBGrid1, Qt::Key_F2);
    // the good changes are stored, the refused one stays pending and the window open
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(host.activeScreen(), m);
    EXPECT_EQ(
        rows(QStringLiteral(
            "select crem_id, crem_nombre, crem_activo from crm_evento_motivo where crem_id in (3, 40) "
            "order by crem_id")),
        (QStringList{QStringLiteral("3|SEGUIMIENTO DE TRATAMIENTO|N"), QStringLiteral("40|O'HIGGINS|S")}));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from crm_evento_motivo where crem_nombre = 'SIN CODIGO'")), 0);
    // Only the refused insertion remains as a pending change.
    EXPECT_EQ(m->filas->changeCount(), 1);
    // Esc drops it
    QPointer<Tfmotivos> guarda(m);
    // Esc discards the pending change and closes the window, so REPETIDO is never stored.
    QTest::keyClick(m->DBGrid1, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(guarda.isNull());
    EXPECT_EQ(count(QStringLiteral("select count(*) from crm_evento_motivo where crem_nombre = 'REPETIDO'")),
              0);
    // the open search keeps its list; a new one leaves the inactive reason out
    EXPECT_NE(s->DBLookupMotivo->findText(QStringLiteral("SEGUIMIENTO DE TRATAMIENTO")), -1);
    host.closeAll();
    // A freshly opened search leaves the inactive reason out and offers the new one.
    Tfbusccompromhc* otra = buscar();
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(otra->DBLookupMotivo->findText(QStringLiteral("SEGUIMIENTO DE TRATAMIENTO")), -1);
    EXPECT_NE(otra->DBLookupMotivo->findText(QStringLiteral("O'HIGGINS")), -1);
}

} // namespace
