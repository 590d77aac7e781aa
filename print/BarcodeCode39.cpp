#include "print/BarcodeCode39.h"

#include "print/Barcode.h"

#include <algorithm>
#include <zint.h>

namespace {

bool isPlainCode39(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'-' || u == u'.' || u == u' ' ||
           u == u'$' || u == u'/' || u == u'+' || u == u'%';
}

bool isAscii(QChar c) { return c.unicode() < 0x80; }

// "*1234*" as typed for a bar-code font: the asterisks are the start and stop characters,
// which the symbology adds by itself.
QString symbolData(const QString& text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('*')) && text.endsWith(QLatin1Char('*')))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

double BarcodeCode39::moduleWidth(double fontSizePoints) { return std::max(0.010, fontSizePoints * 0.0005); }

BarcodeCode39::Encoding BarcodeCode39::encodingOf(const QString& text) {
    const QString data = symbolData(text);
    if (data.isEmpty())
        return Encoding::None;
    if (std::all_of(data.cbegin(), data.cend(), isPlainCode39))
        return Encoding::Plain;
    if (std::all_of(data.cbegin(), data.cend(), isAscii))
        return Encoding::FullAscii;
    return Encoding::None;
}

bool BarcodeCode39::draw(ReportCanvas& canvas, double x, double baselineY, const QString& text,
                         double fontSizePoints) {
    const Encoding encoding = encodingOf(text);
    if (encoding == Encoding::None || fontSizePoints <= 0)
        return false;
    const std::optional<barcode::Symbol> symbol = barcode::encode(
        encoding == Encoding::Plain ? BARCODE_CODE39 : BARCODE_EXCODE39, symbolData(text).toLatin1());
    if (!symbol)
        return false;

    // zint draws wide elements two modules wide; they are printed wideRatio narrow modules
    // wide, as a bar-code font does, which keeps the symbol readable at two dots per module.
    const double narrow = moduleWidth(fontSizePoints);
    barcode::draw(canvas, *symbol, x, baselineY, fontSizePoints / 72.0, [narrow](int modules) {
        return modules <= 1 ? narrow * modules : narrow * wideRatio * modules / 2.0;
    });
    return true;
}
