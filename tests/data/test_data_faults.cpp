// Faults of the data layer that must not come back: searching past the
// visible rows, statements kept for a transaction that has ended, a failure
// lost in a reused status, a fetch error thrown into Qt's view code, and an
// exception that escapes an event handler.
#include "common/GuardedApplication.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/DataSetModel.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbStatus.h"
#include "data/FbTransaction.h"
#include "data/dm.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestDatabases.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <firebird/Interface.h>
#include <gtest/gtest.h>

namespace {
using rawdb::exec;

class DataFaults : public ::testing::Test {
protected:
    void SetUp() override {
        conn.setParam(QStringLiteral("Database"), TestDatabases::freshCompany(dir));
        conn.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        conn.open();
        exec(conn, QStringLiteral("DELETE FROM TOMA_MUESTRA"));
        exec(conn, QStringLiteral("DELETE FROM TIPO_EXAMEN"));
        exec(conn,
             QStringLiteral("EXECUTE BLOCK AS DECLARE i INT = 1; BEGIN WHILE (i <= 2500) DO BEGIN "
                            "INSERT INTO TIPO_EXAMEN (TIEX_COD, TIEX_NOM) VALUES (:i, 'EXAMEN ' || :i); "
                            "i = i + 1; END END"));
    }
    std::unique_ptr<ClientDataSet> open(const QString& sql, int packet) {
        auto ds = std::make_unique<ClientDataSet>(QStringLiteral("CTipoexamen"));
        ds->setProvider(&provider);
        ds->setCommandText(sql);
        ds->packetRecords = packet;
        ds->open();
        return ds;
    }

    QTemporaryDir dir;
    FbConnection conn{QStringLiteral("Zentavo")};
    QueryObject query{QStringLiteral("TTipoexamen"), conn};
    Provider provider{QStringLiteral("PTipoexamen"), query};
};
} // namespace

// A filter that hides whole packets: the search fetches on until a visible
// row is there or the rows end, and never reads past the visible rows; a
// field that does not exist matches nothing.
TEST_F(DataFaults, LocateUnderAFilterAndWithAnUnknownField) {
    auto ds = open(QStringLiteral("SELECT * FROM TIPO_EXAMEN ORDER BY TIEX_COD"), 100);
    ds->setFilter([](const ClientDataSet& d, int id) {
        const qint64 code = d.rowValue(id, 0).toInt();
        return code <= 3 || code == 2400;
    });
    ASSERT_EQ(ds->recordCount(), 3);
    EXPECT_TRUE(ds->locate({QStringLiteral("TIEX_COD")}, {Value(2400)}));
    EXPECT_EQ(ds->text(QStringLiteral("TIEX_NOM")), QStringLiteral("EXAMEN 2400"));
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_FALSE(ds->locate({QStringLiteral("TIEX_COD")}, {Value(2450)})); // fetched but hidden
    EXPECT_TRUE(ds->allFetched());
    EXPECT_FALSE(ds->locate({QStringLiteral("NO_SUCH_FIELD")}, {Value(1)}));
    EXPECT_FALSE(
        ds->locate({QStringLiteral("TIEX_COD"), QStringLiteral("NO_SUCH_FIELD")}, {Value(1), Value(1)}));
    EXPECT_EQ(ds->recNo(), 3);
}

// A provider keeps its statements for one transaction only: the same change
// written in the next transaction does not reach for the ended one.
TEST_F(DataFaults, ProviderStatementsDoNotOutliveTheirTransaction) {
    auto ds = open(QStringLiteral("SELECT TIEX_COD, TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 1"), -1);
    auto change = [](const char* name) {
        return PendingChange{PendingChange::Kind::Modify,
                             {Value(1), Value(QString::fromLatin1(name))},
                             {Value(1), Value(QStringLiteral("EXAMEN 1"))}};
    };
    FbTransaction first(conn);
    provider.apply(first, ds->fields(), QStringLiteral("TIPO_EXAMEN"), change("A"));
    first.rollback(); // ended by a failure elsewhere, without endBatch()
    FbTransaction second(conn);
    EXPECT_NO_THROW(provider.apply(second, ds->fields(), QStringLiteral("TIPO_EXAMEN"), change("B")));
    second.commit();
    ds->close();
    ds->open();
    EXPECT_EQ(ds->text(QStringLiteral("TIEX_NOM")), QStringLiteral("B"));
}

