// The sample-taking screen against a real company database: defaults, rows
// shown by the number of samples, the identification lookup, saving under
// fresh numbers, and a save that survives a database that went away.
#include "data/ClientDataSet.h"
#include "data/Esquema.h"
#include "data/FbConnection.h"
#include "data/Installation.h"
#include "samples/tomamuest.h"
#include "tests/support/CompanyTest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {
class SampleDesk : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        pantallas::registrar(QStringLiteral("Fimprmuestra"), [this](Origen, const pantallas::Datos& d) {
            printed << QString::number(pantallas::dato<qint64>(d));
        });
        pantallas::registrar(QStringLiteral("Fnvotercerotm"), [this](Origen, const pantallas::Datos& nit) {
            newPatientFor << pantallas::dato<QString>(nit);
        });
    }
    void open() { screen = show(new Tftomamuest(session())); }
    void typeNit(const QString& nit) {
        screen->DBEditNit->setFocus();
        screen->DBEditNit->clear();
        QTest::keyClicks(screen->DBEditNit, nit);
        QTest::keyClick(screen->DBEditNit, Qt::Key_Return);
    }
    void chooseExam(int row, int code) {
        QComboBox* c = screen->CBExamen[row];
        c->setCurrentIndex(c->findData(QString::number(code)));
        emit c->activated(c->currentIndex());
    }
    qint64 count(const QString& where = QString()) {
        return CompanyTest::count(QStringLiteral("select count(*) from toma_muestra ") + where);
    }
    // A key pressed where the focus is, as the user presses it.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    // The company database on the private Firebird server, which can be shut down under the
    // screen; false when no server is configured.
    bool openOnServer() {
        if (TestDatabases::serverHost().isEmpty())
            return false;
        serverFile = TestDatabases::serverDir() +
                     QStringLiteral("/desk_%1.fdb").arg(QCoreApplication::applicationPid());
        serverPath = TestDatabases::serverHost() + QLatin1Char(':') + serverFile;
        QFile::remove(serverFile);
        esquema::crear(serverPath, esquema::TipoBase::Compania, QStringLiteral("SYSDBA"),
                       TestDatabases::sysdbaPassword());
        for (const char* script : {"zentavo_seed.sql", "demo_zentavo.sql"})
            Installation::runBundledScript(serverPath, QLatin1String(script));
        dm.Zentavo.close();
        dm.Zentavo.setParam(QStringLiteral("Database"), serverPath);
        dm.Zentavo.setParam(QStringLiteral("password"), TestDatabases::sysdbaPassword());
        login(QStringLiteral("SYSDBA"));
        dm.Zentavo.open();
        dm.cargue_configuracion();
        open();
        return true;
    }
    void gfix(const QStringList& args) {
        QProcess::execute(QStringLiteral("gfix"),
                          args + QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                             QStringLiteral("-password"), TestDatabases::sysdbaPassword(),
                                             serverPath});
    }
    void shutDown() {
        gfix(
            {QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")});
    }
    void bringOnline() { gfix({QStringLiteral("-online")}); }
    void TearDown() override {
        if (!serverFile.isEmpty()) {
            if (screen)
                screen->closeScreen();
            dm.Zentavo.close();
            QFile::remove(serverFile);
        }
        CompanyTest::TearDown();
    }

    QPointer<Tftomamuest> screen;
    QStringList printed, newPatientFor;
    QString serverFile, serverPath;
};
} // namespace

