/*
 * Prints the labels of one sample. The constructor reads the sample format's three statements and
 * wraps each in a dataset. On opening, the window warns when the sample has no exams. Printing
 * goes through imprimir: it reads the label rows, reopens the format, may ask why a reprint is
 * made, builds the label, and runs a print job whose hooks choose the printer and paper, then logs
 * where the job went. Each click then closes the datasets and the screen.
 */
#include "samples/imprmuestra.h"

#include "common/UserDialogs.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/QueryObject.h"
#include "data/dm.h"
#include "print/PrintError.h"
#include "print/ReportCanvas.h"
#include "print/ReportSystem.h"
#include "printui/PrintWindows.h"
#include "printui/dtsetupform.h"
#include "samples/RotuloMuestra.h"
#include "samples/ServicioFormato.h"
#include "samples/ServicioFormatosRotulo.h"
#include "samples/dmips.h"
#include "ui/FormLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

// When set, it replaces the options dialog as the job's setup step; when empty, dialogo_opciones
// is used.
std::function<bool(ReportSystem&)> Tfimprmuestra::configurar_salida;

namespace {

// The labels of a text Code 39 cannot carry went out without their bar code.
QString aviso_barras(QString barras) {
    // The start and stop asterisks are removed only when both are present; for example, "*AB12*"
    // becomes "AB12".
    if (barras.size() >= 2 && barras.startsWith(QLatin1Char('*')) && barras.endsWith(QLatin1Char('*')))
        barras = barras.mid(1, barras.size() - 2);
    QString ajenos;
    // Each character at or above 0x80 is listed once, in the order first seen; for example, "ÁÉÁ"
    // gives "ÁÉ".
    for (const QChar c : barras)
        if (c.unicode() >= 0x80 && !ajenos.contains(c))
            ajenos += c;
    return QStringLiteral(
               "Los rótulos de %1 salieron sin código de barras: el código 39 no admite los caracteres "
               "%2. Corrija la identificación del paciente y vuelva a imprimir.")
        .arg(barras, ajenos);
}

const QString kSinRotulos = QStringLiteral("La muestra no tiene exámenes: no hay rótulos para imprimir.");

// Where a run went, as the print log keeps it.
QString destino(const ReportSettings& s) {
    switch (s.destination) {
    case ReportSettings::Destination::Preview:
        return QStringLiteral("Vista preliminar");
    case ReportSettings::Destination::File:
        return QStringLiteral("Archivo ") + s.outputFileName;
    case ReportSettings::Destination::Printer:
        break;
    }
    // Printer runs, and any value the switch does not return for, are logged as a printer, named
    // or the default.
    return QStringLiteral("Impresora ") +
           (s.printerName.isEmpty() ? QStringLiteral("predeterminada") : s.printerName);
}

bool dialogo_opciones(ReportSystem& system) {
    TdtSetupForm dialogo(system);
    dialogo.setWindowTitle(QStringLiteral("Opciones"));
    return dialogo.exec() == QDialog::Accepted;
}

// A reprint may have to say why: the reason given, empty when none is asked,
// nothing when the user gives none.
std::optional<QString> motivo_reimpresion(ServicioFormato servicio, qint64 muestra) {
    // No question is asked when reprints need no reason or the sample was never printed; the empty
    // reason lets printing go on.
    if (!servicio.reimpresion_requiere_motivo() || servicio.impresiones(muestra) <= 0)
        return QString();
    const std::optional<QString> respuesta = UserDialogs::current().askText(
        QStringLiteral("Reimpresión de rótulos"), QStringLiteral("Motivo de la reimpresión:"));
    // Cancelling the question stops the print.
    if (!respuesta)
        return std::nullopt;
    // Spaces are collapsed, so a reason made only of blanks counts as none.
    const QString motivo = respuesta->simplified();
    if (motivo.isEmpty()) {
        UserDialogs::current().information(QStringLiteral("Sin motivo no se reimprimen los rótulos."));
        return std::nullopt;
    }
    return motivo;
}

} // namespace