// A failure in the middle of a call sequence is still there at its end,
// after later calls on the same status succeeded.
TEST_F(DataFaults, AStatusKeepsAFailureUntilChecked) {
    FbTransaction tx(conn);
    FbStatement good(tx, QStringLiteral("SELECT * FROM TIPO_EXAMEN WHERE TIEX_COD = ?"));
    FbStatus status;
    Firebird::IStatement* bad =
        conn.attachment()->prepare(&status, tx.handle(), 0, "SELECT * FROM NO_SUCH_TABLE", 3, 0);
    EXPECT_EQ(bad, nullptr);
    Firebird::IStatement* fine =
        conn.attachment()->prepare(&status, tx.handle(), 0, "SELECT * FROM TIPO_EXAMEN", 3, 0);
    EXPECT_THROW(status.check(), DbError);
    if (fine) {
        FbStatus s2;
        fine->free(&s2);
    }
    EXPECT_NO_THROW(status.check()); // checked once, then clear
}

// Values that do not fit leave a statement usable: nothing of the failed
// binding is left behind (builders, messages, blobs).
TEST_F(DataFaults, AFailedBindingLeavesTheStatementUsable) {
    FbTransaction tx(conn);
    FbStatement st(tx, QStringLiteral("UPDATE TIPO_EXAMEN SET TIEX_NOM = ? WHERE TIEX_COD = ?"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(st.execute({Value(QString(40000, QLatin1Char('x'))), Value(1)}), DbError);
        EXPECT_THROW(st.execute({Value(QString(70, QLatin1Char('x'))), Value(1)}), DbError);
        st.execute({Value(QStringLiteral("CABE")), Value(1)});
        EXPECT_EQ(st.affectedRows(), 1);
    }
    FbStatement blob(tx, QStringLiteral("UPDATE FORMATO_LINEAS SET FOLI_IMAGEN = ? WHERE 1 = 0"));
    blob.execute({Value(QByteArray(100000, 'b'))});
}

// A fetch that fails while a view scrolls is not thrown into Qt: the view
// gets no more rows and the error is told from the event loop.
TEST_F(DataFaults, FetchErrorInAViewIsToldNotThrown) {
    auto ds =
        open(QStringLiteral("SELECT TIEX_COD, 1 / (TIEX_COD - 1500) AS X FROM TIPO_EXAMEN ORDER BY TIEX_COD"),
             1000);
    DataSetModel model(ds.get());
    QStringList told;
    DataSetModel::setErrorHandler([&](const std::exception& e) { told << QString::fromUtf8(e.what()); });
    ASSERT_TRUE(model.canFetchMore({}));
    EXPECT_NO_THROW(model.fetchMore({}));
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_TRUE(told.isEmpty()); // not from inside the view's call
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("divide"), Qt::CaseInsensitive)) << told[0].toStdString();
    DataSetModel::setErrorHandler({});
}

namespace {
class Throwing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("fallo en un evento");
        return QObject::event(e);
    }
};
} // namespace

// An exception that escapes an event handler reaches the program's error
// handling (log line and message) and the program goes on.
TEST(ExceptionNet, EscapingExceptionIsLoggedShownAndSurvived) {
    ASSERT_TRUE(qobject_cast<GuardedApplication*>(QCoreApplication::instance()));
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Tfdm dm;
    dm.diraplicacion = [&] { return dir.path(); };
    dm.session.cod_usuario = QStringLiteral("RECEPCION");
    Throwing target;
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(dialogs.errors,
              QStringList(2, QStringLiteral("Se presento el siguiente error: fallo en un evento")));
    QFile log(dir.filePath(QStringLiteral("ERRORES.TXT")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    EXPECT_EQ(lines.size(), 3); // two lines and the end
    EXPECT_TRUE(lines[0].endsWith(",RECEPCION,fallo en un evento\r")) << lines[0].toStdString();
}
