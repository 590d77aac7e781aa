#include "print/BarcodeCode128.h"

#include "print/BarcodeCode39.h"
#include "print/ReportCanvas.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

struct Bar {
    int start, width; // in modules from the symbol's left edge
};

// The bars of the symbol, left to right, with its total width in modules; empty when the
// text cannot be encoded.
std::vector<Bar> bars(const QString& text, int& modules) {
    modules = 0;
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; }))
        return {};
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 1;
    const QByteArray bytes = text.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
        return {};
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    if (unitsPerModule <= 0)
        return {};
    std::vector<Bar> out;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7) // foreground or black bars only
            continue;
        out.push_back({int(std::lround(r->x / unitsPerModule)), int(std::lround(r->width / unitsPerModule))});
    }
    std::sort(out.begin(), out.end(), [](const Bar& a, const Bar& b) { return a.start < b.start; });
    modules = symbol->width;
    return out;
}

} // namespace

double BarcodeCode128::width(const QString& text, double fontSizePoints) {
    int modules = 0;
    if (fontSizePoints <= 0 || bars(text, modules).empty())
        return 0;
    return modules * BarcodeCode39::moduleWidth(fontSizePoints);
}

bool BarcodeCode128::draw(ReportCanvas& canvas, double x, double baselineY, const QString& text, double fontSizePoints) {
    if (fontSizePoints <= 0)
        return false;
    int modules = 0;
    const std::vector<Bar> symbol = bars(text, modules);
    if (symbol.empty())
        return false;
    const double module = BarcodeCode39::moduleWidth(fontSizePoints);
    const double top = baselineY - fontSizePoints / 72.0;
    for (const Bar& bar : symbol)
        canvas.fillRect(x + bar.start * module, top, x + (bar.start + bar.width) * module, baselineY);
    return true;
}
