// The print options dialog over a real print run's settings: what it shows, which
// destinations and options it offers, the file name rule and what OK writes back.
#include "common/ScriptedDialogs.h"
#include "print/PrinterChoice.h"
#include "print/ReportRenderer.h"
#include "print/ReportSystem.h"
#include "printui/dtsetupform.h"
#include "tests/support/TestDatabases.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace {

using Impresoras = QList<InstalledPrinter>;
using Destination = ReportSettings::Destination;
using Duplex = ReportSettings::Duplex;

// The cases at 114 treat the third field as the default mark: with no printer chosen, Etiquetas
// (true) is shown, and in a list where none is marked the first printer is shown.
const Impresoras dosImpresoras{{QStringLiteral("Oficina"), QString(), false},
                               {QStringLiteral("Etiquetas"), QStringLiteral("USB001"), true}};

// Fixture for the print options dialog: each test gets its own ReportSystem whose printer list
// comes from instalar(), a ScriptedDialogs that answers file dialogs from queued values, and a
// dialog that abrir() builds over that system.
class SetupForm : public ::testing::Test {
protected:
    // Tests start with Etiquetas as the default printer unless they call instalar() again before
    // abrir().
    void SetUp() override { instalar(dosImpresoras); }
    // Destroys the dialog first, while the system it was built over still exists.
    void TearDown() override { form.reset(); }
    void instalar(const Impresoras& lista) {
        // The list is captured by value, so the provider keeps its own copy after the caller's
        // list is gone; a later call replaces the provider.
        system.printers = InstalledPrinters([lista] { return lista; });
    }
    // Replaces any earlier dialog, so tests that call this in a loop get a new dialog read from
    // the settings as they are at that moment. The setup hook records each printer name it is
    // asked about and returns respuesta; the test at 337 treats an empty respuesta as a cancelled
    // setup.
    TdtSetupForm& abrir() {
        form = std::make_unique<TdtSetupForm>(system);
        form->configurar_impresora = [this](const QString& impresora, QWidget*) {
            pedidas << impresora;
            return respuesta;
        };
        form->show();
        return *form;
    }
    // The file radio is clicked first because the name and format fields stay disabled under the
    // other destinations. formato is a combo index, which follows the order of
    // system.renderers().files() (see 98).
    void archivo(const QString& nombre, int formato) {
        QTest::mouseClick(form->RBArchivo, Qt::LeftButton);
        form->EArchivo->setText(nombre);
        form->CBFormato->setCurrentIndex(formato);
    }

    ReportSystem system;
    ScriptedDialogs dialogs;
    std::unique_ptr<TdtSetupForm> form;
    // Printer names handed to the setup hook, in call order.
    QStringList pedidas;
    // What the setup hook answers; empty stands for a cancelled setup.
    QString respuesta;
};

