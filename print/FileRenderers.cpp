/*
 * Builds a fresh set of file renderers owned by the returned vector; the push order below is the
 * order callers receive them in.
 */
#include "print/FileRenderers.h"

#include "print/HtmlRenderer.h"
#include "print/PdfRenderer.h"
#include "print/RtfRenderer.h"
#include "print/TextRenderer.h"

std::vector<std::unique_ptr<ReportRenderer>> createFileRenderers()
{
    std::vector<std::unique_ptr<ReportRenderer>> renderers;
    renderers.push_back(std::make_unique<PdfRenderer>());
    renderers.push_back(std::make_unique<HtmlRenderer>());
    renderers.push_back(std::make_unique<RtfRenderer>());
    renderers.push_back(std::make_unique<TextRenderer>());
    return renderers;
}
