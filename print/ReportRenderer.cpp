#include "print/ReportRenderer.h"

QString ReportRenderer::firstExtension() const
{
    QString first = filePatterns().section(QLatin1Char(';'), 0, 0).trimmed();
    if (first.startsWith(QLatin1Char('*')))
        first.remove(0, 1);
    if (!first.isEmpty() && !first.startsWith(QLatin1Char('.')))
        first.prepend(QLatin1Char('.'));
    return first;
}
