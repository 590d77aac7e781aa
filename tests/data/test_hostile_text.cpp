// Hostile text through quoting and through the dataset layer: whatever the
// user types is stored as typed or refused whole with a clear message.
#include "common/ScriptedDialogs.h"
#include "common/SqlText.h"
#include "data/dm.h"
#include "tests/support/TestDatabases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The same ten strings feed both loops, in this order. ThroughTheDatasetLayer relies on that
// order: the row keyed D(i) must hold corpus().at(i - 1), and its later locate of D2 picks the
// SQL-comment string. Between them the strings cover apostrophes, double quotes, non-ASCII and
// four-byte characters, backslash and LIKE wildcards, colon-prefixed words, control characters and
// a blanks-only text.
const QStringList& corpus() {
    static const QStringList texts = {
        QStringLiteral("O'Brien"),
        QStringLiteral("'; delete from terceros; --"),
        QStringLiteral("''''"),
        QStringLiteral("\" or 1=1 --"),
        QStringLiteral("Peña Muñoz Ángela Ü"),
        QStringLiteral("emoji 😀🧪 tubo"),
        QStringLiteral("back\\slash % _ ?"),
        QStringLiteral(":ID :param"),
        QStringLiteral("line\nbreak\ttab"),
        QStringLiteral("   "),
    };
    return texts;
}

class HostileText : public ::testing::Test {
protected:
    // Each test gets a fresh company database in its own temporary folder. The lambda captures
    // this, so diraplicacion keeps answering that folder for the fixture's lifetime.
    void SetUp() override {
        dm.diraplicacion = [this] { return dir.path(); };
        dm.Zentavo.setParam(QStringLiteral("Database"), TestDatabases::freshCompany(dir));
        dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("ADMIN"));
        dm.Zentavo.open();
        dm.session.cod_usuario = QStringLiteral("ADMIN");
        // Rows already in TERCEROS, kept as a baseline so the final checks compare against count
        // rather than an absolute number.
        count = dm.valor(QStringLiteral("SELECT COUNT(*) FROM TERCEROS")).toInt();
    }
    // dir and dialogs are declared before dm, so they are built before it and destroyed after it.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Tfdm dm;
    qint64 count = 0;
};
} // namespace

TEST_F(HostileText, QuotedIntoStatementsItIsStoredAsTyped) {
    int n = 0;
    for (const QString& text : corpus()) {
        SCOPED_TRACE(text.toStdString());
        // Gives each insert its own key, H1 to H10, whatever the name text is.
        const QString nit = QStringLiteral("H%1").arg(++n);
        // A failed insert stops the test, since the lookup that follows would have nothing to
        // find.
        ASSERT_TRUE(dm.protect([&] {
            dm.ejecutar(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES (") +
                        sqltext::quoted(nit) + QStringLiteral(", ") + sqltext::quoted(text) +
                        QStringLiteral(")"));
        }));
        // The WHERE clause is quoted the same way, so the check passes only if both the stored
        // value and the comparison keep the text unchanged. For example, O'Brien must come back
        // with a single apostrophe.
        EXPECT_EQ(dm.valor(QStringLiteral("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NOM = ") +
                           sqltext::quoted(text))
                      .toString(),
                  text);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    // After the loop n is 10, so exactly ten rows must have been added.
    EXPECT_EQ(dm.valor(QStringLiteral("SELECT COUNT(*) FROM TERCEROS")).toInt(), count + n);
}

TEST_F(HostileText, ThroughTheDatasetLayer) {
    QObject screen;
    QueryObject q(QStringLiteral("TTerceros"), dm.Zentavo, QStringLiteral("SELECT * FROM TERCEROS"));
    auto* p = new Provider(QStringLiteral("PTerceros"), q, &screen);
    auto* ds = new ClientDataSet(QStringLiteral("CTerceros"), &screen);
    ds->setProvider(p);
    // Called once the provider and the dataset already exist under screen.
    dm.ConfigurarProviders(&screen);
    ds->open();
    int n = 0;
    for (const QString& text : corpus()) {
        ds->append();
        ds->setValue(QStringLiteral("TERC_NIT"), Value(QStringLiteral("D%1").arg(++n)));
        ds->setValue(QStringLiteral("TERC_NOM"), Value(text));
        ds->setValue(QStringLiteral("TERC_DIR"), Value(text));
        ds->post();
    }
    // The argument is the error limit and the result is the number of refused records, so 0 means
    // all ten were stored.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(dm.valor(QStringLiteral("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = 'D%1'").arg(i))
                      .toString(),
                  corpus().at(i - 1));
    // editing a row found by its hostile values works too
    ds->close();
    // Reopening reloads the rows from the database, so locate matches stored values, not the
    // pending ones.
    ds->open();
    ASSERT_TRUE(ds->locate({QStringLiteral("TERC_NIT")}, {Value(QStringLiteral("D2"))}));
    ds->edit();
    ds->setValue(QStringLiteral("TERC_DIR"), Value(QStringLiteral("Calle 1")));
    EXPECT_EQ(ds->applyUpdates(0), 0);
}

TEST_F(HostileText, OverlongTextIsRefusedWholeWithAMessage) {
    QObject screen;
    QueryObject q(QStringLiteral("TTerceros"), dm.Zentavo, QStringLiteral("SELECT * FROM TERCEROS"));
    auto* p = new Provider(QStringLiteral("PTerceros"), q, &screen);
    auto* ds = new ClientDataSet(QStringLiteral("CTerceros"), &screen);
    ds->setProvider(p);
    dm.ConfigurarProviders(&screen);
    ds->open();
    // 61 is one past the sixty characters that fit; the other two lengths are far beyond it.
    for (int length : {61, 10000, 40000}) {
        SCOPED_TRACE(length);
        ds->append();
        ds->setValue(QStringLiteral("TERC_NIT"), Value(QStringLiteral("L%1").arg(length)));
        ds->setValue(QStringLiteral("TERC_NOM"), Value(QString(length, QLatin1Char('x'))));
        ds->post();
        // Exactly one record, the overlong one, is refused.
        EXPECT_EQ(ds->applyUpdates(0), 1);
        EXPECT_EQ(dialogs.errors.last(),
                  QStringLiteral("Un texto es más largo de lo que admite su campo en la tabla "
                                 "Terceros. Acórtelo y grabe de nuevo."));
        EXPECT_EQ(ds->changeCount(), 1); // the typed record is kept for a correction
        // Discards the refused record so the next length starts with an empty change log.
        ds->cancelUpdates();
    }
    // a sixty-character name with accents fits exactly
    ds->append();
    ds->setValue(QStringLiteral("TERC_NIT"), Value(QStringLiteral("L60")));
    // Sixty Ñ would be 120 bytes in UTF-8, yet the record is accepted.
    ds->setValue(QStringLiteral("TERC_NOM"), Value(QString(60, QChar(0x00D1))));
    EXPECT_EQ(ds->applyUpdates(0), 0);
    // Only L60 is stored, because each refused record was cancelled.
    EXPECT_EQ(dm.valor(QStringLiteral("SELECT COUNT(*) FROM TERCEROS")).toInt(), count + 1);
}
