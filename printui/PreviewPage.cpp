/*
 * Draws one page of a document, held by reference, at a chosen zoom, sized to the page plus a
 * shadow. setPageIndex and setZoom each repaint the widget, and setZoom also fixes its size again.
 */
#include "printui/PreviewPage.h"

#include "print/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>

PreviewPage::PreviewPage(const ReportDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedSize(sizeHint());
}

void PreviewPage::setPageIndex(int index) {
    index_ = index;
    update();
}

void PreviewPage::setZoom(int percent) {
    zoom_ = percent;
    // The fixed size follows the zoom so that the scroll area, which does not resize its widget,
    // scrolls over the new size.
    setFixedSize(sizeHint());
    update();
}

// Example: 96 logical dpi at 150 % gives 144 dots per inch, so an 8.5-inch page is 1224 pixels
// wide.
double PreviewPage::dotsPerInchX() const { return logicalDpiX() * zoom_ / 100.0; }

double PreviewPage::dotsPerInchY() const { return logicalDpiY() * zoom_ / 100.0; }

QSize PreviewPage::pageSizePixels() const {
    const QSizeF inches = document_.pageSize();
    return QSize(qRound(inches.width() * dotsPerInchX()), qRound(inches.height() * dotsPerInchY()));
}

QSize PreviewPage::sizeHint() const {
    // The shadow at the right and the bottom.
    return pageSizePixels() + QSize(4, 4);
}

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize page = pageSizePixels();
    // The shadow is filled first, 4 pixels down and right; the page then covers all of it except
    // its right and bottom strips.
    painter.fillRect(QRect(QPoint(4, 4), page), QColor(80, 80, 80));
    painter.fillRect(QRect(QPoint(0, 0), page), Qt::white);
    // Clipping keeps operations that lie outside the page off the shadow.
    painter.setClipRect(QRect(QPoint(0, 0), page));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An index out of range leaves the page blank.
    if (index_ >= 0 && index_ < document_.pageCount())
        ReportPainter::drawPage(painter, document_.page(index_), dotsPerInchX(), dotsPerInchY());
}
