#include "print/PdfRenderer.h"

#include "print/PrintError.h"
#include "print/ReportDocument.h"
#include "print/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

QString PdfRenderer::displayName() const
{
    return QStringLiteral("Adobe Acrobat (PDF)");
}

QString PdfRenderer::filePatterns() const
{
    return QStringLiteral("*.pdf");
}

void PdfRenderer::write(const ReportDocument& document, const QString& fileName) const
{
    const QSizeF size = document.pageSize();
    if (size.width() <= 0 || size.height() <= 0)
        throw PrintError(QStringLiteral("El tamaño de página del documento no es válido."));

    // QPdfWriter reports no reason when the file cannot be opened; open it ourselves first.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PrintError(QStringLiteral("No se pudo crear el archivo %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));

    QPdfWriter writer(&file);
    writer.setResolution(resolution);
    writer.setTitle(document.title());
    writer.setCreator(QStringLiteral("tomamuestras"));
    const QPageSize pageSize(size, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch));

    QPainter painter;
    if (!painter.begin(&writer))
        throw PrintError(QStringLiteral("No se pudo crear el archivo %1.").arg(QDir::toNativeSeparators(fileName)));
    const int pages = std::max(1, document.pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        if (i < document.pageCount())
            ReportPainter::drawPage(painter, document.page(i), resolution, resolution);
    }
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw PrintError(QStringLiteral("No se pudo escribir el archivo %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
