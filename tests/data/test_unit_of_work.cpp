// One save across several datasets, statements and databases: all stored or
// nothing, refusals told only once the transaction is over, locked rows given
// up after the lock timeout.
#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/DbError.h"
#include "data/ErrorTranslator.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/UnitOfWork.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestDatabases.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <thread>

namespace {
using rawdb::connect;
using rawdb::exec;
using rawdb::scalar;

int count(FbConnection& c, const QString& where) {
    return int(scalar(c, QStringLiteral("SELECT COUNT(*) FROM ") + where).toInt());
}

// A dataset over one table with its provider.
struct Table {
    Table(FbConnection& c, const QString& table, const QString& order)
        : query(QStringLiteral("T") + table, c), provider(QStringLiteral("P") + table, query),
          ds(QStringLiteral("C") + table) {
        ds.setProvider(&provider);
        ds.setCommandText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
        ds.open();
        ds.fetchAll();
    }
    void add(const std::vector<std::pair<QString, Value>>& values) {
        ds.append();
        for (const auto& [n, v] : values)
            ds.setValue(n, v);
        ds.post();
    }
    QueryObject query;
    Provider provider;
    ClientDataSet ds;
};

class UnitOfWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = TestDatabases::freshCompany(dir);
        connect(conn, path);
        connect(other, path);
        conn.setLockTimeout(1);
        other.setLockTimeout(1);
        exec(conn, QStringLiteral("DELETE FROM TOMA_MUESTRA"));
        exec(conn, QStringLiteral("DELETE FROM TIPO_EXAMEN"));
        exec(conn, QStringLiteral("INSERT INTO TIPO_EXAMEN (TIEX_COD, TIEX_NOM) VALUES (1, 'GLICEMIA')"));
    }

    QTemporaryDir dir;
    QString path;
    FbConnection conn{QStringLiteral("Zentavo")}, other{QStringLiteral("Otra")};
};
} // namespace

TEST_F(UnitOfWorkTest, CommitStoresEveryDatasetAndStatementAndEmptiesTheChangeLogs) {
    Table exams(conn, QStringLiteral("TIPO_EXAMEN"), QStringLiteral("TIEX_COD"));
    Table countries(conn, QStringLiteral("PAISES"), QStringLiteral("PAIS_ID"));
    exams.add({{QStringLiteral("TIEX_COD"), Value(2)},
               {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("HEMOGRAMA"))}});
    countries.add({{QStringLiteral("PAIS_ID"), Value(QStringLiteral("ZZZ"))},
                   {QStringLiteral("PAIS_NOM"), Value(QStringLiteral("ZETALANDIA"))}});

    UnitOfWork uow(conn);
    EXPECT_EQ(uow.apply(exams.ds), 0);
    EXPECT_EQ(uow.apply(countries.ds), 0);
    // a statement of the unit sees the unit's own rows
    EXPECT_EQ(uow.value(QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 2")).toString(),
              QStringLiteral("HEMOGRAMA"));
    uow.execute(QStringLiteral("UPDATE TIPO_EXAMEN SET TIEX_NOM = 'GLUCOSA' WHERE TIEX_COD = 1"));
    // nothing is seen outside before the commit, and the logs still hold it all
    EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 2")), 0);
    EXPECT_EQ(exams.ds.changeCount(), 1);
    EXPECT_TRUE(uow.commit());

    EXPECT_EQ(exams.ds.changeCount(), 0);
    EXPECT_EQ(countries.ds.changeCount(), 0);
    EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 2")), 1);
    EXPECT_EQ(count(other, QStringLiteral("PAISES WHERE PAIS_ID = 'ZZZ'")), 1);
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 1")).toString(),
              QStringLiteral("GLUCOSA"));
}

