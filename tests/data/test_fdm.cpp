// The shared data module's services on a real company database: settings,
// access rights, status-bar notices, printer mapping, column names and the
// translation of save errors.
#include "common/ScriptedDialogs.h"
#include "common/SqlText.h"
#include "data/DataSetError.h"
#include "data/StatusBarHost.h"
#include "data/dm.h"
#include "tests/support/TestDatabases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class FakeStatusBar : public StatusBarHost {
public:
    void setNoticeText(const QString& t) override { text = t; }
    QString noticeText() const override { return text; }
    void setBarColor(const QColor& c) override { color = c; }
    QColor barColor() const override { return color; }
    QColor buttonFaceColor() const override { return QColor(240, 240, 240); }
    QColor skinGlobalColor() const override { return QColor(200, 220, 255); }
    void repaintMain() override { ++repaints; }
    void restartMessagePoll(int ms) override { poll = ms; }
    QString text;
    QColor color{240, 240, 240};
    int repaints = 0;
    int poll = 10000;
};

// Each test gets a fresh installation whose root the module's diraplicacion returns, the fake bar,
// user RECEPCION and an open company connection; settings are loaded after the connection opens.
// dm is declared last, so it is destroyed before the bar it points at.
class FdmTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString root = TestDatabases::freshInstallation(dir);
        dm.diraplicacion = [root] { return root; };
        dm.setStatusBar(&bar);
        dm.session.cod_usuario = QStringLiteral("RECEPCION");
        dm.Zentavo.setParam(QStringLiteral("Database"), root + QStringLiteral("/datos/001/zentavo.fdb"));
        dm.Zentavo.setParam(QStringLiteral("User_Name"), dm.session.cod_usuario);
        dm.Zentavo.open();
        dm.cargue_configuracion();
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeStatusBar bar;
    Tfdm dm;
};
} // namespace

// Settings are looked up by exact key; a missing one returns an empty string and shows one error
// naming it.
TEST_F(FdmTest, SettingsAreReadExactly) {
    EXPECT_FALSE(dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                  QStringLiteral("NOMBRE COMPAÑIA"))
                     .isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // a property that differs only in letter case is missing
    EXPECT_EQ(dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                               QStringLiteral("Nombre Compañia")),
              QString());
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("No se encontró la configuración Nombre Compañia")});
    // every setting the program reads is present and converts
    bool ok = false;
    dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                     QStringLiteral("DURACION DE LAS BUSQUEDAS"))
        .toInt(&ok);
    EXPECT_TRUE(ok);
    for (const char* prop : {"COLOR COMPROMISOS DE PRIORIDAD NORMAL", "COLOR COMPROMISOS DE PRIORIDAD MEDIA",
                             "COLOR COMPROMISOS DE PRIORIDAD ALTA"})
        EXPECT_TRUE(QColor::isValidColorName(
            dm.configuracion(QStringLiteral("CRM"), QStringLiteral("COMPROMISOS"), QString::fromUtf8(prop))))
            << prop;
    // The only error shown is the one from the case-mismatched lookup; the real settings all
    // converted.
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// A non-administrator gets rights from a query, so an unknown user or a module name containing a
// quote gets false; an administrator gets true with the connection closed, proving no query runs.
TEST_F(FdmTest, AccessRights) {
    dm.session.es_administrador = false;
    EXPECT_TRUE(dm.valide_acceso(dm.session.modulo, 10));
    EXPECT_FALSE(dm.valide_acceso(dm.session.modulo, 12));
    EXPECT_FALSE(dm.valide_acceso(QStringLiteral("O'HARA"), 10)); // quoted, no row
    dm.session.cod_usuario = QStringLiteral("NADIE");
    EXPECT_FALSE(dm.valide_acceso(dm.session.modulo, 10));
    dm.session.es_administrador = true;
    dm.Zentavo.close(); // an administrator needs no query
    EXPECT_TRUE(dm.valide_acceso(QStringLiteral("CONTABILIDAD"), 0));
    EXPECT_FALSE(dm.Zentavo.isOpen());
}