Tfimprmuestra::Tfimprmuestra(Origen owner, qint64 muestra) : ScreenBase(owner), muestra_(muestra) {
    setObjectName(QStringLiteral("Fimprmuestra"));
    setWindowTitle(QStringLiteral("Imprimir rótulo muestra"));

    const ServicioFormatosRotulo formatos(session().company());
    TFormatos_ = formatos.formato_muestra();
    TFormatoDatos_ = formatos.datos_muestra();
    TFormatoLineas_ = formatos.lineas_muestra();

    // The datasets read through the statements held in the unique_ptr members; the destructor
    // deletes the datasets first.
    CFormatos = makeDataSet(QStringLiteral("Formatos"), *TFormatos_);
    CFormatoDatos = makeDataSet(QStringLiteral("FormatoDatos"), *TFormatoDatos_);
    CFormatoLineas = makeDataSet(QStringLiteral("FormatoLineas"), *TFormatoLineas_);

    buildLayout();
    wireSignals();
    placeDialog(324, 179);
    ready();
    openData();
}

void Tfimprmuestra::buildLayout() {
    auto* main = new QVBoxLayout(this);
    LMensaje = new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar el rótulo"));
    LMensaje->setWordWrap(true);
    main->addWidget(LMensaje);
    EFijo = form::line(QStringLiteral("EFijo"));
    EFijo->setMaxLength(200);
    auto* fila = form::row({form::label(QStringLiteral("Texto fijo:"), EFijo), EFijo});
    fila->setStretchFactor(EFijo, 1);
    main->addLayout(fila);
    SBImprimir = form::command(QStringLiteral("F2: Imprimir"));
    SBSalir = form::command(QStringLiteral("ESC: Salir"));
    main->addLayout(form::row({SBImprimir, SBSalir}));
    main->addStretch();
}

void Tfimprmuestra::wireSignals() {
    // F2 or Enter prints, Esc closes, whatever Shift, Ctrl or Alt are held.
    keepEnter(EFijo);
    for (Qt::KeyboardModifiers m :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        onKey(
            Qt::Key_F2, [this] { SBImprimirClick(); }, m);
        onKey(
            Qt::Key_Return, [this] { SBImprimirClick(); }, m);
        onKey(
            Qt::Key_Enter, [this] { SBImprimirClick(); }, m | Qt::KeypadModifier);
        onKey(
            Qt::Key_Escape, [this] { closeScreen(); }, m);
    }
    connect(SBImprimir, &QPushButton::clicked, this, [this] { SBImprimirClick(); });
    connect(SBSalir, &QPushButton::clicked, this, [this] { closeScreen(); });
}

void Tfimprmuestra::openData() {
    // a sample without exams has nothing to print: the window says so at once
    if (muestra_ != 0)
        services().protect([&] {
            if (ServicioFormato(services()).filas_muestra(muestra_).isEmpty())
                LMensaje->setText(kSinRotulos);
        });
    EFijo->setFocus();
}

Tfimprmuestra::~Tfimprmuestra() {
    // the datasets go before the statements they read through
    delete CFormatos;
    delete CFormatoDatos;
    delete CFormatoLineas;
}

void Tfimprmuestra::SBImprimirClick() {
    // Errors that imprimir throws go to protect. The datasets and the screen close whether
    // printing succeeded, failed or was cancelled.
    services().protect([this] { imprimir(); });
    for (ClientDataSet* c : {CFormatos, CFormatoDatos, CFormatoLineas})
        c->close();
    closeScreen();
}

