/*
 * Resolves the target printer, sets up a high-resolution native QPrinter from the document and the
 * settings, and draws every page through ReportPainter. Each failure, from a missing printer to a
 * refused page or a failed end, becomes a PrintError that names the printer.
 */
#include "print/ReportPrinter.h"

#include "print/PrintError.h"
#include "print/ReportDocument.h"
#include "print/ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

void ReportPrinter::print(const ReportDocument& document, const ReportSettings& settings,
                          const std::function<void(int)>& progress) {
    QString printerName = settings.printerName;
    // An empty name means the system default; the job is refused only when there is no default
    // either.
    if (printerName.isEmpty())
        printerName = QPrinterInfo::defaultPrinterName();
    if (printerName.isEmpty())
        throw PrintError(QStringLiteral("No hay impresoras instaladas."));
    if (QPrinterInfo::printerInfo(printerName).isNull())
        throw PrintError(QStringLiteral("No se encontró la impresora %1.").arg(printerName));

    const QPageLayout layout = ReportPainter::pageLayout(document);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(document.title());
    // Full-page mode with the zero-margin layout puts the painter's origin at the paper's corner,
    // which matches drawDocument's coordinates.
    printer.setFullPage(true);
    printer.setPageLayout(layout);
    // Copy counts below one become a single copy.
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setCollateCopies(settings.collate);
    switch (settings.duplex) {
    case ReportSettings::Duplex::None:
        printer.setDuplex(QPrinter::DuplexNone);
        break;
    case ReportSettings::Duplex::LongEdge:
        printer.setDuplex(QPrinter::DuplexLongSide);
        break;
    case ReportSettings::Duplex::ShortEdge:
        printer.setDuplex(QPrinter::DuplexShortSide);
        break;
    }

    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(
            QStringLiteral("No se pudo iniciar la impresión en la impresora %1.").arg(printerName));
    if (const int refused =
            ReportPainter::drawDocument(painter, printer, document, printer.resolution(), progress)) {
        // The painter is ended before throwing, so it is not left active on the printer.
        painter.end();
        throw PrintError(
            QStringLiteral("La impresora %1 no aceptó la página %2.").arg(printerName).arg(refused));
    }
    if (!painter.end())
        throw PrintError(
            QStringLiteral("No se pudo terminar la impresión en la impresora %1.").arg(printerName));
}
