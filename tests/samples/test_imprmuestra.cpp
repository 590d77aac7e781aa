// The label window end to end: real database, real engine, real outputs. Bar codes are read
// back from rasterised pages with zbarimg, as a scanner on the bench would.
#include "data/StatusBarHost.h"
#include "muestras_fixture.h"
#include "print/ReportSettings.h"
#include "print/ReportSystem.h"
#include "samples/imprmuestra.h"
#include "samples/registro_muestras.h"
#include "samples/tomamuest.h"
#include "ui/ScreenBase.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

// The program's standard output (its messages on stderr are left out).
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every bar code zbarimg finds on the pages of a PDF rasterised at `dpi`, page by page; the
// codes of one page are given sorted, joined by ','.
QStringList codigos(const QString& pdf, int dpi, const QString& work) {
    const QString prefix = work + QStringLiteral("/r") + QString::number(dpi);
    // no anti-aliasing: whole dots, as a thermal label printer puts them
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                     QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                     QStringLiteral("no"), QStringLiteral("-png"), pdf, prefix});
    QStringList found;
    QDir d(work);
    QStringList pages = d.entryList({QStringLiteral("r%1*.png").arg(dpi)}, QDir::Files, QDir::Name);
    for (const QString& page : pages) {
        const QString out =
            run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                            QStringLiteral("-Scode39.enable"), d.filePath(page)});
        QStringList page_codes = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        page_codes.sort();
        found << page_codes.join(QLatin1Char(','));
    }
    return found;
}

} // namespace

class ImprmuestraTest : public MuestrasTest {
protected:
    void SetUp() override {
        MuestrasTest::SetUp();
        Tfimprmuestra::configurar_salida = [this](ReportSystem& s) {
            ++setups;
            s.settings() = salida;
            return aceptar;
        };
        // the demo sample with three tubes
        const QStringList r =
            rows(QStringLiteral("select toma_id, toma_nit from toma_muestra where toma_nromues = 3"));
        ASSERT_FALSE(r.isEmpty());
        muestra = r.first().section(QLatin1Char('|'), 0, 0);
        nit = r.first().section(QLatin1Char('|'), 1, 1);
    }
    void TearDown() override {
        Tfimprmuestra::configurar_salida = nullptr;
        MuestrasTest::TearDown();
    }
    void imprimir(const QString& textoFijo = {}) {
        auto* w = new Tfimprmuestra(session(), muestra.toLongLong());
        w->show();
        w->EFijo->setText(textoFijo);
        w->SBImprimirClick();
        settle();
    }
    // What one label's page reads: both codes, sorted as codigos() gives them.
    static QString ambos(const QString& a, const QString& b) {
        QStringList l{a, b};
        l.sort();
        return l.join(QLatin1Char(','));
    }
    ReportSettings aPdf(const QString& file) {
        ReportSettings s;
        s.destination = ReportSettings::Destination::File;
        s.fileFormat = QStringLiteral("pdf");
        s.outputFileName = file;
        return s;
    }
    void ejecutar(const QString& sql) {
        FbTransaction tx(dm.Zentavo);
        FbStatement st(tx, sql);
        st.execute();
        tx.commit();
    }

    ReportSettings salida;
    bool aceptar = true;
    int setups = 0;
    QString muestra, nit;
};

