// The dataset layer against a real embedded database: packets, the change
// log, batch apply with its error limit, conflicts with other connections,
// locked rows, nested details, local filters and order.
#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/DataSetModel.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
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

// Each test runs on a fresh company database opened twice: conn carries the dataset's provider,
// other acts as a second user that checks what was stored and makes conflicts; TIPO_EXAMEN is
// refilled with codes 1 to 2500 named "EXAMEN n".
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = TestDatabases::freshCompany(dir);
        connect(conn, path);
        connect(other, path);
        exec(conn, QStringLiteral("DELETE FROM TOMA_MUESTRA"));
        exec(conn, QStringLiteral("DELETE FROM TIPO_EXAMEN"));
        // One EXECUTE BLOCK inserts all 2500 rows in a single statement; the counts and names
        // below rely on exactly these rows.
        exec(conn,
             QStringLiteral("EXECUTE BLOCK AS DECLARE i INT = 1; BEGIN WHILE (i <= 2500) DO BEGIN "
                            "INSERT INTO TIPO_EXAMEN (TIEX_COD, TIEX_NOM) VALUES (:i, 'EXAMEN ' || :i); "
                            "i = i + 1; END END"));
    }

    // A dataset over the whole exam type table, ordered by code.
    std::unique_ptr<ClientDataSet> examTypes(int packet = -1) {
        // With TM_DEBUG_APPLY set, each apply error is printed to stderr; a test that sets
        // onUpdateError afterwards replaces this.
        if (getenv("TM_DEBUG_APPLY"))
            provider.onUpdateError = [](Provider&, ClientDataSet&, const std::exception& e) {
                fprintf(stderr, "apply error: %s\n", e.what());
            };
        auto ds = std::make_unique<ClientDataSet>(QStringLiteral("CTipoexamen"));
        ds->setProvider(&provider);
        ds->setCommandText(QStringLiteral("SELECT * FROM TIPO_EXAMEN ORDER BY TIEX_COD"));
        // The default of -1 loads every row on open, as ClosedConnectionReopensWhenADatasetOpens
        // shows with 2500 rows; a positive value fetches that many at a time.
        ds->packetRecords = packet;
        ds->open();
        return ds;
    }

    QTemporaryDir dir;
    QString path;
    // conn is declared before query and provider, which take it by reference, so it is built
    // before them and destroyed after them.
    FbConnection conn{QStringLiteral("Zentavo")}, other;
    QueryObject query{QStringLiteral("TTipoexamen"), conn};
    Provider provider{QStringLiteral("PTipoexamen"), query};
};
} // namespace

TEST_F(DataSetTest, FetchesInPacketsAsTheViewScrolls) {
    auto ds = examTypes(1000);
    EXPECT_EQ(ds->recordCount(), 1000);
    EXPECT_FALSE(ds->allFetched());
    // moveTo is zero-based: row 999 is code 1000, the last of the first packet, so next() lands on
    // code 1001 in the second packet.
    ds->moveTo(999);
    ds->next(); // crossing the end of the packet fetches the next one
    EXPECT_EQ(ds->recordCount(), 2000);
    EXPECT_EQ(ds->value(QStringLiteral("TIEX_COD")).toInt(), 1001);

    DataSetModel model(ds.get());
    EXPECT_EQ(model.rowCount(), 2000);
    EXPECT_TRUE(model.canFetchMore({}));
    // Only 500 rows remain, fewer than a packet of 1000, so one fetchMore reaches 2500 and the
    // rows end.
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2500);
    EXPECT_FALSE(model.canFetchMore({}));
    // Row 2499, column 1 is TIEX_NOM of the last row, code 2500.
    EXPECT_EQ(model.data(model.index(2499, 1)).toString(), QStringLiteral("EXAMEN 2500"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("TIEX_COD"));
}

TEST_F(DataSetTest, AppliesInsertsEditsAndDeletesInOneBatch) {
    auto ds = examTypes();
    ds->locate({QStringLiteral("TIEX_COD")}, {Value(5)});
    ds->edit();
    ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("GLICEMIA")));
    ds->post();
    ds->locate({QStringLiteral("TIEX_COD")}, {Value(6)});
    ds->remove();
    ds->append();
    ds->setValue(QStringLiteral("TIEX_COD"), Value(9000));
    ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("HEMOGRAMA")));
    ds->post();
    // Three pending changes: the edit of 5, the delete of 6 and the insert of 9000.
    EXPECT_EQ(ds->changeCount(), 3);
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);

    EXPECT_EQ(scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 5")).toString(),
              QStringLiteral("GLICEMIA"));
    // A deleted row gives no result, read as null.
    EXPECT_TRUE(
        scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 6")).isNull());
    EXPECT_EQ(
        scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 9000")).toString(),
        QStringLiteral("HEMOGRAMA"));
    // a second edit of the same row goes through: the row is now known as saved
    ds->locate({QStringLiteral("TIEX_COD")}, {Value(5)});
    ds->edit();
    ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("GLUCOSA")));
    EXPECT_EQ(ds->applyUpdates(0), 0);
}

