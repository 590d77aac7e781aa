#pragma once

#include "print/ReportDocument.h"

class QPainter;

// Draws one recorded page on any painter (printer, PDF, preview, screen). The painter's
// device units are taken as dotsPerInchX / dotsPerInchY per inch; the page's top-left corner
// is the painter's origin. A bitmap at scale 1 keeps its own resolution (96 dpi when the file
// gives none).
class ReportPainter {
public:
    static void drawPage(QPainter& painter, const ReportDocument::Page& page, double dotsPerInchX, double dotsPerInchY);
};
