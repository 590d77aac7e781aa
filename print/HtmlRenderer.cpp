/*
 * Turns a recorded report document into one self-contained HTML page. html() walks each page's
 * operations in order: lines and boxes go to vectorElement inside shared SVG layers, texts go to
 * textElement, and bitmaps go to imageElement. Every number goes through num(), so the output does
 * not depend on the locale. baselineInEm keeps a per-family cache for the whole program run, and
 * writeFile only encodes the result as UTF-8 for outputfile::write.
 */
#include "print/HtmlRenderer.h"

#include "print/OutputFile.h"
#include "print/ReportDocument.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

namespace {

constexpr double pointsPerInch = 72.0;

// Shortest fixed-point form, so the file does not depend on the locale.
QString num(double value) {
    // The value gets four decimals, then trailing zeros and a bare dot are dropped: 1.5 gives
    // "1.5000" then "1.5", and 2 gives "2". A tiny negative such as -0.00001 becomes "-0.0000",
    // trims to "-0" and is returned as "0".
    QString text = QString::number(value, 'f', 4);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Escapes the five characters that are special in HTML text and attribute values. Control
    // characters below U+0020, tabs and newlines included, become spaces, so a text stays on one
    // line under the white-space:pre style.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c.unicode() < 0x20 ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return out;
}

// Where the baseline falls below the top of a line box one em high, in em, for the font
// family (the browser centres the font's ascent plus descent in that box).
double baselineInEm(const QString& family) {
    // The first lookup of a family measures it and later lookups reuse the stored value.
    static QHash<QString, double> known;
    if (const auto it = known.constFind(family); it != known.constEnd())
        return it.value();
    // Without a QGuiApplication no font is measured and 0.8 em is used.
    double result = 0.8;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(family);
        font.setPixelSize(1000);
        const QFontMetricsF metrics(font);
        // At 1000 px one em is 1000, and a glyph box ascent+descent high is centred in it, so the
        // baseline lies at (1000-(ascent+descent))/2+ascent. For example, ascent 900 and descent
        // 200 give (900-200+1000)/2000 = 0.85.
        result = (metrics.ascent() - metrics.descent() + 1000.0) / 2000.0;
    }
    known.insert(family, result);
    return result;
}

QString strokeOf(const ReportOp& op) {
    if (op.penStyle == Qt::NoPen)
        return QStringLiteral(" stroke=\"none\"");
    QString attributes = QStringLiteral(" stroke=\"#000\" stroke-linecap=\"square\"");
    // A width of 0 or less means a hairline: the stroke is width 1 with non-scaling-stroke, and
    // the dash steps below are scaled by 1.
    const double width = op.penWidth > 0 ? op.penWidth : 1.0;
    attributes += op.penWidth > 0
                      ? QStringLiteral(" stroke-width=\"%1\"").arg(num(width))
                      : QStringLiteral(" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"");
    QList<double> pattern;
    switch (op.penStyle) {
    case Qt::DashLine:
        pattern = {4, 2};
        break;
    case Qt::DotLine:
        pattern = {1, 2};
        break;
    case Qt::DashDotLine:
        pattern = {4, 2, 1, 2};
        break;
    case Qt::DashDotDotLine:
        pattern = {4, 2, 1, 2, 1, 2};
        break;
    default:
        break;
    }
    // Dash steps are multiples of the pen width, so a dashed pen of width 2 gives
    // stroke-dasharray="8 4"; solid and other styles get no dasharray.
    if (!pattern.isEmpty()) {
        QStringList parts;
        for (const double step : pattern)
            parts << num(step * width);
        attributes += QStringLiteral(" stroke-dasharray=\"%1\"").arg(parts.join(QLatin1Char(' ')));
    }
    return attributes;
}

bool isVector(const ReportOp& op) {
    return op.kind == ReportOp::Kind::Line || op.kind == ReportOp::Kind::Rect ||
           op.kind == ReportOp::Kind::FillRect;
}

QString vectorElement(const ReportOp& op) {
    const auto pt = [](double inches) { return num(inches * pointsPerInch); };
    if (op.kind == ReportOp::Kind::Line)
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>")
            .arg(pt(op.x1), pt(op.y1), pt(op.x2), pt(op.y2), strokeOf(op));
    // Rectangles are normalised, so corners may come in any order: x1=2 in and x2=1 in give x=72
    // and width=72 points.
    const QString box = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                            .arg(pt(qMin(op.x1, op.x2)), pt(qMin(op.y1, op.y2)), pt(qAbs(op.x2 - op.x1)),
                                 pt(qAbs(op.y2 - op.y1)));
    if (op.kind == ReportOp::Kind::FillRect)
        return box + QStringLiteral(" fill=\"#000\"/>");
    return box + QStringLiteral(" fill=\"none\"%1/>").arg(strokeOf(op));
}

QString imageElement(const ReportOp& op) {
    if (op.image.isNull())
        return {};
    const QByteArray png = op.bitmapPng();
    const double width = op.bitmapSize().width();
    const double height = op.bitmapSize().height();
    // Position and bitmapSize() are both used as inches, so the picture's top-left corner lands on
    // x1, y1.
    return QStringLiteral("<img alt=\"\" style=\"left:%1in;top:%2in;width:%3in;height:%4in\" "
                          "src=\"data:image/png;base64,%5\">")
        .arg(num(op.x1), num(op.y1), num(width), num(height), QString::fromLatin1(png.toBase64()));
}

QString textElement(const ReportOp& op) {
    const double size = op.fontSize > 0 ? op.fontSize : 10.0;
    // The span's top is set so that its baseline falls on y1. With y1=1 in, 12 pt and 0.8 em, top
    // = 1-0.8*12/72 ≈ 0.8667 in. A size of 0 or less is drawn at 10 pt.
    const double top = op.y1 - baselineInEm(op.fontName) * size / pointsPerInch;
    QString family = op.fontName;
    // Quotes and semicolons are removed so the name cannot end the quoted font-family value or the
    // style declaration.
    family.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    return QStringLiteral(
               "<span class=\"t\" style=\"left:%1in;top:%2in;font-family:'%3';font-size:%4pt\">%5</span>")
        .arg(num(op.x1), num(top), escaped(family), num(size), escaped(op.text));
}

} // namespace

