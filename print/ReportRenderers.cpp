/*
 * Registers the engine's built-in outputs and keeps them in a list keyed by name that preserves
 * insertion order. The printer and the two file formats defined here wrap ReportPrinter,
 * SnapshotFile and PostScriptWriter; the other outputs come from their own classes. Lookup is a
 * linear scan by name, and files() filters the list down to outputs that have file patterns.
 */
#include "print/ReportRenderers.h"

#include "print/HtmlRenderer.h"
#include "print/PdfRenderer.h"
#include "print/PostScriptWriter.h"
#include "print/ReportPrinter.h"
#include "print/RtfRenderer.h"
#include "print/SnapshotFile.h"
#include "print/TextRenderer.h"

#include <algorithm>

namespace {

class PrinterRenderer : public ReportRenderer {
public:
    QString name() const override { return QStringLiteral("printer"); }
    QString displayName() const override { return QStringLiteral("Impresora"); }
    void render(const ReportDocument& document, const ReportSettings& settings,
                ReportProgress& progress) const override {
        // Announces the stage first, then forwards each page number the printer reports to the
        // progress display.
        progress.begin(QStringLiteral("Printing page %p"));
        // The lambda captures progress by reference, and it runs only during this call.
        ReportPrinter::print(document, settings, [&progress](int page) { progress.setPage(page); });
    }
};

class SnapshotRenderer : public ReportFileRenderer {
public:
    QString name() const override { return QStringLiteral("ndr"); }
    QString displayName() const override { return QStringLiteral("Reporte guardado (NDR)"); }
    QString filePatterns() const override { return QStringLiteral("*.ndr"); }

protected:
    // The snapshot writer ignores the run's settings, unlike the PostScript writer below.
    void writeFile(const ReportDocument& document, const QString& fileName,
                   const ReportSettings&) const override {
        SnapshotFile::write(document, fileName);
    }
};

class PostScriptRenderer : public ReportFileRenderer {
public:
    QString name() const override { return QStringLiteral("prn"); }
    QString displayName() const override { return QStringLiteral("Salida de impresora (PRN)"); }
    QString filePatterns() const override { return QStringLiteral("*.prn"); }

protected:
    void writeFile(const ReportDocument& document, const QString& fileName,
                   const ReportSettings& settings) const override {
        PostScriptWriter::write(document, fileName, settings);
    }
};

} // namespace

// The order of registration is the order that files() and the options list show.
ReportRenderers ReportRenderers::standard() {
    ReportRenderers renderers;
    renderers.add(std::make_unique<PrinterRenderer>());
    renderers.add(std::make_unique<SnapshotRenderer>());
    renderers.add(std::make_unique<PostScriptRenderer>());
    renderers.add(std::make_unique<PdfRenderer>());
    renderers.add(std::make_unique<HtmlRenderer>());
    renderers.add(std::make_unique<RtfRenderer>());
    renderers.add(std::make_unique<TextRenderer>());
    return renderers;
}

void ReportRenderers::add(std::unique_ptr<ReportRenderer> renderer) {
    // A null renderer is ignored.
    if (!renderer)
        return;
    const QString name = renderer->name();
    const auto same = std::find_if(renderers_.begin(), renderers_.end(),
                                   [&name](const auto& r) { return r->name() == name; });
    if (same != renderers_.end())
        *same = std::move(renderer);
    else
        renderers_.push_back(std::move(renderer));
}

// Returns the first match; add() keeps names unique, so there is at most one.
const ReportRenderer* ReportRenderers::find(const QString& name) const {
    for (const auto& r : renderers_)
        if (r->name() == name)
            return r.get();
    return nullptr;
}

// writesFile depends on non-empty file patterns, so the printer output is left out.
std::vector<const ReportRenderer*> ReportRenderers::files() const {
    std::vector<const ReportRenderer*> result;
    for (const auto& r : renderers_)
        if (r->writesFile())
            result.push_back(r.get());
    return result;
}
