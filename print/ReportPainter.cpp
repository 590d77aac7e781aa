/*
 * Turns recorded inch-based operations into painter calls. Each coordinate is multiplied by the
 * caller's dots per inch, pen widths are converted from points, and font sizes are rescaled to the
 * page resolution. pageLayout gives the paper an exact-size layout with no margins. drawDocument
 * walks the pages, asking the paged device for a new page before every page except the first, and
 * draws each page into it.
 */
#include "print/ReportPainter.h"

#include "print/PrintError.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QPen penFor(const ReportOp& op, double dpi) {
    QPen pen(Qt::black);
    pen.setStyle(op.penStyle);
    // Width in points; 0 stays 0, the thinnest line the device draws.
    pen.setWidthF(op.penWidth > 0 ? op.penWidth * dpi / 72.0 : 0.0);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void ReportPainter::drawPage(QPainter& painter, const ReportDocument::Page& page, double dotsPerInchX,
                             double dotsPerInchY) {
    // A pen has a single width, so the two axis resolutions are averaged.
    const double penDpi = (dotsPerInchX + dotsPerInchY) / 2.0;
    const int deviceDpiY = painter.device() ? painter.device()->logicalDpiY() : 72;
    auto px = [&](double inches) { return inches * dotsPerInchX; };
    auto py = [&](double inches) { return inches * dotsPerInchY; };

    // save and restore keep the pen, brush and font set below from leaking into the caller's
    // painter state.
    painter.save();
    for (const ReportOp& op : page) {
        switch (op.kind) {
        case ReportOp::Kind::Line:
            painter.setPen(penFor(op, penDpi));
            painter.drawLine(QPointF(px(op.x1), py(op.y1)), QPointF(px(op.x2), py(op.y2)));
            break;
        case ReportOp::Kind::Rect:
            painter.setPen(penFor(op, penDpi));
            painter.setBrush(Qt::NoBrush);
            // normalized() lets the two corners come in any order.
            painter.drawRect(
                QRectF(QPointF(px(op.x1), py(op.y1)), QPointF(px(op.x2), py(op.y2))).normalized());
            break;
        case ReportOp::Kind::FillRect:
            painter.fillRect(
                QRectF(QPointF(px(op.x1), py(op.y1)), QPointF(px(op.x2), py(op.y2))).normalized(), Qt::black);
            break;
        case ReportOp::Kind::Text: {
            if (op.text.isEmpty() || op.fontSize <= 0)
                break;
            QFont font(op.fontName);
            // Point sizes are meant at the page's resolution, whatever the device says it is.
            font.setPointSizeF(op.fontSize * dotsPerInchY / (deviceDpiY > 0 ? deviceDpiY : 72));
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(px(op.x1), py(op.y1)), op.text);
            break;
        }
        case ReportOp::Kind::Bitmap: {
            if (op.image.isNull())
                break;
            const QSizeF inches = op.bitmapSize();
            // The size comes from bitmapSize, so the picture covers the same inches whatever the
            // device resolution.
            const QRectF target(px(op.x1), py(op.y1), px(inches.width()), py(inches.height()));
            painter.drawImage(target, op.image);
            break;
        }
        }
    }
    painter.restore();
}

QPageLayout ReportPainter::pageLayout(const ReportDocument& document) {
    const QSizeF size = document.pageSize();
    if (size.width() <= 0 || size.height() <= 0)
        throw PrintError(QStringLiteral("El tamaño de página del documento no es válido."));
    // ExactMatch keeps the document's size instead of snapping it to a nearby standard paper.
    const QPageSize pageSize(size, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

int ReportPainter::drawDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document,
                                double dotsPerInch, const std::function<void(int)>& progress) {
    // Runs at least once, so an empty document still yields a page.
    const int pages = std::max(1, document.pageCount());
    for (int i = 0; i < pages; ++i) {
        if (progress)
            progress(i + 1);
        // The first page is already open once the painter has begun, so newPage is asked for only
        // from the second page on; a refusal returns the page's 1-based number.
        if (i > 0 && !device.newPage())
            return i + 1;
        // For an empty document the single pass draws nothing, which leaves a blank page.
        if (i < document.pageCount())
            drawPage(painter, document.page(i), dotsPerInch, dotsPerInch);
    }
    return 0;
}