QString HtmlRenderer::displayName() const { return QStringLiteral("Web Page (HTML)"); }

QString HtmlRenderer::filePatterns() const { return QStringLiteral("*.html;*.htm"); }

QString HtmlRenderer::html(const ReportDocument& document) {
    const QString width = num(document.pageSize().width());
    const QString height = num(document.pageSize().height());
    // The viewBox covers the same area as the page in points, which lets vectorElement write
    // shapes in points while the SVG is sized in inches.
    const QString viewBox = QStringLiteral("0 0 %1 %2")
                                .arg(num(document.pageSize().width() * pointsPerInch),
                                     num(document.pageSize().height() * pointsPerInch));
    QString out;
    out += QLatin1String("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<title>%1</title>\n").arg(escaped(document.title()));
    out += QLatin1String(
        "<style>\n"
        "body{margin:0;padding:0.25in 0;background:#808080}\n"
        ".pagina{position:relative;overflow:hidden;background:#fff;margin:0 auto 0.25in auto}\n"
        ".pagina svg,.pagina img,.pagina .t{position:absolute;margin:0;padding:0}\n"
        ".pagina svg{left:0;top:0}\n"
        ".t{white-space:pre;line-height:1;color:#000}\n"
        "@media print{body{padding:0;background:none}.pagina{margin:0;page-break-after:always}}\n"
        "</style>\n</head>\n<body>\n");
    for (const ReportDocument::Page& page : document.pages()) {
        out += QStringLiteral("<div class=\"pagina\" style=\"width:%1in;height:%2in\">\n").arg(width, height);
        // Consecutive lines and boxes share one drawing layer; the order of the
        // operations is kept, so later ones stay on top.
        bool inDrawing = false;
        for (const ReportOp& op : page) {
            // A layer opens when a vector op follows a text or picture and closes at the next
            // non-vector op. A text between two lines therefore produces two layers and stays
            // stacked between them.
            if (isVector(op) != inDrawing) {
                inDrawing = !inDrawing;
                out += inDrawing ? QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1in\" "
                                                  "height=\"%2in\" viewBox=\"%3\">\n")
                                       .arg(width, height, viewBox)
                                 : QStringLiteral("</svg>\n");
            }
            switch (op.kind) {
            case ReportOp::Kind::Line:
            case ReportOp::Kind::Rect:
            case ReportOp::Kind::FillRect:
                out += vectorElement(op);
                break;
            case ReportOp::Kind::Text:
                out += textElement(op);
                break;
            case ReportOp::Kind::Bitmap:
                out += imageElement(op);
                break;
            }
            out += QLatin1Char('\n');
        }
        // Closes the layer left open when a page ends with a vector op.
        if (inDrawing)
            out += QLatin1String("</svg>\n");
        out += QLatin1String("</div>\n");
    }
    out += QLatin1String("</body>\n</html>\n");
    return out;
}

void HtmlRenderer::writeFile(const ReportDocument& document, const QString& fileName,
                             const ReportSettings&) const {
    outputfile::write(fileName, html(document).toUtf8());
}