// other changes row 1 after the dataset loaded it, so the stored name no longer matches the one
// the edit was based on and the update is refused as RecordChanged.
TEST_F(DataSetTest, RowChangedByAnotherUserFailsAndStaysPending) {
    auto ds = examTypes();
    int reported = 0;
    provider.onUpdateError = [&](Provider&, ClientDataSet&, const std::exception& e) {
        ++reported;
        auto* de = dynamic_cast<const DataSetError*>(&e);
        EXPECT_TRUE(de && de->kind() == DataSetError::Kind::RecordChanged);
    };
    exec(other, QStringLiteral("UPDATE TIPO_EXAMEN SET TIEX_NOM = 'CAMBIADO' WHERE TIEX_COD = 1"));
    ds->first();
    ds->edit();
    ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("MIO")));
    ds->post();
    // applyUpdates returns the number of failed changes: here 1, reported once, with the change
    // still pending and the local value kept.
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->text(QStringLiteral("TIEX_NOM")), QStringLiteral("MIO"));
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT TIEX_NOM FROM TIPO_EXAMEN WHERE TIEX_COD = 1")).toString(),
              QStringLiteral("CAMBIADO"));
}

TEST_F(DataSetTest, ErrorLimitDecidesWhatIsStored) {
    for (int limit : {0, -1}) {
        SCOPED_TRACE(limit);
        // Clearing codes above 5000 at the start of each pass removes the two rows the limit -1
        // pass stores, so both passes start alike.
        exec(conn, QStringLiteral("DELETE FROM TIPO_EXAMEN WHERE TIEX_COD > 5000"));
        auto ds = examTypes();
        // Code 3 already exists, so its insert fails; 7001 before it and 7002 after it show what
        // each limit keeps.
        for (int code : {7001, 3 /* exists */, 7002}) {
            ds->append();
            ds->setValue(QStringLiteral("TIEX_COD"), Value(code));
            ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("NUEVO")));
            ds->post();
        }
        const int errors = ds->applyUpdates(limit);
        const qint64 stored =
            scalar(other, QStringLiteral("SELECT COUNT(*) FROM TIPO_EXAMEN WHERE TIEX_COD > 7000")).toInt();
        // With limit 0, 1 error, 0 rows stored and 3 pending, so even 7001 is not kept; with -1, 1
        // error, 2 stored and 1 pending.
        if (limit == 0) {
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(stored, 0);            // nothing applied on the first failure
            EXPECT_EQ(ds->changeCount(), 3); // everything still pending
        } else {
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(stored, 2);            // the good rows went in
            EXPECT_EQ(ds->changeCount(), 1); // the bad one waits for a correction
        }
        // Dropping the rest leaves no pending change for the next pass.
        ds->cancelUpdates();
        EXPECT_EQ(ds->changeCount(), 0);
    }
}