bool Tfimprmuestra::imprimir() {
    if (muestra_ == 0) {
        UserDialogs::current().error(QStringLiteral("No hay una muestra para imprimir."));
        return false;
    }
    const QList<FilaRotulo> rotulos = ServicioFormato(services()).filas_muestra(muestra_);
    if (rotulos.isEmpty()) {
        // no blank label: there is no exam to put on one
        UserDialogs::current().information(kSinRotulos);
        return false;
    }

    // the format is read again on every print, so the editor's last save is what prints
    if (!leer_formato())
        return false;
    // Asked only after the format has been read, so a missing format fails before any question is
    // asked.
    const std::optional<QString> motivo = motivo_reimpresion(ServicioFormato(services()), muestra_);
    if (!motivo)
        return false;

    const FormatoRotulo formato = FormatoRotulo::desde(*CFormatos, *CFormatoDatos, *CFormatoLineas);
    // The sample's extras are copied, then the fixed text typed here and the company logo are put
    // on top.
    ExtrasRotulo extras = ServicioFormato(services()).extras_muestra(muestra_);
    extras.textoFijo = EFijo->text();
    extras.logo = ServicioFormato(services()).logo_compania();
    RotuloMuestra rotulo(formato, rotulos, extras);

    ReportSystem system;
    printui::attach(system);
    // A test or caller hook replaces the dialog; execute() uses it for the setup step.
    system.onSetup = configurar_salida ? configurar_salida : dialogo_opciones;
    // The hooks capture the locals formato, rotulos and rotulo by reference; they outlive
    // execute(), which runs the hooks.
    system.onBeforePrint = [&](ReportSystem& s) { antes_de_imprimir(s, formato, rotulos); };
    system.onPrint = [&](ReportCanvas& canvas) {
        canvas.resetDefaults();
        rotulo.imprime(canvas);
    };
    bool impreso = false;
    // Only PrintError is handled here; any other exception goes up to protect in SBImprimirClick.
    try {
        impreso = system.execute();
    } catch (const PrintError& e) {
        UserDialogs::current().error(e.message());
        return false;
    }
    // One warning is shown for each rejected bar code text, even when the job did not print.
    for (const QString& barras : rotulo.barras_rechazadas())
        UserDialogs::current().error(aviso_barras(barras));
    if (!impreso)
        return false;
    // Logged only when execute() reports the job done, with its destination text, copy count and
    // reason (empty when none was asked).
    ServicioFormato(services())
        .registrar_impresion(muestra_, destino(system.settings()), system.settings().copies, *motivo);
    return true;
}

// Opens the label format and its data and lines; false, told to the user, when
// the company has no format.
bool Tfimprmuestra::leer_formato() {
    // Closed before opening, so each call reads the stored format again.
    CFormatos->close();
    CFormatos->open();
    if (CFormatos->isEmpty()) {
        UserDialogs::current().error(QStringLiteral("No se encontró el formato de impresión."));
        return false;
    }
    CFormatoDatos->close();
    CFormatoDatos->open();
    // Every row is loaded before FormatoRotulo::desde reads the data and line datasets.
    CFormatoDatos->fetchAll();
    CFormatoLineas->close();
    CFormatoLineas->open();
    CFormatoLineas->fetchAll();
    return true;
}

void Tfimprmuestra::antes_de_imprimir(ReportSystem& system, const FormatoRotulo& formato,
                                      const QList<FilaRotulo>& rotulos) {
    // The format's printer is applied only when the GENERAL setting for previewing documents is
    // not SI; otherwise the setup choice stands.
    if (!formato.impresora.isEmpty()) {
        QString previsualizar;
        services().protect([&] {
            previsualizar = services().configuracion(session().modulo, QStringLiteral("GENERAL"),
                                                     QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"));
        });
        if (previsualizar != QLatin1String("SI")) {
            QString nombre;
            // nombre_impresora fills nombre; an empty result leaves the printer as it is.
            services().nombre_impresora(formato.impresora, nombre);
            if (!nombre.isEmpty()) {
                const int indice = int(system.printers.names().indexOf(nombre));
                // indexOf gives -1 for a printer not installed here; that index is passed on, and
                // the name is then cleared.
                system.selectPrinter(indice);
                if (indice < 0)
                    system.settings().printerName.clear(); // not installed here: the default printer
            }
        }
    }
    // The paper size is set from the format only when it gives both sides.
    if (formato.papelAncho && formato.papelAlto)
        system.setPaperSize(*formato.papelAncho, *formato.papelAlto);
    // The title is MUESTRA followed by the first row's identification; imprimir returns before
    // printing when there are no rows.
    system.setTitle(QStringLiteral("MUESTRA ") + (rotulos.isEmpty() ? QString() : rotulos.first().nit));
}
