/*
 * Records drawing calls as operations in the document, stamping strokes with the pen and texts
 * with the font in force. Only moveTo and lineTo change the current position; rectangle, fillRect,
 * printText and printBitmap take explicit coordinates.
 */
#include "print/ReportCanvas.h"

ReportCanvas::ReportCanvas(ReportDocument& document) : document_(document) {
    // A page is added only when the document has none, so the first recorded op has a page.
    if (document_.pageCount() == 0)
        document_.addPage();
    resetDefaults();
}

double ReportCanvas::pageWidth() const { return document_.pageSize().width(); }

double ReportCanvas::pageHeight() const { return document_.pageSize().height(); }

void ReportCanvas::resetDefaults() {
    fontName_ = QStringLiteral("Arial");
    fontSize_ = 10;
    penStyle_ = Qt::SolidLine;
    penWidth_ = 1;
    x_ = 0;
    y_ = 0;
}

void ReportCanvas::setPen(Qt::PenStyle style, double width) {
    penStyle_ = style;
    // A negative width is stored as 0, which the HTML and PostScript output draw as their thinnest
    // line.
    penWidth_ = width < 0 ? 0 : width;
}

void ReportCanvas::moveTo(double x, double y) {
    x_ = x;
    y_ = y;
}

namespace {

ReportOp shape(ReportOp::Kind kind, double x1, double y1, double x2, double y2) {
    ReportOp op;
    op.kind = kind;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    return op;
}

} // namespace

void ReportCanvas::addStroked(ReportOp op) {
    op.penWidth = penWidth_;
    op.penStyle = penStyle_;
    document_.add(op);
}

void ReportCanvas::lineTo(double x, double y) {
    // Draws from the current position, then moves it to the end point, so chained calls form a
    // polyline.
    addStroked(shape(ReportOp::Kind::Line, x_, y_, x, y));
    x_ = x;
    y_ = y;
}

void ReportCanvas::rectangle(double x1, double y1, double x2, double y2) {
    addStroked(shape(ReportOp::Kind::Rect, x1, y1, x2, y2));
}

void ReportCanvas::fillRect(double x1, double y1, double x2, double y2) {
    // Filled boxes carry no pen.
    document_.add(shape(ReportOp::Kind::FillRect, x1, y1, x2, y2));
}

void ReportCanvas::printBitmap(double x, double y, double scaleX, double scaleY, const QImage& image) {
    if (image.isNull())
        return;
    ReportOp op;
    op.kind = ReportOp::Kind::Bitmap;
    op.x1 = x;
    op.y1 = y;
    op.scaleX = scaleX;
    op.scaleY = scaleY;
    op.image = image;
    document_.add(op);
}

void ReportCanvas::setFont(const QString& name, double size) {
    // A size of 0 or less also leaves the name unchanged; a blank name with a valid size changes
    // only the size.
    if (size <= 0)
        return;
    if (!name.trimmed().isEmpty())
        fontName_ = name;
    fontSize_ = size;
}

void ReportCanvas::printText(double x, double y, const QString& text) {
    ReportOp op;
    op.kind = ReportOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.fontName = fontName_;
    op.fontSize = fontSize_;
    document_.add(op);
}

void ReportCanvas::newPage() {
    document_.addPage();
    if (onNewPage)
        onNewPage(document_.pageCount());
}