// A refusal in the second dataset takes the first one's rows and the
// statement back with it; every change stays pending. The refusal is told
// after the rollback: at that moment another connection can change the very
// rows the save had written, without waiting.
TEST_F(UnitOfWorkTest, ARefusalRollsEverythingBackAndIsToldAfterTheTransactionEnded) {
    Table exams(conn, QStringLiteral("TIPO_EXAMEN"), QStringLiteral("TIEX_COD"));
    Table countries(conn, QStringLiteral("PAISES"), QStringLiteral("PAIS_ID"));
    exams.ds.first();
    exams.ds.edit();
    exams.ds.setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("MIO")));
    exams.ds.post();
    exams.add(
        {{QStringLiteral("TIEX_COD"), Value(3)}, {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("TSH"))}});
    const QString existing = countries.ds.text(QStringLiteral("PAIS_ID"));
    ASSERT_FALSE(existing.isEmpty());
    countries.add({{QStringLiteral("PAIS_ID"), Value(existing)},
                   {QStringLiteral("PAIS_NOM"), Value(QStringLiteral("DOBLE"))}});

    QStringList told;
    countries.provider.onUpdateError = [&](Provider& p, ClientDataSet&, const std::exception& e) {
        told << ErrorTranslator::providerMessage(e, p.query().displayTable(),
                                                 [](const QString& c) { return c; });
        QElapsedTimer t;
        t.start();
        exec(other, QStringLiteral("UPDATE TIPO_EXAMEN SET TIEX_NOM = 'OTRO' WHERE TIEX_COD = 1"));
        EXPECT_LT(t.elapsed(), 500) << "the row was still locked while the refusal was told";
    };
    UnitOfWork uow(conn);
    uow.apply(exams.ds);
    uow.execute(QStringLiteral("INSERT INTO TIPO_EXAMEN (TIEX_COD, TIEX_NOM) VALUES (4, 'PARCIAL')"));
    EXPECT_EQ(uow.apply(countries.ds), 1);
    EXPECT_TRUE(told.isEmpty()) << "told while the transaction was open";
    EXPECT_TRUE(uow.doomed());
    EXPECT_FALSE(uow.commit());

    EXPECT_EQ(told, QStringList{QStringLiteral("Ya existe el registro en la tabla PAISES")});
    EXPECT_EQ(exams.ds.changeCount(), 2);
    EXPECT_EQ(countries.ds.changeCount(), 1);
    EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD IN (3, 4)")), 0);
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 1")).toString(),
              QStringLiteral("OTRO"));
}

// Unlimited errors: the refused row stays pending, the others are stored.
TEST_F(UnitOfWorkTest, WithoutAnErrorLimitTheAcceptedRowsAreStored) {
    Table exams(conn, QStringLiteral("TIPO_EXAMEN"), QStringLiteral("TIEX_COD"));
    exams.add({{QStringLiteral("TIEX_COD"), Value(1)},
               {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("DOBLE"))}});
    exams.add({{QStringLiteral("TIEX_COD"), Value(5)},
               {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("NUEVO"))}});
    int told = 0;
    exams.provider.onUpdateError = [&](Provider&, ClientDataSet&, const std::exception&) { ++told; };
    EXPECT_EQ(exams.ds.applyUpdates(-1), 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(exams.ds.changeCount(), 1);
    EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 5")), 1);
}

// A failing statement or any other exception leaves by the destructor:
// nothing stored, nothing told, the change log intact and usable again.
TEST_F(UnitOfWorkTest, AnExceptionRollsBackAndLeavesTheChangesPending) {
    Table exams(conn, QStringLiteral("TIPO_EXAMEN"), QStringLiteral("TIEX_COD"));
    exams.add({{QStringLiteral("TIEX_COD"), Value(6)},
               {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("UREA"))}});
    int told = 0;
    exams.provider.onUpdateError = [&](Provider&, ClientDataSet&, const std::exception&) { ++told; };
    for (const char* failure : {"SELECT * FROM NO_SUCH_TABLE", ""}) {
        try {
            UnitOfWork uow(conn);
            uow.apply(exams.ds);
            if (*failure)
                uow.execute(QString::fromLatin1(failure));
            else
                throw std::runtime_error("not a database error");
            ADD_FAILURE() << "no exception";
        } catch (const std::exception&) {
        }
        EXPECT_EQ(exams.ds.changeCount(), 1) << failure;
        EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 6")), 0) << failure;
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(exams.ds.applyUpdates(0), 0);
    EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 6")), 1);
}