// Each label of the demo format carries two symbols: the sample number in Code 128 (what
// the analysers read) and the identification in Code 39.
TEST_F(ImprmuestraTest, DemoFormatToPdfCarriesBothReadableBarCodesOnEveryLabel) {
    const QString pdf = dir.filePath(QStringLiteral("rotulos.pdf"));
    salida = aPdf(pdf);
    imprimir(QStringLiteral("AYUNO"));

    ASSERT_TRUE(QFile::exists(pdf)) << dialogs.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("144 x 72 pts"))) << info.toStdString(); // 2.00 x 1.00 in
    EXPECT_TRUE(info.contains(QStringLiteral("MUESTRA ") + nit)) << info.toStdString();
    for (int dpi : {203, 300}) {
        QDir(dir.path()).mkdir(QString::number(dpi));
        EXPECT_EQ(codigos(pdf, dpi, dir.filePath(QString::number(dpi))), QStringList(3, ambos(nit, muestra)))
            << "at " << dpi << " dpi";
    }
    const QString texto =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("AYUNO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CC:")));
    EXPECT_FALSE(texto.contains(QLatin1Char('*') + nit)); // bars, not a bar-code font
    EXPECT_EQ(setups, 1);

    // a 10-digit identification, the widest the desk sees, still fits with its margins
    ejecutar(QStringLiteral(
        "insert into toma_muestra (toma_id, toma_nit, toma_nom, toma_examen, toma_nromues, toma_examen2) "
        "values (gen_id(gen_toma_muestra, 1), '1020345678', 'PEREZ GARCIA JULIANA', 1, 2, 2)"));
    muestra = rows(QStringLiteral("select max(toma_id) from toma_muestra")).first();
    const QString pdf10 = dir.filePath(QStringLiteral("rotulos10.pdf"));
    salida = aPdf(pdf10);
    imprimir();
    for (int dpi : {203, 300}) {
        const QString work = dir.filePath(QStringLiteral("diez") + QString::number(dpi));
        QDir().mkpath(work);
        EXPECT_EQ(codigos(pdf10, dpi, work), QStringList(2, ambos(QStringLiteral("1020345678"), muestra)))
            << "at " << dpi << " dpi";
    }
}

TEST_F(ImprmuestraTest, MissingFormatOrCancelledOptionsPrintNothing) {
    const QString pdf = dir.filePath(QStringLiteral("nada.pdf"));
    salida = aPdf(pdf);
    aceptar = false;
    imprimir();
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(dialogs.errors.isEmpty());

    aceptar = true;
    ejecutar(QStringLiteral("delete from formato_datos where tido_cod = 99"));
    ejecutar(QStringLiteral("delete from formato_lineas where tido_cod = 99"));
    ejecutar(QStringLiteral("delete from formatos where tido_cod = 99"));
    imprimir();
    EXPECT_EQ(setups, 1); // the options are not even asked for
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("No se encontró el formato de impresión.")});
    EXPECT_FALSE(QFile::exists(pdf));
    // the window closed itself both times
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Tfimprmuestra*>(w) && w->isVisible());
}

