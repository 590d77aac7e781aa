#include "print/ReportPrinter.h"

#include "print/PrintError.h"
#include "print/ReportDocument.h"
#include "print/ReportPainter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

void ReportPrinter::print(const ReportDocument& document, const ReportSettings& settings,
                          const std::function<void(int)>& progress)
{
    QString printerName = settings.printerName;
    if (printerName.isEmpty())
        printerName = QPrinterInfo::defaultPrinterName();
    if (printerName.isEmpty())
        throw PrintError(QStringLiteral("No hay impresoras instaladas."));
    if (QPrinterInfo::printerInfo(printerName).isNull())
        throw PrintError(QStringLiteral("No se encontró la impresora %1.").arg(printerName));

    const QSizeF size = document.pageSize();
    if (size.width() <= 0 || size.height() <= 0)
        throw PrintError(QStringLiteral("El tamaño de página del documento no es válido."));

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(document.title());
    printer.setFullPage(true);
    const QPageSize pageSize(size, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setCollateCopies(settings.collate);
    switch (settings.duplex) {
    case ReportSettings::Duplex::None: printer.setDuplex(QPrinter::DuplexNone); break;
    case ReportSettings::Duplex::LongEdge: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case ReportSettings::Duplex::ShortEdge: printer.setDuplex(QPrinter::DuplexShortSide); break;
    }

    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(QStringLiteral("No se pudo iniciar la impresión en la impresora %1.").arg(printerName));
    const double dpiX = printer.resolution();
    const double dpiY = printer.resolution();
    const int pages = std::max(1, document.pageCount());
    for (int i = 0; i < pages; ++i) {
        if (progress)
            progress(i + 1);
        if (i > 0 && !printer.newPage()) {
            painter.end();
            throw PrintError(QStringLiteral("La impresora %1 no aceptó la página %2.").arg(printerName).arg(i + 1));
        }
        if (i < document.pageCount())
            ReportPainter::drawPage(painter, document.page(i), dpiX, dpiY);
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("No se pudo terminar la impresión en la impresora %1.").arg(printerName));
}
