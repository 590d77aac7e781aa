/*
 * Sizes a bitmap in inches from its stored resolution, and encodes it as PNG through an in-memory
 * buffer.
 */
#include "print/ReportOp.h"

#include <QBuffer>

namespace {

double inchesOf(int pixels, int dotsPerMeter) {
    // 3780 dots per meter gives 96.012 dpi; an unset resolution of zero falls back to 96.
    const double dpi = dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0;
    return pixels / dpi;
}

} // namespace

QSizeF ReportOp::bitmapSize() const {
    return QSizeF(inchesOf(image.width(), image.dotsPerMeterX()) * scaleX,
                  inchesOf(image.height(), image.dotsPerMeterY()) * scaleY);
}

QByteArray ReportOp::bitmapPng() const {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
