/*
 * Writes a recorded document as RTF with absolutely positioned content. It emits a font table
 * built from every text's font, then paper and section sizes equal to the page with zero margins.
 * Each page gets a small anchor paragraph that carries the page break and the lines and boxes as
 * drawing shapes, followed by each text and picture in its own frame placed on the page in twips.
 * Text frames are sized from font metrics when a GUI application is running, otherwise from a
 * fixed estimate.
 */
#include "print/RtfRenderer.h"

#include "common/RtfText.h"
#include "print/OutputFile.h"
#include "print/ReportDocument.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>

namespace {

constexpr double twipsPerInch = 1440.0;
constexpr int emuPerPoint = 12700;

// There are 1440 twips per inch, rounded to the nearest: 8.5 inches becomes 12240.
int twips(double inches) { return int(std::lround(inches * twipsPerInch)); }

QByteArray number(long long value) { return QByteArray::number(value); }

struct FontMeasure {
    double ascent = 0.9; // em
    double advance = 0;  // em, of the whole text
};

FontMeasure measure(const QString& family, const QString& text) {
    FontMeasure result;
    // Without a GUI application fonts cannot be measured, so each character is taken as 0.6 em
    // wide with a 0.9 em ascent.
    result.advance = 0.6 * text.size();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(family);
        // A 1000-pixel font gives metrics precise enough to divide back into fractions of an em.
        font.setPixelSize(1000);
        const QFontMetricsF metrics(font);
        result.ascent = metrics.ascent() / 1000.0;
        result.advance = metrics.horizontalAdvance(text) / 1000.0;
    }
    return result;
}

// Emits one shape property; property("fFilled", 1) yields {\sp{\sn fFilled}{\sv 1}}.
QByteArray property(const char* name, long long value) {
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + number(value) + "}}";
}

// Maps pen styles to the shape dashing codes; solid and every unlisted style give 0.
int dashingOf(Qt::PenStyle style) {
    switch (style) {
    case Qt::DashLine:
        return 1;
    case Qt::DotLine:
        return 2;
    case Qt::DashDotLine:
        return 3;
    case Qt::DashDotDotLine:
        return 4;
    default:
        return 0;
    }
}

class Writer {
public:
    explicit Writer(const ReportDocument& document) : document_(document) {
        // Arial is entry 0, matching \deff0 and the fallback in fontOf, so texts without a font
        // name use index 0.
        fonts_ << QStringLiteral("Arial");
        // The same fontOf is used here and in writeText, so indexOf always finds each text's
        // family.
        for (const ReportDocument::Page& page : document.pages())
            for (const ReportOp& op : page)
                if (op.kind == ReportOp::Kind::Text && !fonts_.contains(fontOf(op)))
                    fonts_ << fontOf(op);
    }

    QByteArray write() {
        const int width = twips(document_.pageSize().width());
        const int height = twips(document_.pageSize().height());
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i)
            out_ += "{\\f" + number(i) + "\\fnil " + rtftext::escaped(fonts_.at(i)) + ";}";
        out_ += "}\n{\\colortbl;\\red0\\green0\\blue0;}\n";
        out_ += "{\\info{\\title " + rtftext::escaped(document_.title()) + "}}\n";
        out_ += "\\paperw" + number(width) + "\\paperh" + number(height) +
                "\\margl0\\margr0\\margt0\\margb0\\viewkind1\n";
        out_ += "\\sectd\\pgwsxn" + number(width) + "\\pghsxn" + number(height) +
                "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
        const QList<ReportDocument::Page>& pages = document_.pages();
        // An empty document still gets one tiny paragraph, so the body is not empty.
        if (pages.isEmpty())
            out_ += "\\pard\\plain\\fs2\\par\n";
        for (qsizetype p = 0; p < pages.size(); ++p)
            writePage(pages.at(p), p > 0);
        out_ += "}\n";
        return out_;
    }

