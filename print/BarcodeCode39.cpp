#include "print/BarcodeCode39.h"

#include "print/ReportCanvas.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>

namespace {

bool isCode39(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'-' || u == u'.' || u == u' '
        || u == u'$' || u == u'/' || u == u'+' || u == u'%';
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

double BarcodeCode39::moduleWidth(double fontSizePoints)
{
    return std::max(0.010, fontSizePoints * 0.0005);
}

bool BarcodeCode39::draw(ReportCanvas& canvas, double x, double baselineY, const QString& text, double fontSizePoints)
{
    QString data = text;
    // "*1234*" as typed for a bar-code font: the asterisks are the start and stop characters,
    // which the symbology adds by itself.
    if (data.size() >= 2 && data.startsWith(QLatin1Char('*')) && data.endsWith(QLatin1Char('*')))
        data = data.mid(1, data.size() - 2);
    if (data.isEmpty() || fontSizePoints <= 0 || !std::all_of(data.cbegin(), data.cend(), isCode39))
        return false;

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 1;
    const QByteArray bytes = data.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
        return false;

    // Vector units per module: the symbol carries no quiet zone, so its vector width is
    // exactly its width in modules.
    const double unitsPerModule = double(symbol->vector->width) / symbol->width;
    if (unitsPerModule <= 0)
        return false;

    // The bars as runs of modules from the left edge, in order.
    struct Bar {
        int start, width;
    };
    std::vector<Bar> bars;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)  // foreground or black bars only
            continue;
        bars.push_back({int(std::lround(r->x / unitsPerModule)), int(std::lround(r->width / unitsPerModule))});
    }
    if (bars.empty())
        return false;
    std::sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.start < b.start; });

    // zint draws wide elements two modules wide; they are printed wideRatio narrow modules
    // wide, as a bar-code font does, which keeps the symbol readable at two dots per module.
    const double narrow = moduleWidth(fontSizePoints);
    auto inches = [narrow](int modules) { return modules <= 1 ? narrow * modules : narrow * wideRatio * modules / 2.0; };
    const double height = fontSizePoints / 72.0;
    const double top = baselineY - height;
    double left = x;   // the first bar starts at x
    int end = bars.front().start;
    for (const Bar& bar : bars) {
        left += inches(bar.start - end);   // the space before the bar
        const double right = left + inches(bar.width);
        canvas.fillRect(left, top, right, baselineY);
        left = right;
        end = bar.start + bar.width;
    }
    return true;
}
