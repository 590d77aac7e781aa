#pragma once

#include <QString>
#include <QStringList>

class ReportDocument;

// A file output of the print engine: the name shown in the print options, its file
// patterns, and the writer itself. Renderers are stateless; write() throws PrintError with a
// Spanish message when the file cannot be written.
class ReportRenderer {
public:
    virtual ~ReportRenderer() = default;
    virtual QString displayName() const = 0;   // e.g. "Adobe Acrobat (PDF)"
    virtual QString filePatterns() const = 0;  // e.g. "*.html;*.htm"
    virtual void write(const ReportDocument& document, const QString& fileName) const = 0;

    // ".pdf" from "*.pdf", ".html" from "*.html;*.htm".
    QString firstExtension() const;
};
