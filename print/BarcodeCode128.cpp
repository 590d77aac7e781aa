/*
 * Draws and measures Code 128 symbols using the generic zint bars with a uniform module width
 * borrowed from Code 39's narrow bar. Both width and draw refuse non-positive sizes and texts that
 * are empty or not ASCII.
 */
#include "print/BarcodeCode128.h"

#include "print/Barcode.h"
#include "print/BarcodeCode39.h"

#include <algorithm>
#include <optional>
#include <zint.h>

namespace {

// The symbol of the text; nothing when it is empty or holds characters outside ASCII.
std::optional<barcode::Symbol> symbolOf(const QString& text) {
    // The ASCII check runs first because toLatin1 would silently replace characters it cannot
    // hold, encoding a different text.
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; }))
        return std::nullopt;
    return barcode::encode(BARCODE_CODE128, text.toLatin1());
}

} // namespace

double BarcodeCode128::width(const QString& text, double fontSizePoints) {
    if (fontSizePoints <= 0)
        return 0;
    const std::optional<barcode::Symbol> symbol = symbolOf(text);
    // Example: at 12 points the module is max(0.010, 0.006) = 0.010 inch, so an 80-module symbol
    // is 0.8 inch.
    return symbol ? symbol->width * BarcodeCode39::moduleWidth(fontSizePoints) : 0;
}

bool BarcodeCode128::draw(ReportCanvas& canvas, double x, double baselineY, const QString& text,
                          double fontSizePoints) {
    if (fontSizePoints <= 0)
        return false;
    const std::optional<barcode::Symbol> symbol = symbolOf(text);
    if (!symbol)
        return false;
    const double module = BarcodeCode39::moduleWidth(fontSizePoints);
    // Every module has the same width here, so unlike Code 39 no element is stretched; the bars
    // are size/72 inches tall.
    barcode::draw(canvas, *symbol, x, baselineY, fontSizePoints / 72.0,
                  [module](int modules) { return modules * module; });
    return true;
}