TEST_F(DataSetTest, LockedRowWaitsForTheOtherTransaction) {
    auto ds = examTypes();
    ds->first();
    ds->edit();
    ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("ESPERA")));
    ds->post();

    for (bool otherCommits : {false, true}) {
        SCOPED_TRACE(otherCommits);
        // Updating TIEX_COD to itself changes nothing, yet it locks row 1 inside other's open
        // transaction until commit or rollback.
        auto blocker = std::make_unique<FbTransaction>(other);
        FbStatement(*blocker, QStringLiteral("UPDATE TIPO_EXAMEN SET TIEX_COD = TIEX_COD WHERE TIEX_COD = 1"))
            .execute();
        int errors = -1;
        QElapsedTimer timer;
        timer.start();
        // The save runs on its own thread because it blocks on the lock; errors is read only after
        // join().
        std::thread saver([&] { errors = ds->applyUpdates(0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // false comes first: the rollback frees the row and the save goes through; the commit pass
        // checks only that it waited.
        otherCommits ? blocker->commit() : blocker->rollback();
        saver.join();
        // 350 rather than 400 leaves room for timer granularity against the 400 ms sleep.
        EXPECT_GE(timer.elapsed(), 350); // it waited instead of failing at once
        if (!otherCommits) {
            EXPECT_EQ(errors, 0);
            EXPECT_EQ(ds->changeCount(), 0);
        }
    }
}

TEST_F(DataSetTest, DetailsGoInTheSameBatchAsTheirHeader) {
    ClientDataSet header(QStringLiteral("CFormatos"));
    QueryObject hq(QStringLiteral("Tformatos"), conn, QStringLiteral("SELECT * FROM FORMATOS"));
    Provider hp(QStringLiteral("PFormatos"), hq);
    header.setProvider(&hp);
    QueryObject dq(QStringLiteral("TFormato_datos"), conn, QStringLiteral("SELECT * FROM FORMATO_DATOS"));
    Provider dp(QStringLiteral("PFormato_datos"), dq);
    ClientDataSet detail(QStringLiteral("CFormato_datos"));
    detail.setProvider(&dp);
    // Header and detail are linked on TIDO_COD and PREF_PRE, so an appended detail takes those
    // values from the current header.
    header.addDetail(&detail, {QStringLiteral("TIDO_COD"), QStringLiteral("PREF_PRE")},
                     {QStringLiteral("TIDO_COD"), QStringLiteral("PREF_PRE")});
    header.open();
    const qint64 before = scalar(other, QStringLiteral("SELECT COUNT(*) FROM FORMATO_DATOS")).toInt();

    header.append();
    header.setValue(QStringLiteral("TIDO_COD"), Value(99));
    header.setValue(QStringLiteral("PREF_PRE"), Value(QStringLiteral("0001")));
    header.post();
    for (int item : {1, 2}) {
        detail.append();
        EXPECT_EQ(detail.value(QStringLiteral("PREF_PRE")).toString(), QStringLiteral("0001")); // link taken
        detail.setValue(QStringLiteral("DAFO_ITEM"), Value(item));
        detail.setValue(QStringLiteral("DAFO_DATO"), Value(QStringLiteral("NOMBRE")));
        detail.post();
    }
    EXPECT_EQ(detail.recordCount(), 2);
    // The header counts its own insert plus the two detail inserts: 1 + 2 = 3, all stored by one
    // applyUpdates.
    EXPECT_EQ(header.changeCount(), 3);
    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT COUNT(*) FROM FORMATO_DATOS")).toInt(), before + 2);
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT COUNT(*) FROM FORMATOS WHERE PREF_PRE = '0001'")).toInt(),
              1);

    // moving to another header shows its own elements only
    header.locate({QStringLiteral("PREF_PRE")}, {Value(QStringLiteral("0000"))});
    // After moving to header "0000" the detail holds only that header's rows, as many as the
    // database has for it.
    EXPECT_EQ(
        detail.recordCount(),
        scalar(other, QStringLiteral("SELECT COUNT(*) FROM FORMATO_DATOS WHERE PREF_PRE = '0000'")).toInt());
    // a header with elements cannot be deleted in memory
    EXPECT_THROW(header.remove(), DataSetError);
}

TEST_F(DataSetTest, FiltersAndOrdersLocally) {
    auto ds = examTypes();
    // Keeps codes divisible by 500: 500, 1000, 1500, 2000 and 2500, five rows.
    ds->setFilter([](const ClientDataSet& d, int row) { return d.rowValue(row, 0).toInt() % 500 == 0; });
    EXPECT_EQ(ds->recordCount(), 5);
    ds->setIndexFieldNames(QStringLiteral("TIEX_COD DESC"));
    ds->first();
    EXPECT_EQ(ds->value(QStringLiteral("TIEX_COD")).toInt(), 2500);
    ds->clearFilter();
    // The order is by text, so "EXAMEN 10" follows "EXAMEN 1" instead of "EXAMEN 2".
    ds->setIndexFieldNames(QStringLiteral("TIEX_NOM"));
    ds->first();
    EXPECT_EQ(ds->text(QStringLiteral("TIEX_NOM")), QStringLiteral("EXAMEN 1"));
    ds->next();
    EXPECT_EQ(ds->text(QStringLiteral("TIEX_NOM")), QStringLiteral("EXAMEN 10"));
}

TEST_F(DataSetTest, RequiredFieldsAreCheckedOnPostAndCancelKeepsNothing) {
    auto ds = examTypes();
    const int count = ds->recordCount();
    ds->append();
    ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("SIN CODIGO")));
    // A failed post leaves the row in Insert so it can be corrected; cancel then drops it without
    // a pending change.
    EXPECT_THROW(ds->post(), DataSetError); // TIEX_COD is required
    EXPECT_EQ(ds->state(), ClientDataSet::State::Insert);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), count);
    EXPECT_EQ(ds->changeCount(), 0);
    // After cancel no row is in edit or insert, so setValue throws.
    EXPECT_THROW(ds->setValue(QStringLiteral("TIEX_NOM"), Value(QStringLiteral("x"))), DataSetError);
}

TEST_F(DataSetTest, ConversionErrorsStopAtTheEdit) {
    auto ds = examTypes();
    ds->append();
    // "doce" cannot become an integer, so setValue throws and the field stays null.
    EXPECT_THROW(ds->setValue(QStringLiteral("TIEX_COD"), Value(QStringLiteral("doce"))),
                 std::invalid_argument);
    EXPECT_TRUE(ds->value(QStringLiteral("TIEX_COD")).isNull());
}

TEST_F(DataSetTest, ClosedConnectionReopensWhenADatasetOpens) {
    // The dataset opens on a closed connection; opening it must open conn again and load all 2500
    // rows.
    conn.close();
    auto ds = examTypes();
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(ds->recordCount(), 2500);
}
