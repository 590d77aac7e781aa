#pragma once

#include "print/ReportRenderer.h"

// "Adobe Acrobat (PDF)": one PDF page per recorded page, at the document's page size,
// drawn at 300 dots per inch; the job title becomes the PDF title.
class PdfRenderer : public ReportRenderer {
public:
    QString displayName() const override;
    QString filePatterns() const override;
    void write(const ReportDocument& document, const QString& fileName) const override;

    static constexpr int resolution = 300;
};
