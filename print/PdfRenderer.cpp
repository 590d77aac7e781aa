/*
 * Renders a document to PDF. It first opens the target file itself, then points a QPdfWriter at it
 * with the document's page layout and title, and lets ReportPainter draw every page. The writer
 * and ReportPainter use the same 300-dpi resolution. Each failure step throws PrintError with the
 * native path.
 */
#include "print/PdfRenderer.h"

#include "print/PrintError.h"
#include "print/ReportDocument.h"
#include "print/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

QString PdfRenderer::displayName() const { return QStringLiteral("Adobe Acrobat (PDF)"); }

QString PdfRenderer::filePatterns() const { return QStringLiteral("*.pdf"); }

void PdfRenderer::writeFile(const ReportDocument& document, const QString& fileName,
                            const ReportSettings&) const {
    const QPageLayout layout = ReportPainter::pageLayout(document);

    // QPdfWriter reports no reason when the file cannot be opened; open it ourselves first.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PrintError(QStringLiteral("No se pudo crear el archivo %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));

    QPdfWriter writer(&file);
    // The same value is passed to drawDocument, so its inch-to-dot scaling matches the writer's.
    writer.setResolution(resolution);
    writer.setTitle(document.title());
    writer.setCreator(QStringLiteral("tomamuestras"));
    writer.setPageLayout(layout);

    QPainter painter;
    if (!painter.begin(&writer))
        throw PrintError(
            QStringLiteral("No se pudo crear el archivo %1.").arg(QDir::toNativeSeparators(fileName)));
    ReportPainter::drawDocument(painter, writer, document, resolution);
    // painter.end() finishes the PDF into the file. Write errors are only checked after close(),
    // so late failures are caught too.
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw PrintError(QStringLiteral("No se pudo escribir el archivo %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
