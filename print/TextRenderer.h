#pragma once

#include "print/ReportRenderer.h"

// "Plain Text (TXT)": every page as a grid of 10 characters per inch and 6 lines per inch.
// A text goes to column round(x * 10) of line round(baseline * 6), over whatever an earlier
// text left there; lines lose their trailing blanks, pages are separated by a form feed.
// Lines, boxes and pictures are left out. UTF-8.
class TextRenderer : public ReportFileRenderer {
public:
    static constexpr double charsPerInch = 10;
    static constexpr double linesPerInch = 6;

    QString name() const override { return QStringLiteral("txt"); }
    QString displayName() const override;
    QString filePatterns() const override;

    // The whole file as text (write() saves it in UTF-8).
    static QString text(const ReportDocument& document);

protected:
    void writeFile(const ReportDocument& document, const QString& fileName,
                   const ReportSettings& settings) const override;
};
