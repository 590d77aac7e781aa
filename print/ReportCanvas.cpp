#include "print/ReportCanvas.h"

ReportCanvas::ReportCanvas(ReportDocument& document)
    : m_document(document)
{
    if (m_document.pageCount() == 0)
        m_document.addPage();
    resetDefaults();
}

double ReportCanvas::pageWidth() const
{
    return m_document.pageSize().width();
}

double ReportCanvas::pageHeight() const
{
    return m_document.pageSize().height();
}

void ReportCanvas::resetDefaults()
{
    m_fontName = QStringLiteral("Arial");
    m_fontSize = 10;
    m_penStyle = Qt::SolidLine;
    m_penWidth = 1;
    m_x = 0;
    m_y = 0;
}

void ReportCanvas::setPen(Qt::PenStyle style, double width)
{
    m_penStyle = style;
    m_penWidth = width < 0 ? 0 : width;
}

void ReportCanvas::moveTo(double x, double y)
{
    m_x = x;
    m_y = y;
}

namespace {

ReportOp shape(ReportOp::Kind kind, double x1, double y1, double x2, double y2)
{
    ReportOp op;
    op.kind = kind;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    return op;
}

} // namespace

void ReportCanvas::addStroked(ReportOp op)
{
    op.penWidth = m_penWidth;
    op.penStyle = m_penStyle;
    m_document.add(op);
}

void ReportCanvas::lineTo(double x, double y)
{
    addStroked(shape(ReportOp::Kind::Line, m_x, m_y, x, y));
    m_x = x;
    m_y = y;
}

void ReportCanvas::rectangle(double x1, double y1, double x2, double y2)
{
    addStroked(shape(ReportOp::Kind::Rect, x1, y1, x2, y2));
}

void ReportCanvas::fillRect(double x1, double y1, double x2, double y2)
{
    m_document.add(shape(ReportOp::Kind::FillRect, x1, y1, x2, y2));
}

void ReportCanvas::printBitmap(double x, double y, double scaleX, double scaleY, const QImage& image)
{
    if (image.isNull())
        return;
    ReportOp op;
    op.kind = ReportOp::Kind::Bitmap;
    op.x1 = x;
    op.y1 = y;
    op.scaleX = scaleX;
    op.scaleY = scaleY;
    op.image = image;
    m_document.add(op);
}

void ReportCanvas::setFont(const QString& name, double size)
{
    if (size <= 0)
        return;
    if (!name.trimmed().isEmpty())
        m_fontName = name;
    m_fontSize = size;
}

void ReportCanvas::printText(double x, double y, const QString& text)
{
    ReportOp op;
    op.kind = ReportOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.fontName = m_fontName;
    op.fontSize = m_fontSize;
    m_document.add(op);
}

void ReportCanvas::newPage()
{
    m_document.addPage();
    if (onNewPage)
        onNewPage(m_document.pageCount());
}
