#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

class ReportCanvas;

// Bar codes as libzint encodes them, drawn as solid bars on the canvas. The symbologies
// (Code 39 in BarcodeCode39, others beside it) choose the data and the width of their
// elements; this part turns zint's symbol into runs of modules and the runs into bars.
namespace barcode {

// A bar: its first module and its width in modules, from the symbol's left edge.
struct Bar {
    int start = 0;
    int width = 0;
};

// The bars of a symbol from left to right; width is the whole symbol in modules, without
// quiet zones.
struct Symbol {
    std::vector<Bar> bars;
    int width = 0;
};

// The data encoded in a zint symbology (BARCODE_...); nothing when zint refuses it.
std::optional<Symbol> encode(int symbology, const QByteArray& data);

// Draws the bars standing on baselineY, `height` inches tall, the first one at x. `inches`
// gives the width of a run of n modules (a bar, or the space before one).
void draw(ReportCanvas& canvas, const Symbol& symbol, double x, double baselineY, double height,
          const std::function<double(int modules)>& inches);

} // namespace barcode