TEST_F(FdmTest, FetchNoticesAndWarnings) {
    QObject screen;
    QueryObject q(QStringLiteral("TTerceros"), dm.Zentavo, QStringLiteral("SELECT * FROM TERCEROS"));
    auto* p = new Provider(QStringLiteral("PTerceros"), q, &screen);
    auto& ds = *new ClientDataSet(QStringLiteral("CTerceros"), &screen);
    ds.setProvider(p);
    // ConfigurarProviders installs the module's fetch handlers on the screen's datasets; the
    // wrapper keeps that handler and records the bar text it set.
    dm.ConfigurarProviders(&screen);
    QStringList seen;
    auto before = ds.beforeFetch;
    ds.beforeFetch = [&](ClientDataSet& d) {
        before(d);
        seen << bar.text;
    };
    ds.open();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Solicitando información. Espere un momento...")});
    EXPECT_EQ(bar.color, bar.buttonFaceColor()); // back to normal after the fetch
    EXPECT_EQ(bar.text, QString());

    dm.mostrar_advertencia(QStringLiteral("cuidado"));
    EXPECT_EQ(bar.text, QStringLiteral("Advertencia: cuidado"));
    EXPECT_EQ(bar.color, QColor(Qt::red));
    const int configured = dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                            QStringLiteral("DURACION DE LAS ADVERTENCIAS"))
                               .toInt();
    // The warning's poll interval is the configured duration times 100 ms.
    EXPECT_EQ(bar.poll, configured * 100);
    ds.close();
    ds.open(); // a fetch while the warning shows leaves it alone
    EXPECT_EQ(bar.text, QStringLiteral("Advertencia: cuidado"));
    EXPECT_EQ(bar.color, QColor(Qt::red));
    // fin_advertencia returns true once when it clears a warning, restoring the colour and the 10
    // s poll, and false when none is showing.
    EXPECT_TRUE(dm.fin_advertencia()); // the poll ends it and goes back to 10 s
    EXPECT_EQ(bar.color, bar.buttonFaceColor());
    EXPECT_EQ(bar.poll, 10000);
    EXPECT_FALSE(dm.fin_advertencia());
}

