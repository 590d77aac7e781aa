#pragma once

#include "print/ReportRenderer.h"

// "Web Page (HTML)": one UTF-8 HTML5 file; every page is a white box of the page's size in
// inches and every operation sits at its own absolute position on it: texts as spans at
// their baseline, lines and boxes as SVG, pictures as embedded PNG images.
class HtmlRenderer : public ReportFileRenderer {
public:
    QString name() const override { return QStringLiteral("html"); }
    QString displayName() const override;
    QString filePatterns() const override;

    // The whole file as text (write() saves exactly this).
    static QString html(const ReportDocument& document);

protected:
    void writeFile(const ReportDocument& document, const QString& fileName,
                   const ReportSettings& settings) const override;
};