TEST_F(ImprmuestraTest, PrinterMappingSendsTheLabelsToTheMappedQueue) {
    const QString queue = qEnvironmentVariable("TM_CUPS_QUEUE");
    const QString spool = qEnvironmentVariable("TM_CUPS_PDF_DIR");
    if (queue.isEmpty() || spool.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(queue))
        GTEST_SKIP() << "no CUPS PDF queue (scripts/test starts one)";
    QFile cfg(dir.filePath(QStringLiteral("impresoras.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("ETIQUETAS GRANDES,Otra\nETIQUETAS,");
    cfg.write(queue.toUtf8());
    cfg.write("\n");
    cfg.close();
    ejecutar(QStringLiteral(
        "update formatos set form_impre = 'ETIQUETAS' where tido_cod = 99 and pref_pre = '0000'"));

    const QDir spoolDir(spool);
    const QStringList before = spoolDir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    salida = ReportSettings();
    salida.destination = ReportSettings::Destination::Printer; // the set-up step chose the default printer
    imprimir();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    QString nuevo;
    QElapsedTimer t;
    t.start();
    while (nuevo.isEmpty() && t.elapsed() < 60000) {
        // other tests print to the same queue at the same time: ours carries the sample's title
        for (const QString& f : spoolDir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(f) && run(QStringLiteral("pdfinfo"), {spoolDir.filePath(f)})
                                           .contains(QStringLiteral("MUESTRA ") + nit))
                nuevo = spoolDir.filePath(f);
        if (nuevo.isEmpty())
            QThread::msleep(250);
    }
    ASSERT_FALSE(nuevo.isEmpty()) << "no PDF arrived from queue " << queue.toStdString();
    QThread::msleep(500); // the backend may still be closing the file
    QDir(dir.path()).mkdir(QStringLiteral("cups"));
    EXPECT_EQ(codigos(nuevo, 300, dir.filePath(QStringLiteral("cups"))), QStringList(3, ambos(nit, muestra)));
}

// The desk as it runs: F2 on the sample-taking screen saves, the label window opens by itself,
// its F2 prints one label per tube, and a new record is ready.
TEST_F(ImprmuestraTest, SavingASamplePrintsItsLabels) {
    struct Barra : StatusBarHost {
        void setNoticeText(const QString& t) override { texto = t; }
        QString noticeText() const override { return texto; }
        void setBarColor(const QColor& c) override { color = c; }
        QColor barColor() const override { return color; }
        QColor buttonFaceColor() const override { return QColor(240, 240, 240); }
        QColor skinGlobalColor() const override { return QColor(240, 240, 240); }
        void repaintMain() override {}
        void restartMessagePoll(int) override {}
        QString texto;
        QColor color{240, 240, 240};
    } barra;
    dm.setStatusBar(&barra);
    registrar_pantallas_muestras(); // the real label window, not the recorder of the fixture
    const QString pdf = dir.filePath(QStringLiteral("toma.pdf"));
    salida = aPdf(pdf);
    QPointer<Tftomamuest> toma = new Tftomamuest(session());
    toma->show();
    toma->DBEditNit->setFocus();
    QTest::keyClicks(toma->DBEditNit, nit);
    QTest::keyClick(toma->DBEditNit, Qt::Key_Return);
    toma->CBNromues->setCurrentText(QStringLiteral("2"));
    for (int fila : {0, 1}) {
        QComboBox* c = toma->CBExamen[fila];
        c->setCurrentIndex(c->findData(QString::number(fila + 1)));
        emit c->activated(c->currentIndex());
    }
    int ventanas = 0;
    // the label window runs its own loop: press its F2 once it shows
    std::function<void()> imprimir_cuando_abra = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<Tfimprmuestra*>(w); v && v->isVisible()) {
                ++ventanas;
                QTest::keyClick(v->EFijo, Qt::Key_Return); // Enter prints, as F2 does
                return;
            }
        QTimer::singleShot(20, imprimir_cuando_abra);
    };
    QTimer::singleShot(0, imprimir_cuando_abra);
    ASSERT_TRUE(toma->SBGrabarClick()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(ventanas, 1);
    const QString guardada = rows(QStringLiteral("select max(toma_id) from toma_muestra")).first();
    EXPECT_EQ(toma->muestra_grabada(), guardada.toLongLong());
    EXPECT_EQ(rows(QStringLiteral(
                       "select toma_nromues, toma_examen, toma_examen2 from toma_muestra where toma_id = ") +
                   guardada),
              QStringList{QStringLiteral("2|1|2")});
    QDir().mkpath(dir.filePath(QStringLiteral("toma")));
    EXPECT_EQ(codigos(pdf, 300, dir.filePath(QStringLiteral("toma"))), QStringList(2, ambos(nit, guardada)));
    EXPECT_TRUE(toma->DBEditNit->text().isEmpty()); // the next record
    EXPECT_EQ(barra.texto, QStringLiteral("Muestra %1 grabada").arg(guardada));
    // the print is on record: who, where to, how many copies
    EXPECT_EQ(rows(QStringLiteral(
                       "select imro_usuario, imro_destino, imro_copias, imro_motivo from impresion_rotulos "
                       "where toma_id = ") +
                   guardada),
              QStringList{QStringLiteral("RECEPCION|Archivo %1|1|").arg(pdf)});
    toma->closeScreen();
    dm.setStatusBar(nullptr);
}

// A sample saved without any exam has no label rows: nothing is printed, not even a blank
// label, and the window says why.
TEST_F(ImprmuestraTest, SampleWithoutExamsPrintsNoBlankLabel) {
    ejecutar(
        QStringLiteral("insert into toma_muestra (toma_id, toma_nit, toma_nom, toma_nromues, toma_examen2) "
                       "values (gen_id(gen_toma_muestra, 1), '") +
        nit + QStringLiteral("', 'SIN EXAMEN', 2, 0)"));
    muestra = rows(QStringLiteral("select max(toma_id) from toma_muestra")).first();
    const QString pdf = dir.filePath(QStringLiteral("vacio.pdf"));
    salida = aPdf(pdf);
    const QString aviso = QStringLiteral("La muestra no tiene exámenes: no hay rótulos para imprimir.");
    QPointer<Tfimprmuestra> w = new Tfimprmuestra(session(), muestra.toLongLong());
    w->show();
    EXPECT_EQ(w->LMensaje->text(), aviso);
    w->SBImprimirClick();
    settle();
    EXPECT_EQ(dialogs.informations, QStringList{aviso});
    EXPECT_EQ(setups, 0); // not even the print options
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(rows(QStringLiteral("select * from impresion_rotulos where toma_id = ") + muestra).isEmpty());
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

// Every print is recorded; with "REIMPRESION REQUIERE MOTIVO" at "SI" a reprint prints only
// with a reason, which is kept with it.
TEST_F(ImprmuestraTest, PrintsAreCountedAndAReprintMayAskForItsReason) {
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    salida = aPdf(pdf);
    const QString registro = QStringLiteral("select imro_usuario, imro_copias, coalesce(imro_motivo, '-') "
                                            "from impresion_rotulos where toma_id = %1 order by imro_id")
                                 .arg(muestra);

    // "NO", as seeded: a reprint asks nothing
    salida.copies = 2;
    imprimir();
    imprimir();
    EXPECT_TRUE(dialogs.textQuestions.isEmpty());
    EXPECT_EQ(rows(registro),
              (QStringList{QStringLiteral("RECEPCION|2|-"), QStringLiteral("RECEPCION|2|-")}));

    ejecutar(
        QStringLiteral("update configuracion set conf_valor = 'SI' where conf_modulo = 'GENERAL' and "
                       "conf_categoria = 'MUESTRAS' and conf_propiedad = 'REIMPRESION REQUIERE MOTIVO'"));
    dm.cargue_configuracion();
    salida.copies = 1;
    const struct {
        QString respuesta;
        bool impreso;
    } casos[] = {
        {QString(), false},                             // cancelled
        {QStringLiteral("   "), false},                 // no reason given
        {QStringLiteral("  rótulo  despegado "), true}, // kept as said, blanks tidied
    };
    for (const auto& c : casos) {
        QFile::remove(pdf);
        const int antes = setups;
        dialogs.textAnswers.push_back(c.respuesta);
        imprimir();
        EXPECT_EQ(QFile::exists(pdf), c.impreso);
        EXPECT_EQ(setups - antes, c.impreso ? 1 : 0);
    }
    EXPECT_EQ(dialogs.textQuestions.size(), 3);
    EXPECT_EQ(rows(registro).size(), 3);
    EXPECT_EQ(rows(registro).last(), QStringLiteral("RECEPCION|1|rótulo despegado"));

    // a sample never printed prints without a reason
    ejecutar(
        QStringLiteral("insert into toma_muestra (toma_id, toma_nit, toma_nom, toma_examen, toma_nromues) "
                       "values (gen_id(gen_toma_muestra, 1), '") +
        nit + QStringLiteral("', 'NUEVA', 1, 1)"));
    muestra = rows(QStringLiteral("select max(toma_id) from toma_muestra")).first();
    imprimir();
    EXPECT_EQ(dialogs.textQuestions.size(), 3);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from impresion_rotulos where toma_id = ") + muestra),
              QStringList{QStringLiteral("1")});
}
