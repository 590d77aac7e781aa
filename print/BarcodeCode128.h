#pragma once

#include <QString>

class ReportCanvas;

// The Code 128 symbol of a text, drawn as solid bars on the canvas (libzint picks the code
// sets, so a run of digits goes two to a symbol character). The bars stand on the baseline
// y as the Code 39 symbol's do, as tall as the font size (size / 72 inches); one module is
// as wide as the Code 39 narrow bar (0.010 inch, two dots on a 203 dpi label printer, and
// only wider above 20 points), so a seven-digit sample number takes about 0.9 inch. No
// quiet zone is drawn and no text is printed under the bars.
class BarcodeCode128 {
public:
    // False, drawing nothing, when the text is empty or holds characters outside ASCII.
    static bool draw(ReportCanvas& canvas, double x, double baselineY, const QString& text,
                     double fontSizePoints);
    // Width in inches the symbol of `text` takes at that size; 0 when it cannot be drawn.
    static double width(const QString& text, double fontSizePoints);
};