private:
    QString fontOf(const ReportOp& op) const {
        return op.fontName.trimmed().isEmpty() ? QStringLiteral("Arial") : op.fontName.trimmed();
    }

    // Each page starts with a small paragraph in the text flow: it carries the page break
    // from the page before and anchors the page's shapes. Texts and pictures follow in
    // frames placed on the page.
    void writePage(const ReportDocument::Page& page, bool breakBefore) {
        // \fs2 is one point, which keeps the anchor paragraph nearly invisible.
        out_ += "\\pard\\plain\\fs2";
        if (breakBefore)
            out_ += "\\page";
        out_ += '\n';
        for (const ReportOp& op : page)
            if (op.kind == ReportOp::Kind::Line || op.kind == ReportOp::Kind::Rect ||
                op.kind == ReportOp::Kind::FillRect)
                writeShape(op);
        out_ += "\\par\n";
        for (const ReportOp& op : page) {
            if (op.kind == ReportOp::Kind::Text)
                writeText(op);
            else if (op.kind == ReportOp::Kind::Bitmap)
                writeBitmap(op);
        }
    }

    // Positions left of or above the page clamp to 0, and the width to at least one twip.
    QByteArray frame(double x, double y, double width) const {
        return "\\pard\\plain\\pvpg\\phpg\\posx" + number(qMax(0, twips(x))) + "\\posy" +
               number(qMax(0, twips(y))) + "\\absw" + number(qMax(1, twips(width))) +
               "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\sl0";
    }

    void writeText(const ReportOp& op) {
        const QString family = fontOf(op);
        const double size = op.fontSize > 0 ? op.fontSize : 10.0;
        const FontMeasure m = measure(family, op.text);
        // The frame's top is the baseline minus the ascent: a 12-point font with a 0.9 em ascent
        // and its baseline at 2 inches gives a top of 2 - 0.15 = 1.85 inches.
        const double top = op.y1 - m.ascent * size / 72.0;
        // Adds 10% plus 0.1 inch of slack for readers whose metrics differ; 5 characters estimated
        // at 10 points give 3 * 10 / 72 * 1.1 + 0.1 ≈ 0.558 inch.
        const double width = m.advance * size / 72.0 * 1.1 + 0.1;
        out_ += "{" + frame(op.x1, top, width) + "\\f" + number(fonts_.indexOf(family)) + "\\fs" +
                number(std::lround(size * 2)) + ' ' + rtftext::escaped(op.text) + "\\par}\n";
    }

    void writeBitmap(const ReportOp& op) {
        if (op.image.isNull())
            return;
        const QByteArray png = op.bitmapPng();
        const double width = op.bitmapSize().width();
        const double height = op.bitmapSize().height();
        // picw and pich give the pixel size, and picwgoal and pichgoal give the drawn size from
        // bitmapSize; the frame is 0.02 inch wider than the picture.
        out_ += "{" + frame(op.x1, op.y1, width + 0.02) + "\\fs2 {\\pict\\pngblip\\picw" +
                number(op.image.width()) + "\\pich" + number(op.image.height()) + "\\picwgoal" +
                number(twips(width)) + "\\pichgoal" + number(twips(height)) + '\n';
        const QByteArray hex = png.toHex();
        // The PNG is written as hex in lines of 128 characters.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out_ += hex.mid(i, 128) + '\n';
        out_ += "}\\par}\n";
    }

    void writeShape(const ReportOp& op) {
        const double left = qMin(op.x1, op.x2), right = qMax(op.x1, op.x2);
        const double top = qMin(op.y1, op.y2), bottom = qMax(op.y1, op.y2);
        const bool filled = op.kind == ReportOp::Kind::FillRect;
        // Filled boxes get no outline; other shapes draw one unless the pen is NoPen.
        const bool line = filled ? false : op.penStyle != Qt::NoPen;
        out_ +=
            "{\\shp{\\*\\shpinst\\shpleft" + number(twips(left)) + "\\shptop" + number(twips(top)) +
            "\\shpright" + number(twips(right)) + "\\shpbottom" + number(twips(bottom)) +
            "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz" +
            number(shapes_) + "\\shplid" + number(1025 + shapes_) + '\n';
        ++shapes_;
        if (op.kind == ReportOp::Kind::Line) {
            out_ += property("shapeType", 20);
            // A line shape runs from the top-left to the bottom-right corner of its box
            // unless flipped.
            if ((op.x2 - op.x1) * (op.y2 - op.y1) < 0)
                out_ += property("fFlipV", 1);
        } else {
            out_ += property("shapeType", 1);
        }
        out_ += property("fFilled", filled ? 1 : 0);
        if (filled)
            out_ += property("fillColor", 0);
        out_ += property("fLine", line ? 1 : 0);
        if (line) {
            out_ += property("lineColor", 0);
            // Widths convert at 12700 EMU per point; a hairline gets 9525, which is 0.75 point.
            out_ += property("lineWidth", op.penWidth > 0 ? std::lround(op.penWidth * emuPerPoint) : 9525);
            out_ += property("lineDashing", dashingOf(op.penStyle));
        }
        out_ += "}}\n";
    }

    const ReportDocument& document_;
    QStringList fonts_;
    QByteArray out_;
    int shapes_ = 0;
};

} // namespace

QString RtfRenderer::displayName() const { return QStringLiteral("Rich Text Format (RTF)"); }

QString RtfRenderer::filePatterns() const { return QStringLiteral("*.rtf"); }

// rtf builds the whole file in memory, and writeFile hands those bytes to outputfile::write.
QByteArray RtfRenderer::rtf(const ReportDocument& document) { return Writer(document).write(); }

void RtfRenderer::writeFile(const ReportDocument& document, const QString& fileName,
                            const ReportSettings&) const {
    outputfile::write(fileName, rtf(document));
}