TEST_F(SampleDesk, NewRecordAndRowsShownByTheNumberOfSamples) {
    open();
    EXPECT_EQ(screen->CTomamuest->state(), ClientDataSet::State::Insert);
    EXPECT_EQ(screen->CTomamuest->value(QStringLiteral("TOMA_FECHA")).toDate(), QDate::currentDate());
    EXPECT_EQ(screen->CBNromues->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(screen->CBExamen[0]->isVisible());
    EXPECT_FALSE(screen->CBExamen[1]->isVisible());

    screen->CBNromues->setCurrentText(QStringLiteral("5"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(screen->CBExamen[i]->isVisible(), i < 5) << i;
    chooseExam(3, 2);
    screen->CBNromues->setCurrentText(QStringLiteral("2"));
    EXPECT_FALSE(screen->CBExamen[3]->isVisible());
    EXPECT_EQ(screen->CTomamuest->value(QStringLiteral("TOMA_EXAMEN4")).toInt(), 2); // kept in the record
    screen->CBNromues->setCurrentText(QString());
    EXPECT_TRUE(screen->CBExamen[1]->isVisible()); // an empty text changes nothing
}

TEST_F(SampleDesk, IdentificationLookup) {
    open();
    const QString nit = dm.valor(QStringLiteral("select first 1 t.terc_nit from terceros t join registro r "
                                                "on r.terc_nit = t.terc_nit where t.terc_estado = 'S'"))
                            .toString();
    typeNit(nit);
    EXPECT_EQ(
        screen->DBEditNom->text(),
        dm.valor(QStringLiteral("select terc_nom from terceros where terc_nit = '%1'").arg(nit)).toString());
    EXPECT_EQ(
        screen->DBEditIdhis->text(),
        dm.valor(QStringLiteral("select hicl_id from registro where terc_nit = '%1'").arg(nit)).toString());
    EXPECT_TRUE(dialogs.questions.isEmpty());

    // unknown: asked once; No clears the identification without asking again
    dialogs.answers = {false};
    typeNit(QStringLiteral("9988776655"));
    EXPECT_EQ(dialogs.questions,
              QStringList{QStringLiteral("Identificación no encontrada. Crear paciente?")});
    EXPECT_TRUE(screen->CTomamuest->value(QStringLiteral("TOMA_NIT")).isNull());
    EXPECT_TRUE(screen->DBEditNit->text().isEmpty());

    // Yes hands the identification to the new-patient screen and keeps it
    dialogs.answers = {true};
    typeNit(QStringLiteral("O'Neill-1"));
    EXPECT_EQ(newPatientFor, QStringList{QStringLiteral("O'Neill-1")});
    EXPECT_EQ(screen->DBEditNit->text(), QStringLiteral("O'Neill-1"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(SampleDesk, RefusedSavesConsumeNumbersAndTheLastOneIsStored) {
    open();
    const qint64 before = count();
    const qint64 first =
        dm.valor(QStringLiteral("select gen_id(gen_toma_muestra, 0) from rdb$database")).toInt();
    // no patient: the database refuses, twice
    EXPECT_FALSE(screen->SBGrabarClick());
    EXPECT_FALSE(screen->SBGrabarClick());
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_NE(screen->CTomamuest->state(), ClientDataSet::State::Browse); // still editing, values kept
    const QString nit =
        dm.valor(QStringLiteral("select first 1 terc_nit from terceros where terc_estado = 'S'")).toString();
    typeNit(nit);
    chooseExam(0, 1);
    EXPECT_TRUE(screen->SBGrabarClick());
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(printed, QStringList{QString::number(first + 3)});
    EXPECT_EQ(count(QStringLiteral("where toma_id = %1 and toma_examen = 1").arg(first + 3)), 1);
    EXPECT_EQ(dm.valor(QStringLiteral("select count(*) from auditoria where tido_cod = 99 and audi_oper = "
                                      "'I' and audi_iddoc = %1")
                           .arg(first + 3))
                  .toInt(),
              1);
    // a new record is ready
    EXPECT_EQ(screen->CTomamuest->state(), ClientDataSet::State::Insert);
    EXPECT_TRUE(screen->DBEditNit->text().isEmpty());
    EXPECT_EQ(screen->CBNromues->currentText(), QStringLiteral("1"));
}

TEST_F(SampleDesk, SaveIsKeptWhenTheDatabaseWentAwayAndStoredOnceOnRetry) {
    if (!openOnServer())
        GTEST_SKIP() << "no Firebird server configured (TM_FB_SERVER)";
    const qint64 before = count();
    typeNit(
        dm.valor(QStringLiteral("select first 1 terc_nit from terceros where terc_estado = 'S'")).toString());
    chooseExam(0, 1);
    shutDown();
    EXPECT_FALSE(screen->SBGrabarClick());
    EXPECT_FALSE(dialogs.errors.isEmpty());
    EXPECT_FALSE(screen->DBEditNom->text().isEmpty()); // nothing typed is lost
    bringOnline();
    EXPECT_TRUE(screen->SBGrabarClick());
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(printed.size(), 1);
}

// An identification typed while the database is gone: its look-up is told as a lost
// connection, nothing is thrown into the editor, the record keeps no name of the patient
// typed before, and Enter looks the identification up again once the server is back.
TEST_F(SampleDesk, AnIdentificationTypedWhileTheDatabaseIsGoneIsToldAndKept) {
    if (!openOnServer())
        GTEST_SKIP() << "no Firebird server configured (TM_FB_SERVER)";
    const QStringList nits = rows(
        QStringLiteral("select first 2 terc_nit from terceros where terc_estado = 'S' order by terc_nit"));
    ASSERT_EQ(nits.size(), 2);
    typeNit(nits[0]);
    const QString first = screen->DBEditNom->text();
    ASSERT_FALSE(first.isEmpty());
    shutDown();
    EXPECT_NO_THROW(typeNit(nits[1]));
    bringOnline();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("conexión")))
        << dialogs.errors.first().toStdString();
    EXPECT_EQ(screen->DBEditNit->text(), nits[1]);
    EXPECT_TRUE(screen->DBEditNom->text().isEmpty()); // not the first patient's name
    screen->DBEditNit->setFocus();
    QTest::keyClick(screen->DBEditNit, Qt::Key_Return);
    EXPECT_FALSE(screen->DBEditNom->text().isEmpty());
    EXPECT_NE(screen->DBEditNom->text(), first);
}

// The server goes away between the new number and the answer to the save. Whether the
// commit reached the server before the line dropped cannot be told from the error: the
// next F2 looks the number up. Stored: that save is done, under that number, once. Not
// stored: the record is saved under a new number.
TEST_F(SampleDesk, ASaveCutOffAfterItsNumberIsStoredOnceWhetherOrNotItsCommitLanded) {
    if (!openOnServer())
        GTEST_SKIP() << "no Firebird server configured (TM_FB_SERVER)";
    const QString nit =
        dm.valor(QStringLiteral("select first 1 terc_nit from terceros where terc_estado = 'S'")).toString();
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "commit landed" : "commit lost");
        printed.clear();
        dialogs.errors.clear();
        const qint64 before = count();
        typeNit(nit);
        chooseExam(0, 1);
        // the line drops once the record has its number, before it is sent
        qint64 cutOff = 0;
        screen->CTomamuest->beforePost = [&](ClientDataSet& set) {
            set.beforePost = nullptr;
            cutOff = set.value(QStringLiteral("TOMA_ID")).toInt();
            shutDown();
        };
        EXPECT_FALSE(screen->SBGrabarClick());
        ASSERT_GT(cutOff, 0);
        EXPECT_FALSE(dialogs.errors.isEmpty());
        EXPECT_EQ(screen->DBEditNit->text(), nit); // nothing typed is lost
        bringOnline();
        if (landed) // what the lost commit stored
            dm.ejecutar(
                QStringLiteral(
                    "insert into toma_muestra (toma_id, toma_nit, toma_fecha, toma_nromues, toma_examen) "
                    "values (%1, '%2', current_date, 1, 1)")
                    .arg(cutOff)
                    .arg(nit));
        EXPECT_TRUE(screen->SBGrabarClick());
        EXPECT_EQ(count(), before + 1);
        ASSERT_EQ(printed.size(), 1);
        if (landed)
            EXPECT_EQ(printed.first(), QString::number(cutOff));
        else
            EXPECT_NE(printed.first(), QString::number(cutOff)); // a refused number is not reused
        EXPECT_EQ(count(QStringLiteral("where toma_id = ") + printed.first()), 1);
        EXPECT_EQ(screen->CTomamuest->state(), ClientDataSet::State::Insert); // ready for the next patient
    }
}

TEST_F(SampleDesk, KeysWalkTheWholeTabOrderAndF2Saves) {
    open();
    const QString nit = dm.valor(QStringLiteral("select first 1 t.terc_nit from terceros t join registro r "
                                                "on r.terc_nit = t.terc_nit where t.terc_estado = 'S'"))
                            .toString();
    const qint64 before = count();
    ASSERT_EQ(QApplication::focusWidget(), screen->DBEditNit);
    QTest::keyClicks(screen->DBEditNit, nit);
    // identification, Tab, then four Tabs (history, date, tube count, exam 1): a date is one stop
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditNom);
    EXPECT_FALSE(screen->DBEditNom->text().isEmpty()); // looked up on leaving the identification
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditIdhis);
    press(Qt::Key_Tab);
    EXPECT_TRUE(screen->DBFecha->hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(screen->CBNromues->hasFocus());
    press(Qt::Key_Backtab, Qt::ShiftModifier); // and back over the date in one press each way
    EXPECT_TRUE(screen->DBFecha->hasFocus());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditIdhis);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6")); // six tubes
    press(Qt::Key_Tab);
    ASSERT_TRUE(screen->CBExamen[0]->hasFocus());
    press(Qt::Key_Down); // the first exam of the list: the list is in name order
    EXPECT_EQ(screen->CBExamen[0]->currentIndex(), 0);
    // exams 2 to 4, the observation, exams 5 and 6; Enter moves on too
    for (int i = 1; i < 4; ++i) {
        press(i % 2 ? Qt::Key_Tab : Qt::Key_Return);
        ASSERT_TRUE(screen->CBExamen[i]->hasFocus()) << i;
        for (int k = 0; k <= i; ++k)
            press(Qt::Key_Down);
    }
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen->DBObs);
    QTest::keyClicks(screen->DBObs, QStringLiteral("Ayuno de 8 h"));
    press(Qt::Key_Return); // never a new line
    for (int i = 4; i < 6; ++i) {
        ASSERT_TRUE(screen->CBExamen[i]->hasFocus()) << i;
        for (int k = 0; k <= i; ++k)
            press(Qt::Key_Down);
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditNit); // the hidden rows are skipped
    QStringList codes;
    for (int i = 0; i < 6; ++i)
        codes << screen->CBExamen[i]->itemData(i).toString();
    const QDate date = screen->DBFecha->date();
    press(Qt::Key_F2);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(count(), before + 1);
    const QStringList expected{
        QStringList{nit,
                    dm.valor(QStringLiteral("select terc_nom from terceros where terc_nit = '%1'").arg(nit))
                        .toString(),
                    dm.valor(QStringLiteral("select hicl_id from registro where terc_nit = '%1'").arg(nit))
                        .toString(),
                    Value(date).toString(), QStringLiteral("6")}
            .join(QLatin1Char('|')) +
        QLatin1Char('|') + codes.join(QLatin1Char('|')) +
        QStringLiteral("|||Ayuno de 8 h")}; // unused tubes are stored empty
    EXPECT_EQ(
        rows(
            QStringLiteral(
                "select toma_nit, toma_nom, toma_idhis, toma_fecha, toma_nromues, toma_examen, toma_examen2, "
                "toma_examen3, toma_examen4, toma_examen5, toma_examen6, toma_examen7, toma_examen8, "
                "toma_obs from toma_muestra where toma_id = ") +
            printed.first()),
        expected);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // a new record, ready for the next patient
    EXPECT_EQ(QApplication::focusWidget(), screen->DBEditNit);
    EXPECT_TRUE(screen->DBEditNit->text().isEmpty());
}

TEST_F(SampleDesk, ExamPickersShowTheWholeName) {
    open();
    screen->CBNromues->setCurrentText(QStringLiteral("8"));
    QApplication::processEvents();
    const QString longest =
        dm.valor(
              QStringLiteral("select first 1 tiex_nom from tipo_examen order by char_length(tiex_nom) desc"))
            .toString();
    for (QComboBox* c : screen->CBExamen) {
        for (const QString& name : {QStringLiteral("HEMOGRAMA COMPLETO"), longest}) {
            c->setCurrentIndex(c->findText(name));
            ASSERT_GE(c->currentIndex(), 0) << name.toStdString();
            QStyleOptionComboBox option;
            option.initFrom(c);
            option.currentText = c->currentText();
            const QRect field =
                c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
            EXPECT_GE(field.width(), c->fontMetrics().horizontalAdvance(name))
                << c->objectName().toStdString();
            EXPECT_TRUE(c->isVisible());
        }
    }
    // the window is the size the desk knows, or wider where the names need it
    EXPECT_GE(screen->width(), 508);
    EXPECT_EQ(screen->height(), 428);
}
