/*
 * Derives a file output's default extension and save-dialog filter from its semicolon-separated
 * patterns. File outputs are routed to writeFile with either the run's settings or default
 * settings.
 */
#include "print/ReportRenderer.h"

#include "print/PrintError.h"
#include "print/ReportSettings.h"

QString ReportRenderer::firstExtension() const {
    // "*.html;*.htm" yields "*.html" and then ".html"; a bare "txt" pattern gets its dot prepended
    // and becomes ".txt".
    QString first = filePatterns().section(QLatin1Char(';'), 0, 0).trimmed();
    if (first.startsWith(QLatin1Char('*')))
        first.remove(0, 1);
    if (!first.isEmpty() && !first.startsWith(QLatin1Char('.')))
        first.prepend(QLatin1Char('.'));
    return first;
}

QString ReportRenderer::nameFilter() const {
    return QStringLiteral("%1 (%2)").arg(displayName(),
                                         QString(filePatterns()).replace(QLatin1Char(';'), QLatin1Char(' ')));
}

void ReportFileRenderer::render(const ReportDocument& document, const ReportSettings& settings,
                                ReportProgress&) const {
    const QString fileName = settings.outputFileName.trimmed();
    if (fileName.isEmpty())
        throw PrintError(QStringLiteral("Indique el nombre del archivo de salida."));
    writeFile(document, fileName, settings);
}

void ReportFileRenderer::write(const ReportDocument& document, const QString& fileName) const {
    // Default-constructed settings mean one copy, no collate and no duplex.
    writeFile(document, fileName, ReportSettings());
}
