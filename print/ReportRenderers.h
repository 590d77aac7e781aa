#pragma once

#include "print/ReportRenderer.h"

#include <memory>
#include <vector>

// The outputs a print run can choose from, each registered once under its short name, in the
// order they were added. The print options list the file outputs in that order.
class ReportRenderers {
public:
    ReportRenderers() = default;
    ReportRenderers(ReportRenderers&&) = default;
    ReportRenderers& operator=(ReportRenderers&&) = default;

    // The engine's own outputs: the printer ("printer"), then the files: the engine's
    // snapshot ("ndr"), raw printer output ("prn"), PDF ("pdf"), HTML ("html"), RTF ("rtf")
    // and plain text ("txt"). The preview window comes from the print windows.
    static ReportRenderers standard();

    // Adds an output; one already registered under the same name is replaced in its place.
    void add(std::unique_ptr<ReportRenderer> renderer);
    // Null when nothing is registered under the name.
    const ReportRenderer* find(const QString& name) const;
    // The outputs that write files, in order.
    std::vector<const ReportRenderer*> files() const;
    const std::vector<std::unique_ptr<ReportRenderer>>& all() const { return renderers_; }

private:
    std::vector<std::unique_ptr<ReportRenderer>> renderers_;
};