TEST_F(FdmTest, PrinterMapping) {
    QFile cfg(dm.diraplicacion() + QStringLiteral("/impresoras.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Lines are "name,printer" with CRLF endings, and OTRAETIQUETAS comes first so the
    // match-anywhere rule can be seen picking it.
    cfg.write("OTRAETIQUETAS,Lejana\r\nETIQUETAS,LabelPDF\r\nFACTURAS,Laser 1\r\n");
    cfg.close();
    QString result = QStringLiteral("default");
    dm.nombre_impresora(QStringLiteral("FACTURAS"), result);
    EXPECT_EQ(result, QStringLiteral("Laser 1"));
    // found anywhere in the line: the longer name that ends with it matches first
    dm.nombre_impresora(QStringLiteral("ETIQUETAS"), result);
    EXPECT_EQ(result, QStringLiteral("Lejana"));
    // An unknown name sets the result to empty rather than leaving it.
    dm.nombre_impresora(QStringLiteral("NINGUNA"), result);
    EXPECT_EQ(result, QString());
    // With the file gone the result is kept, and the error shows the file name appended with no
    // space.
    cfg.remove();
    result = QStringLiteral("kept");
    dm.nombre_impresora(QStringLiteral("ETIQUETAS"), result);
    EXPECT_EQ(result, QStringLiteral("kept"));
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Error abriendo el archivo") + cfg.fileName());
}

TEST_F(FdmTest, SaveErrorsAreTranslated) {
    QObject screen;
    QueryObject q(QStringLiteral("TTerceros"), dm.Zentavo, QStringLiteral("SELECT * FROM TERCEROS"));
    auto* p = new Provider(QStringLiteral("PTerceros"), q, &screen);
    auto* ds = new ClientDataSet(QStringLiteral("CTerceros"), &screen);
    ds->setProvider(p);
    dm.ConfigurarProviders(&screen);
    ds->open();
    const QString existing = ds->text(QStringLiteral("TERC_NIT"));

    // required fields, named by their display names or column names
    ds->append();
    // Posting an empty row throws OperationAborted after listing the required fields and putting a
    // warning prefixed with the dataset name on the bar.
    EXPECT_THROW(ds->post(), OperationAborted);
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.last().startsWith(QStringLiteral("Los campos ")));
    EXPECT_TRUE(dialogs.errors.last().endsWith(QStringLiteral(",  son obligatorios.")));
    EXPECT_TRUE(bar.text.startsWith(QStringLiteral("Advertencia: CTerceros: ")));

    // a duplicate key refused by the server while saving
    ds->setValue(QStringLiteral("TERC_NIT"), Value(existing));
    ds->setValue(QStringLiteral("TERC_NOM"), Value(QStringLiteral("DUPLICADO")));
    // The duplicate is refused only when applied: applyUpdates(0) reports one error, shows the
    // translated message, and leaves the change pending.
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(dialogs.errors.last(), QStringLiteral("Ya existe el registro en la tabla Terceros"));
    EXPECT_EQ(ds->changeCount(), 1);

    // a referenced row cannot go: a sample points at the patient
    ds->cancelUpdates();
    dm.ejecutar(QStringLiteral("INSERT INTO TOMA_MUESTRA (TOMA_ID, TOMA_NIT, TOMA_NOM) VALUES (-5, ") +
                sqltext::quoted(existing) + QStringLiteral(", 'X')"));
    ASSERT_TRUE(ds->locate({QStringLiteral("TERC_NIT")}, {Value(existing)}));
    ds->remove();
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(dialogs.errors.last(),
              QStringLiteral("Está borrando o insertando un registro en la tabla Terceros que "
                             "tiene una relación con otra tabla."));
}

TEST_F(FdmTest, ColumnDisplayNames) {
    // UPDATE OR INSERT ... MATCHING sets the display name whether or not the row already exists.
    dm.ejecutar(QStringLiteral("UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES "
                               "('TERC_NOM', 'Nombre') MATCHING (NOMBRE)"));
    EXPECT_EQ(dm.nombre_campo(QStringLiteral("TERC_NOM")), QStringLiteral("Nombre"));
    // The lookup is case-sensitive, and a name with no display name is returned unchanged.
    EXPECT_EQ(dm.nombre_campo(QStringLiteral("terc_nom")), QStringLiteral("terc_nom"));
    EXPECT_EQ(dm.nombre_campo(QStringLiteral("NO_EXISTE")), QStringLiteral("NO_EXISTE"));
}

TEST_F(FdmTest, NonDatabaseErrorsAndAbortsOutsideDatasets) {
    // protect returns false when the code throws; a conversion error is shown with its message,
    // while OperationAborted shows nothing.
    EXPECT_FALSE(dm.protect([] { (void)Value(QStringLiteral("abc")).toInt(); }));
    EXPECT_EQ(dialogs.errors.last(),
              QStringLiteral("Se presento el siguiente error: 'abc' is not a valid integer value"));
    const int shown = int(dialogs.errors.size());
    EXPECT_FALSE(dm.protect([] { throw OperationAborted(); }));
    EXPECT_EQ(dialogs.errors.size(), shown); // silent
}

TEST_F(FdmTest, FreeStatementPairRunsLookupsAndCommands) {
    QObject screen;
    // A provider over the module's QBorrar lets one dataset run both queries and commands through
    // setCommandText.
    auto* pb = new Provider(QStringLiteral("PBorrar"), dm.QBorrar, &screen);
    auto* cb = new ClientDataSet(QStringLiteral("CBorrar"), &screen);
    cb->setProvider(pb);
    dm.ConfigurarProviders(&screen);
    cb->setCommandText(QStringLiteral("select count(*) from tipo_examen"));
    cb->open();
    const qint64 before = cb->value(0).toInt();
    cb->close();
    // Deleting the row with the highest code must lower the count by exactly one, which needs
    // tipo_examen to hold a row.
    cb->setCommandText(
        QStringLiteral("delete from tipo_examen where tiex_cod = (select max(tiex_cod) from tipo_examen)"));
    cb->execute();
    cb->setCommandText(QStringLiteral("select count(*) from tipo_examen"));
    cb->open();
    EXPECT_EQ(cb->value(0).toInt(), before - 1);
    cb->close();
    // a failing command reaches the program-wide handler
    cb->setCommandText(QStringLiteral("delete from tabla_que_no_existe"));
    EXPECT_FALSE(dm.protect([&] { cb->execute(); }));
    EXPECT_TRUE(dialogs.errors.last().startsWith(QStringLiteral("Se presento el siguiente error: ")));
}
