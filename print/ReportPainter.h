#pragma once

#include "print/ReportDocument.h"

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

// Draws one recorded page on any painter (printer, PDF, preview, screen). The painter's
// device units are taken as dotsPerInchX / dotsPerInchY per inch; the page's top-left corner
// is the painter's origin. A bitmap at scale 1 keeps its own resolution (96 dpi when the file
// gives none).
class ReportPainter {
public:
    static void drawPage(QPainter& painter, const ReportDocument::Page& page, double dotsPerInchX,
                         double dotsPerInchY);

    // The document's page on paper: its size in inches, no margins. Throws PrintError when the
    // document has no usable size.
    static QPageLayout pageLayout(const ReportDocument& document);
    // Every recorded page on a paged device the painter has begun on, one device page each (an
    // empty document still gives one blank page); `progress` hears each page number first.
    // Returns 0, or the number of the page the device refused to start.
    static int drawDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document,
                            double dotsPerInch, const std::function<void(int)>& progress = {});
};
