/*
 * Runs one print job. The optional set-up hook may cancel the run. Otherwise the before-print hook
 * adjusts printer, paper and title, and the print hook draws onto a canvas that records into a
 * fresh document. The recorded document then goes to the renderer named by the settings. Recording
 * and output share one progress object, which stays silent when no display factory is set.
 */
#include "print/ReportSystem.h"

#include "print/PrintError.h"
#include "print/PrinterChoice.h"
#include "print/ReportCanvas.h"

#include <QPageSize>
#include <QPrinterInfo>

ReportSystem::ReportSystem() : renderers_(ReportRenderers::standard()) {
    // The starting printer name comes from PrinterChoice::current().
    settings_.printerName = PrinterChoice::current();
}

ReportSystem::~ReportSystem() = default;

void ReportSystem::selectPrinter(int index) {
    const QStringList names = printers.names();
    // Any out-of-range index, -1 included, clears the name, which selects the system default.
    if (index >= 0 && index < names.size())
        settings_.printerName = names.at(index);
    else
        settings_.printerName.clear();
}

void ReportSystem::setPaperSize(double widthInches, double heightInches) {
    // Invalid sizes are ignored rather than clamped, so the previous paper stays in force.
    if (widthInches > 0 && heightInches > 0 && widthInches <= ReportDocument::largestPage &&
        heightInches <= ReportDocument::largestPage)
        paperSize_ = QSizeF(widthInches, heightInches);
}

QSizeF ReportSystem::defaultPaperSize(const QString& printerName) {
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (!info.isNull()) {
        const QPageSize page = info.defaultPageSize();
        if (page.isValid()) {
            const QSizeF inches = page.size(QPageSize::Inch);
            if (inches.width() > 0 && inches.height() > 0)
                return inches;
        }
    }
    // Falls back to Letter when the printer is unknown or reports no usable size.
    return QPageSize(QPageSize::Letter).size(QPageSize::Inch);
}

ReportDocument ReportSystem::record() { return recordJob(nullptr); }

ReportDocument ReportSystem::recordJob(ReportProgress* progress) {
    if (onBeforePrint)
        onBeforePrint(*this);

    ReportDocument document;
    document.setPageSize(
        paperSize_.isValid() && !paperSize_.isEmpty() ? paperSize_ : defaultPaperSize(settings_.printerName));
    document.setTitle(title_);
    ReportCanvas canvas(document);
    if (progress) {
        progress->begin(QStringLiteral("Generating page %p"));
        canvas.onNewPage = [progress](int page) { progress->setPage(page); };
    }
    if (onPrint)
        onPrint(canvas);
    return document;
}

bool ReportSystem::execute() {
    if (onSetup && !onSetup(*this))
        return false;

    // The display must outlive both recording and output, so it is held here for the whole call.
    std::unique_ptr<ReportProgress> display = progressDisplay ? progressDisplay() : nullptr;
    ReportProgress silent;
    ReportProgress& progress = display ? *display : silent;
    // The document is kept in document_ because output renders from it and document() returns it
    // afterwards.
    document_ = recordJob(&progress);
    output(progress);
    return true;
}

void ReportSystem::output(ReportProgress& progress) {
    const QString name = settings_.outputName();
    const ReportRenderer* renderer = renderers_.find(name);
    if (!renderer) {
        // For a file destination the message names the output file instead of the format.
        if (settings_.destination == ReportSettings::Destination::File)
            throw PrintError(QStringLiteral("El formato elegido para el archivo %1 no está disponible.")
                                 .arg(settings_.outputFileName.trimmed()));
        throw PrintError(QStringLiteral("La salida \"%1\" no está disponible en este programa.").arg(name));
    }
    renderer->render(document_, settings_, progress);
    // finish is reached only when render returns; a thrown PrintError skips it.
    progress.finish();
}
