#pragma once

#include "print/ReportRenderer.h"

// "Adobe Acrobat (PDF)": one PDF page per recorded page, at the document's page size,
// drawn at 300 dots per inch; the job title becomes the PDF title.
class PdfRenderer : public ReportFileRenderer {
public:
    QString name() const override { return QStringLiteral("pdf"); }
    QString displayName() const override;
    QString filePatterns() const override;

    static constexpr int resolution = 300;

protected:
    void writeFile(const ReportDocument& document, const QString& fileName,
                   const ReportSettings& settings) const override;
};
