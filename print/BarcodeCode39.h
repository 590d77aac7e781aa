#pragma once

#include <QString>

class ReportCanvas;

// The Code 39 symbol of a text, drawn as solid bars on the canvas (libzint's vector output).
// The bars stand on the baseline y, as the glyphs of a bar-code font would: their height is
// the font size (size / 72 inches); the narrow bar is 0.010 inch wide (10 mil, two dots on a
// 203 dpi label printer) and grows only with sizes above 20 points, so a taller symbol does
// not get wider; wide elements are two and a half narrow ones (five dots at 203 dpi), which
// puts a 10-digit identification in 1.73 inches, with room for the blank margins scanners
// need on a 2-inch label. Start and stop characters are added by the symbology; the text is
// not printed under the bars.
//
// A text plain Code 39 carries (digits, capitals, space and - . $ / + %) is drawn as plain
// Code 39. Any other ASCII text (lower case, * _ # and the like) is drawn as full-ASCII
// Code 39, where each such character takes two symbol characters; scanners set to full ASCII
// read it back as typed. Characters beyond ASCII (accents, Ñ) cannot be carried at all: such
// a text is refused rather than drawn as a symbol that would read back as another text.
class BarcodeCode39 {
public:
    enum class Encoding { None, Plain, FullAscii };

    // How the text would be drawn: "*1234*" as typed for a bar-code font counts as 1234.
    static Encoding encodingOf(const QString& text);
    // False, drawing nothing, when the text is empty or holds characters beyond ASCII.
    static bool draw(ReportCanvas& canvas, double x, double baselineY, const QString& text,
                     double fontSizePoints);
    // Narrow bar width in inches for a font size.
    static double moduleWidth(double fontSizePoints);
    // Wide elements against narrow ones.
    static constexpr double wideRatio = 2.5;
};
