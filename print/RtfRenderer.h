#pragma once

#include "print/ReportRenderer.h"

// "Rich Text Format (RTF)": the page size in twips without margins; each text in a frame
// placed on the page, lines and boxes as drawing shapes, pictures as embedded PNG;
// one page break between pages.
class RtfRenderer : public ReportFileRenderer {
public:
    QString name() const override { return QStringLiteral("rtf"); }
    QString displayName() const override;
    QString filePatterns() const override;

    // The whole file (plain 7-bit text; write() saves exactly this).
    static QByteArray rtf(const ReportDocument& document);

protected:
    void writeFile(const ReportDocument& document, const QString& fileName,
                   const ReportSettings& settings) const override;
};