// Two databases in one save: a refusal in the second keeps the first's
// statements out too; without one both are stored.
TEST_F(UnitOfWorkTest, TwoDatabasesAreStoredTogetherOrNotAtAll) {
    FbConnection second{QStringLiteral("Segunda")};
    connect(second, TestDatabases::freshCompany(dir, QStringLiteral("segunda.fdb")));
    exec(second, QStringLiteral("DELETE FROM TOMA_MUESTRA"));
    exec(second, QStringLiteral("DELETE FROM TIPO_EXAMEN"));
    Table remote(second, QStringLiteral("TIPO_EXAMEN"), QStringLiteral("TIEX_COD"));

    for (const bool clash : {true, false}) {
        remote.ds.cancelUpdates();
        remote.add({{QStringLiteral("TIEX_COD"), Value(7)},
                    {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("X"))}});
        if (clash)
            remote.add({{QStringLiteral("TIEX_COD"), Value(7)},
                        {QStringLiteral("TIEX_NOM"), Value(QStringLiteral("Y"))}});
        UnitOfWork uow(conn);
        uow.addConnection(second);
        uow.execute(QStringLiteral("INSERT INTO TIPO_EXAMEN (TIEX_COD, TIEX_NOM) VALUES (8, 'LOCAL')"));
        uow.apply(remote.ds);
        EXPECT_EQ(uow.commit(), !clash);
        EXPECT_EQ(count(other, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 8")), clash ? 0 : 1);
        EXPECT_EQ(count(second, QStringLiteral("TIPO_EXAMEN WHERE TIEX_COD = 7")), clash ? 0 : 1);
    }
}

// Another workstation holds the row: the save gives up after the lock
// timeout with a Spanish message, and the edit stays pending to be sent again.
TEST_F(UnitOfWorkTest, ALockedRowIsGivenUpAfterTheTimeoutAndStaysPending) {
    Table exams(conn, QStringLiteral("TIPO_EXAMEN"), QStringLiteral("TIEX_COD"));
    QString told;
    exams.provider.onUpdateError = [&](Provider& p, ClientDataSet&, const std::exception& e) {
        told =
            ErrorTranslator::providerMessage(e, p.query().displayTable(), [](const QString& c) { return c; });
    };
    FbTransaction holder(other);
    FbStatement(holder, QStringLiteral("UPDATE TIPO_EXAMEN SET TIEX_NOM = 'OCUPADO' WHERE TIEX_COD = 1"))
        .execute();

    exams.ds.first();
    exams.ds.edit();
    exams.ds.setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("MIO")));
    // the save runs as another desk would, while this one keeps the row
    conn.setLockTimeout(2);
    int refused = -1;
    QElapsedTimer t;
    t.start();
    std::thread saver([&] { refused = exams.ds.applyUpdates(0); });
    saver.join();
    EXPECT_EQ(refused, 1);
    EXPECT_GE(t.elapsed(), 1000); // it waited for the other desk...
    EXPECT_LT(t.elapsed(), 8000); // ...but not for ever
    EXPECT_EQ(told, QStringLiteral(
                        "Otro usuario está modificando el mismo registro de la tabla TIPO_EXAMEN y no lo "
                        "liberó a tiempo, o lo acaba de cambiar. Sus cambios siguen en pantalla: intente "
                        "grabar de nuevo en un momento."));
    EXPECT_EQ(exams.ds.changeCount(), 1);
    EXPECT_EQ(exams.ds.text(QStringLiteral("TIEX_NOM")), QStringLiteral("MIO"));

    // once the other desk lets go, the same edit goes through
    holder.rollback();
    EXPECT_EQ(exams.ds.applyUpdates(0), 0);
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 1")).toString(),
              QStringLiteral("MIO"));
}
