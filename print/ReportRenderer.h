#pragma once

#include <QString>

class ReportDocument;
struct ReportSettings;

// Told how an output of a run advances: a stage with its text pattern ("Generating page %p",
// "Printing page %p"; %p is the page number), each page as it is reached, the end of the run.
// The engine's own is silent; the print windows show one.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    virtual void begin(const QString& pattern) { (void)pattern; }
    virtual void setPage(int page) { (void)page; }
    virtual void finish() {}
};

// An output of the print engine: the printer, the preview window or a kind of file. Each has
// a short name by which a run chooses it, the name shown to the user and, when it writes a
// file, its file patterns. Renderers are stateless; render() throws PrintError with a Spanish
// message when the output fails.
class ReportRenderer {
public:
    virtual ~ReportRenderer() = default;
    // "printer", "preview"; a file output is named by its first extension ("pdf", "ndr").
    virtual QString name() const = 0;
    // e.g. "Adobe Acrobat (PDF)"
    virtual QString displayName() const = 0;
    // e.g. "*.html;*.htm"; empty for outputs that write no file.
    virtual QString filePatterns() const { return {}; }
    // Outputs the recorded job as the run's settings ask (printer, copies, file name...).
    virtual void render(const ReportDocument& document, const ReportSettings& settings,
                        ReportProgress& progress) const = 0;

    bool writesFile() const { return !filePatterns().isEmpty(); }
    // ".pdf" from "*.pdf", ".html" from "*.html;*.htm".
    QString firstExtension() const;
    // The entry of a save dialog's filter: "Web Page (HTML) (*.html *.htm)".
    QString nameFilter() const;
};

// An output that writes the job to the run's output file.
class ReportFileRenderer : public ReportRenderer {
public:
    // Writes settings.outputFileName, trimmed; an empty name is refused.
    void render(const ReportDocument& document, const ReportSettings& settings,
                ReportProgress& progress) const override;
    // Writes the job to a file with default settings.
    void write(const ReportDocument& document, const QString& fileName) const;

protected:
    virtual void writeFile(const ReportDocument& document, const QString& fileName,
                           const ReportSettings& settings) const = 0;
};