// Item texts in combo order, for comparing the combo with a list.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TEST_F(SetupForm, ShowsTheRunsChoicesWithEveryFormat) {
    system.settings().copies = 2;
    TdtSetupForm& f = abrir();

    EXPECT_EQ(f.windowTitle(), QStringLiteral("Opciones de impresión"));
    EXPECT_EQ(f.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(f.font().pointSize(), 8);
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    const QRect area = f.screen()->availableGeometry();
    // One pixel of slack allows for rounding when the difference between the frame and the area is
    // odd.
    EXPECT_LE(qAbs(f.frameGeometry().center().x() - area.center().x()), 1);
    EXPECT_LE(qAbs(f.frameGeometry().center().y() - area.center().y()), 1);

    EXPECT_EQ(f.GBImpresora->title(), QStringLiteral("Impresora seleccionada"));
    EXPECT_EQ(f.GBDestino->title(), QStringLiteral("Destino del reporte "));
    EXPECT_EQ(f.GBOpciones->title(), QStringLiteral("Opciones "));
    EXPECT_EQ(f.LImpresora->text(), QStringLiteral("Etiquetas en USB001"));

    // The expected combo items and filter are built from the renderers. Each filter entry is the
    // display name plus the patterns, with ';' turned into spaces, e.g. "Web Page (HTML)" with
    // "*.html;*.htm" gives "Web Page (HTML) (*.html *.htm)". Entries are joined with ";;" as Qt
    // file dialogs expect.
    QStringList esperados, filtro;
    for (const ReportRenderer* r : system.renderers().files()) {
        esperados << r->displayName();
        filtro << r->displayName() + QStringLiteral(" (") +
                      r->filePatterns().replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    EXPECT_EQ(esperados.mid(0, 2), (QStringList{QStringLiteral("Reporte guardado (NDR)"),
                                                QStringLiteral("Salida de impresora (PRN)")}));
    EXPECT_EQ(itemsOf(f.CBFormato), esperados);
    EXPECT_TRUE(esperados.contains(QStringLiteral("Web Page (HTML)")));
    EXPECT_TRUE(filtro.contains(QStringLiteral("Web Page (HTML) (*.html *.htm)")));
    EXPECT_EQ(f.filtro_archivos(), filtro.join(QStringLiteral(";;")));
    EXPECT_EQ(f.CBFormato->currentIndex(), 0);

    // The run starts on the printer destination, so the file controls are disabled and the copy
    // and setup controls are enabled.
    EXPECT_TRUE(f.RBImpresora->isChecked());
    EXPECT_FALSE(f.EArchivo->isEnabled());
    EXPECT_FALSE(f.SBArchivo->isEnabled());
    EXPECT_FALSE(f.CBFormato->isEnabled());
    EXPECT_TRUE(f.ECopias->isEnabled());
    EXPECT_TRUE(f.BConfigurar->isEnabled());
    EXPECT_EQ(f.ECopias->text(), QStringLiteral("2"));
    // Focus starts on OK, so Enter accepts the dialog.
    EXPECT_EQ(f.focusWidget(), f.BOK);
}

TEST_F(SetupForm, PrinterTextFollowsTheChosenPrinter) {
    struct Case {
        const char* name;
        Impresoras lista;
        QString elegida;
        QString texto;
    };
    const QList<Case> cases{
        {"predeterminada con puerto", dosImpresoras, QString(), QStringLiteral("Etiquetas en USB001")},
        {"elegida sin puerto", dosImpresoras, QStringLiteral("Oficina"), QStringLiteral("Oficina")},
        {"elegida que ya no está", dosImpresoras, QStringLiteral("Vieja"), QStringLiteral("Vieja")},
        {"sin predeterminada",
         {{QStringLiteral("Zebra"), QStringLiteral("Bodega"), false}},
         QString(),
         QStringLiteral("Zebra en Bodega")},
        {"ninguna instalada", {}, QStringLiteral("Oficina"), QStringLiteral("No hay impresoras instaladas!")},
    };
    // The printer list and printerName are set before abrir() because the dialog reads them when
    // it is built.
    for (const Case& c : cases) {
        instalar(c.lista);
        system.settings().printerName = c.elegida;
        // Expected texts: the chosen name on its own, even when it is no longer installed
        // ("Vieja"); with nothing chosen, the default printer, or the first one, as "name en
        // port"; an empty list gives the message whatever name was chosen.
        EXPECT_EQ(abrir().LImpresora->text(), c.texto) << c.name;
    }
}

// With no printers the dialog falls back to the preview. Copies stays disabled but still shows 4,
// and OK writes back Preview without touching the copy count.
TEST_F(SetupForm, WithoutPrintersOnlyThePreviewIsOffered) {
    instalar({});
    system.settings().copies = 4;
    TdtSetupForm& f = abrir();
    EXPECT_FALSE(f.RBImpresora->isEnabled());
    EXPECT_FALSE(f.RBArchivo->isEnabled());
    EXPECT_TRUE(f.RBPreliminar->isEnabled());
    EXPECT_TRUE(f.RBPreliminar->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(f.ECopias), static_cast<QWidget*>(f.CHIntercalar),
                       static_cast<QWidget*>(f.CHDuplex), static_cast<QWidget*>(f.BConfigurar)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_EQ(f.ECopias->text(), QStringLiteral("4"));
    QTest::mouseClick(f.BOK, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(system.settings().destination, Destination::Preview);
    EXPECT_EQ(system.settings().copies, 4);

    // The printer list is still empty here, so turning the preview off as well leaves that radio
    // disabled and unchecked.
    system.settings().allowPreview = false;
    TdtSetupForm& g = abrir();
    EXPECT_FALSE(g.RBPreliminar->isEnabled());
    EXPECT_FALSE(g.RBPreliminar->isChecked());
}

// On the file destination OK needs a name with at least one non-space character. Switching to the
// preview enables OK again even though the name is empty.
TEST_F(SetupForm, FileNeedsANameBeforeOk) {
    TdtSetupForm& f = abrir();
    QTest::mouseClick(f.RBArchivo, Qt::LeftButton);
    EXPECT_TRUE(f.EArchivo->isEnabled());
    EXPECT_TRUE(f.SBArchivo->isEnabled());
    EXPECT_TRUE(f.CBFormato->isEnabled());
    EXPECT_FALSE(f.BConfigurar->isEnabled());
    EXPECT_FALSE(f.ECopias->isEnabled());
    EXPECT_FALSE(f.BOK->isEnabled());
    QTest::keyClicks(f.EArchivo, QStringLiteral("   "));
    EXPECT_FALSE(f.BOK->isEnabled());
    // keyClicks appends, so the text is now "   r", which enables OK.
    QTest::keyClicks(f.EArchivo, QStringLiteral("r"));
    EXPECT_TRUE(f.BOK->isEnabled());
    f.EArchivo->clear();
    EXPECT_FALSE(f.BOK->isEnabled());

    // The preview keeps the setup button enabled, unlike the file destination, but turns off
    // copies and duplex.
    QTest::mouseClick(f.RBPreliminar, Qt::LeftButton);
    EXPECT_TRUE(f.BOK->isEnabled());
    EXPECT_FALSE(f.EArchivo->isEnabled());
    EXPECT_FALSE(f.ECopias->isEnabled());
    EXPECT_FALSE(f.CHDuplex->isEnabled());
    EXPECT_TRUE(f.BConfigurar->isEnabled());
    QTest::mouseClick(f.RBImpresora, Qt::LeftButton);
    EXPECT_TRUE(f.ECopias->isEnabled());
    EXPECT_TRUE(f.CHIntercalar->isEnabled());
    EXPECT_TRUE(f.CHDuplex->isEnabled());
}

// A run starts on the printer chosen for the program with "Configurar impresora...".
TEST_F(SetupForm, ShowsTheProgramsPrinter) {
    // The ReportSystem built between the two calls takes Oficina as its printer. Clearing the
    // choice right after shows the system keeps the name it read, and keeps the choice from
    // reaching later systems.
    PrinterChoice::set(QStringLiteral("Oficina"));
    ReportSystem elegida;
    PrinterChoice::set(QString());
    // Built over its own system rather than the fixture's; OK writes the same printer back to it.
    TdtSetupForm f(elegida);
    f.show();
    EXPECT_EQ(f.LImpresora->text(), QStringLiteral("Oficina"));
    QTest::mouseClick(f.BOK, Qt::LeftButton);
    EXPECT_EQ(elegida.settings().printerName, QStringLiteral("Oficina"));
}

// On OK the typed name is trimmed, and the chosen renderer's first extension is added only when
// the last path part has no dot. For example, "  /tmp/rotulo  " with prn becomes
// "/tmp/rotulo.prn", and "rotulo.final" stays as it is. A dot in a folder name
// ("datos.2024/rotulo") does not count, while a trailing dot ("rotulo.") does.
TEST_F(SetupForm, OkNamesTheFileByItsFormat) {
    // Index of a renderer by its short name in the files() list, the order the format combo
    // follows; -1 when it is absent.
    const auto entrada = [&](const char* nombre) {
        const auto files = system.renderers().files();
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i]->name() == QLatin1String(nombre))
                return int(i);
        return -1;
    };
    const int pdf = entrada("pdf"), html = entrada("html");
    // ndr and prn must sit at 0 and 1 for the literal indices in the cases below to mean those
    // formats; pdf and html are looked up by name.
    ASSERT_EQ(entrada("ndr"), 0);
    ASSERT_EQ(entrada("prn"), 1);
    ASSERT_GE(pdf, 2);
    ASSERT_GE(html, 2);
    struct Case {
        QString typed;
        int format;
        QString name;
        QString file;
    };
    const QList<Case> cases{
        {QStringLiteral("rotulo"), 0, QStringLiteral("ndr"), QStringLiteral("rotulo.ndr")},
        {QStringLiteral("  /tmp/rotulo  "), 1, QStringLiteral("prn"), QStringLiteral("/tmp/rotulo.prn")},
        {QStringLiteral("rotulo"), pdf, QStringLiteral("pdf"), QStringLiteral("rotulo.pdf")},
        {QStringLiteral("rotulo"), html, QStringLiteral("html"), QStringLiteral("rotulo.html")},
        {QStringLiteral("rotulo.final"), pdf, QStringLiteral("pdf"), QStringLiteral("rotulo.final")},
        {QStringLiteral("datos.2024/rotulo"), 0, QStringLiteral("ndr"), QStringLiteral("datos.2024/rotulo")},
        {QStringLiteral("rotulo."), 1, QStringLiteral("prn"), QStringLiteral("rotulo.")},
    };
    // The settings live in the shared system across cases, so each OK overwrites the destination,
    // format and file name left by the case before.
    for (const Case& c : cases) {
        abrir();
        archivo(c.typed, c.format);
        QTest::mouseClick(form->BOK, Qt::LeftButton);
        const ReportSettings& s = system.settings();
        EXPECT_EQ(form->result(), QDialog::Accepted) << c.typed.toStdString();
        EXPECT_EQ(s.destination, Destination::File) << c.typed.toStdString();
        EXPECT_EQ(s.fileFormat, c.name) << c.typed.toStdString();
        EXPECT_EQ(s.outputFileName, c.file);
    }

    // Back to the printer: no output file any more.
    abrir();
    // The new dialog opens on the File destination left by the last case. Choosing the printer and
    // pressing OK must clear the stored file name.
    QTest::mouseClick(form->RBImpresora, Qt::LeftButton);
    QTest::mouseClick(form->BOK, Qt::LeftButton);
    EXPECT_EQ(system.settings().destination, Destination::Printer);
    EXPECT_TRUE(system.settings().outputFileName.isEmpty());
}

// The copy count is taken only when it parses to a positive number in range; empty, "0" and
// 99999999999 keep the earlier 5. A checked duplex box keeps a duplex mode already set (ShortEdge
// stays) or uses LongEdge when none was set; an unchecked box gives None.
TEST_F(SetupForm, OkSetsCopiesCollateAndDuplex) {
    struct Case {
        const char* name;
        QString copias;
        bool intercalar;
        bool duplex;
        Duplex antes;
        int copiasDespues;
        Duplex despues;
    };
    const QList<Case> cases{
        {"todo marcado", QStringLiteral("3"), true, true, Duplex::None, 3, Duplex::LongEdge},
        {"duplex ya elegido", QStringLiteral("12"), false, true, Duplex::ShortEdge, 12, Duplex::ShortEdge},
        {"sin duplex", QStringLiteral("1"), false, false, Duplex::ShortEdge, 1, Duplex::None},
        {"copias vacías", QString(), true, false, Duplex::None, 5, Duplex::None},
        {"cero copias", QStringLiteral("0"), true, false, Duplex::None, 5, Duplex::None},
        {"demasiadas copias", QStringLiteral("99999999999"), true, false, Duplex::None, 5, Duplex::None},
    };
    for (const Case& c : cases) {
        ReportSettings& s = system.settings();
        s.copies = 5;
        // Collate starts opposite to the box, so the check at 277 shows that OK wrote the box's
        // value.
        s.collate = !c.intercalar;
        s.duplex = c.antes;
        TdtSetupForm& f = abrir();
        f.ECopias->setText(c.copias);
        f.CHIntercalar->setChecked(c.intercalar);
        f.CHDuplex->setChecked(c.duplex);
        QTest::mouseClick(f.BOK, Qt::LeftButton);
        EXPECT_EQ(s.copies, c.copiasDespues) << c.name;
        EXPECT_EQ(s.collate, c.intercalar) << c.name;
        EXPECT_EQ(s.duplex, c.despues) << c.name;
    }
}

// Options the run disallows stay disabled, and OK leaves their settings alone.
TEST_F(SetupForm, OptionsTheRunDoesNotAllowStayAsTheyAre) {
    ReportSettings& s = system.settings();
    s.allowCopies = s.allowCollate = s.allowDuplex = s.allowSetup = s.allowFile = false;
    s.copies = 2;
    s.duplex = Duplex::ShortEdge;
    TdtSetupForm& f = abrir();
    EXPECT_FALSE(f.RBArchivo->isEnabled());
    // Switching destinations runs the enable/disable refresh; the checks below show it does not
    // turn on disallowed controls.
    QTest::mouseClick(f.RBPreliminar, Qt::LeftButton);
    QTest::mouseClick(f.RBImpresora, Qt::LeftButton);
    for (QWidget* w : {static_cast<QWidget*>(f.ECopias), static_cast<QWidget*>(f.CHIntercalar),
                       static_cast<QWidget*>(f.CHDuplex), static_cast<QWidget*>(f.BConfigurar)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // setText and setChecked change disabled widgets too, so these edits show that OK ignores the
    // values of disallowed controls.
    f.ECopias->setText(QStringLiteral("9"));
    f.CHDuplex->setChecked(false);
    QTest::mouseClick(f.BOK, Qt::LeftButton);
    EXPECT_EQ(s.copies, 2);
    EXPECT_EQ(s.duplex, Duplex::ShortEdge);
}

// The copies field accepts only digits plus the editing keys used here. The clipboard is loaded
// with "77" so that a paste getting through would show in the text.
TEST_F(SetupForm, CopiesTakeDigitsAndBackspaceOnly) {
    TdtSetupForm& f = abrir();
    QApplication::clipboard()->setText(QStringLiteral("77"));
    f.ECopias->clear();
    f.ECopias->setFocus();
    QTest::keyClicks(f.ECopias, QStringLiteral("1a2-b 3,4"));
    // A raw key event with no key code and the text "é" delivers a non-ASCII character directly to
    // the field.
    QKeyEvent acento(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
    QApplication::sendEvent(f.ECopias, &acento);
    QTest::keyClick(f.ECopias, Qt::Key_V, Qt::ControlModifier); // pasting is no way round
    EXPECT_EQ(f.ECopias->text(), QStringLiteral("1234"));
    QTest::keyClick(f.ECopias, Qt::Key_Backspace);
    EXPECT_EQ(f.ECopias->text(), QStringLiteral("123"));
    // Delete at the start removes the first digit: "123" becomes "23".
    QTest::keyClick(f.ECopias, Qt::Key_Home);
    QTest::keyClick(f.ECopias, Qt::Key_Delete);
    EXPECT_EQ(f.ECopias->text(), QStringLiteral("23"));
}

// Browse passes the file dialog the current combo index as the type, the typed name as the
// suggestion and filtro_archivos() as the filter. An accepted answer replaces both the name and
// the format. Only one answer is queued, so the second click finds none and behaves as a cancel.
TEST_F(SetupForm, BrowseFillsTheNameAndFormat) {
    TdtSetupForm& f = abrir();
    archivo(QStringLiteral("previo"), 3);
    dialogs.fileNames.push_back(QStringLiteral("/tmp/rotulos/muestra.rtf"));
    dialogs.fileTypes.push_back(4);
    QTest::mouseClick(f.SBArchivo, Qt::LeftButton);
    // offeredFileTypes records the type index passed at each browse.
    ASSERT_EQ(dialogs.offeredFileTypes, QList<int>{3});
    EXPECT_EQ(dialogs.suggestedNames.value(0), QStringLiteral("previo"));
    EXPECT_EQ(dialogs.fileFilters.value(0), f.filtro_archivos());
    EXPECT_EQ(f.EArchivo->text(), QStringLiteral("/tmp/rotulos/muestra.rtf"));
    EXPECT_EQ(f.CBFormato->currentIndex(), 4);

    // Cancelled: nothing changes.
    QTest::mouseClick(f.SBArchivo, Qt::LeftButton);
    // The second browse is offered 4, the format the first one chose.
    EXPECT_EQ(dialogs.offeredFileTypes, (QList<int>{3, 4}));
    EXPECT_EQ(f.EArchivo->text(), QStringLiteral("/tmp/rotulos/muestra.rtf"));
    EXPECT_EQ(f.CBFormato->currentIndex(), 4);
}

// The setup hook gets the run's current printerName. A non-empty answer becomes the new
// printerName and label text; an empty answer changes neither.
TEST_F(SetupForm, SetupChangesThePrinterAndItsText) {
    TdtSetupForm& f = abrir();
    respuesta = QStringLiteral("Oficina");
    QTest::mouseClick(f.BConfigurar, Qt::LeftButton);
    // The first call gets an empty name: no printer is chosen for the run yet, even though the
    // label shows the default printer.
    EXPECT_EQ(pedidas, QStringList{QString()});
    EXPECT_EQ(system.settings().printerName, QStringLiteral("Oficina"));
    EXPECT_EQ(f.LImpresora->text(), QStringLiteral("Oficina"));

    respuesta.clear(); // cancelled
    QTest::mouseClick(f.BConfigurar, Qt::LeftButton);
    EXPECT_EQ(pedidas.value(1), QStringLiteral("Oficina"));
    EXPECT_EQ(system.settings().printerName, QStringLiteral("Oficina"));
    EXPECT_EQ(f.LImpresora->text(), QStringLiteral("Oficina"));
}

// Cancel through the button and through Escape pressed in the file name field. Both must reject
// the dialog and leave the settings untouched.
TEST_F(SetupForm, CancelLeavesTheSettingsAlone) {
    for (const bool escape : {false, true}) {
        ReportSettings& s = system.settings();
        s.copies = 1;
        TdtSetupForm& f = abrir();
        archivo(QStringLiteral("rotulo"), 2);
        f.ECopias->setText(QStringLiteral("7"));
        if (escape)
            QTest::keyClick(f.EArchivo, Qt::Key_Escape);
        else
            QTest::mouseClick(f.BCancelar, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Rejected) << escape;
        // Still Printer even though File was chosen in the dialog: settings are written only on
        // OK.
        EXPECT_EQ(s.destination, Destination::Printer) << escape;
        EXPECT_TRUE(s.outputFileName.isEmpty()) << escape;
        EXPECT_EQ(s.copies, 1) << escape;
    }
}

} // namespace
