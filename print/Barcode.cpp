/*
 * Turns data into bars with libzint: encode asks zint for a vector rendering with no text, border
 * or margins, converts its rectangles from vector units into whole modules, and sorts them left to
 * right. draw walks those bars, turning each gap and each bar width into inches through the
 * caller's function, and fills a rectangle for each bar.
 */
#include "print/Barcode.h"

#include "print/ReportCanvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

namespace barcode {

namespace {
// Lets the unique_ptr release the zint symbol on every return path, the early failures included.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
} // namespace

std::optional<Symbol> encode(int symbology, const QByteArray& data) {
    if (data.isEmpty())
        return std::nullopt;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = symbology;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 1;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings and still give a symbol; a missing vector or zero width
    // is refused too.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
        return std::nullopt;

    // Vector units per module: the symbol carries no quiet zone, so its vector width is
    // exactly its width in modules.
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    if (unitsPerModule <= 0)
        return std::nullopt;

    Symbol result;
    result.width = symbol->width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7) // foreground or black bars only
            continue;
        // Positions are rounded to whole modules. Example: 2 units per module and a rectangle at x
        // 22, width 6 give start 11, width 3.
        result.bars.push_back(
            {int(std::lround(r->x / unitsPerModule)), int(std::lround(r->width / unitsPerModule))});
    }
    if (result.bars.empty())
        return std::nullopt;
    // draw measures each gap from the previous bar's end, so the bars must be in left-to-right
    // order.
    std::sort(result.bars.begin(), result.bars.end(),
              [](const Bar& a, const Bar& b) { return a.start < b.start; });
    return result;
}

void draw(ReportCanvas& canvas, const Symbol& symbol, double x, double baselineY, double height,
          const std::function<double(int modules)>& inches) {
    if (symbol.bars.empty())
        return;
    const double top = baselineY - height;
    double left = x; // the first bar starts at x
    // Starting end at the first bar's start makes the first gap zero. Example: bars {0,1},{2,3}
    // give a gap of 0 and a 1-module bar, then a gap of 2-1=1 and a 3-module bar.
    int end = symbol.bars.front().start;
    for (const Bar& bar : symbol.bars) {
        left += inches(bar.start - end); // the space before the bar
        const double right = left + inches(bar.width);
        canvas.fillRect(left, top, right, baselineY);
        left = right;
        end = bar.start + bar.width;
    }
}

} // namespace barcode
