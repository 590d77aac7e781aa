/*
 * Turns a recorded document into a PostScript Level 2 program held in memory. toPostScript
 * appends, in order, the structuring comments, a prolog defining the Latin-1 fonts and the bf bar
 * procedure, the page-device setup from the settings, and one save/restore-wrapped page per
 * document page. Each page is drawn by a fresh PageWriter, which converts inches to points with
 * the origin at the bottom left. It writes pen and font changes only when they differ from the
 * last ones written. write() hands the finished bytes to outputfile::write.
 */
#include "print/PostScriptWriter.h"

#include "print/OutputFile.h"
#include "print/ReportDocument.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QByteArray num(double value) {
    // Values within 0.00005 of zero become 0, so no "-0" appears. Trailing zeros and the dot are
    // then dropped: 12.5 gives "12.5", and 100 gives "100." then "100"; the loop stops once no dot
    // is left, so integer zeros survive.
    if (std::abs(value) < 0.00005)
        value = 0;
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text;
}

QByteArray dashFor(Qt::PenStyle style, double width) {
    // A width of 0 or less scales the pattern as width 1; a DashLine of width 2 gives [8 4].
    const double w = width > 0 ? width : 1;
    switch (style) {
    case Qt::DashLine:
        return "[" + num(4 * w) + " " + num(2 * w) + "] 0 setdash";
    case Qt::DotLine:
        return "[" + num(w) + " " + num(2 * w) + "] 0 setdash";
    case Qt::DashDotLine:
        return "[" + num(4 * w) + " " + num(2 * w) + " " + num(w) + " " + num(2 * w) + "] 0 setdash";
    case Qt::DashDotDotLine:
        return "[" + num(4 * w) + " " + num(2 * w) + " " + num(w) + " " + num(2 * w) + " " + num(w) + " " +
               num(2 * w) + "] 0 setdash";
    default:
        return "[] 0 setdash";
    }
}

// Page of the document as PostScript: points, origin at the bottom left.
class PageWriter {
public:
    PageWriter(QByteArray& out, double pageHeightPoints) : out_(out), height_(pageHeightPoints) {}

    void write(const ReportDocument::Page& page) {
        for (const ReportOp& op : page) {
            switch (op.kind) {
            case ReportOp::Kind::Line:
                pen(op);
                out_ += "newpath " + x(op.x1) + " " + y(op.y1) + " moveto " + x(op.x2) + " " + y(op.y2) +
                        " lineto stroke\n";
                break;
            case ReportOp::Kind::Rect:
                pen(op);
                out_ += box(op) + " rectstroke\n";
                break;
            case ReportOp::Kind::FillRect:
                out_ += box(op) + " bf\n";
                break;
            case ReportOp::Kind::Text:
                text(op);
                break;
            case ReportOp::Kind::Bitmap:
                image(op);
                break;
            }
        }
    }

private:
    QByteArray x(double inches) const { return num(inches * 72.0); }
    // Flips the y axis: on an 11 in page (792 pt), y=1 in gives 720.
    QByteArray y(double inches) const { return num(height_ - inches * 72.0); }

    QByteArray box(const ReportOp& op) const {
        const double left = std::min(op.x1, op.x2), right = std::max(op.x1, op.x2);
        const double top = std::min(op.y1, op.y2), bottom = std::max(op.y1, op.y2);
        // PostScript rectangles start at the lower-left corner, so the left edge and the larger y
        // (the bottom) are used, with width and height in points.
        return x(left) + " " + y(bottom) + " " + num((right - left) * 72.0) + " " +
               num((bottom - top) * 72.0);
    }

    void pen(const ReportOp& op) {
        // Width 0 is written as 0 setlinewidth, PostScript's thinnest line, while the dash uses
        // width 1. pen_ starts empty, so the first stroke on a page always writes its state.
        const QByteArray state = num(op.penWidth) + " setlinewidth " + dashFor(op.penStyle, op.penWidth);
        if (state != pen_) {
            out_ += state + "\n";
            pen_ = state;
        }
    }

    void text(const ReportOp& op) {
        if (op.text.isEmpty() || op.fontSize <= 0)
            return;
        // Selects one of the -L1 fonts the prolog defines; the setfont line is repeated only when
        // the family or the size changes.
        const QByteArray font = "/" + PostScriptWriter::standardFont(op.fontName) + "-L1 findfont " +
                                num(op.fontSize) + " scalefont setfont";
        if (font != font_) {
            out_ += font + "\n";
            font_ = font;
        }
        out_ += x(op.x1) + " " + y(op.y1) + " moveto " + PostScriptWriter::stringLiteral(op.text) + " show\n";
    }

    void image(const ReportOp& op) {
        if (op.image.isNull())
            return;
        // Transparent parts print as paper.
        QImage rgb(op.image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter painter(&rgb);
            painter.drawImage(0, 0, op.image);
        }
        const double w = op.bitmapSize().width();
        const double h = op.bitmapSize().height();
        const QByteArray width = QByteArray::number(rgb.width());
        const QByteArray height = QByteArray::number(rgb.height());
        // Translates to the image's lower-left corner (y1+h is its bottom edge) and scales the
        // unit square to w by h points. The ImageMatrix [W 0 0 -H 0 H] flips rows, so the first
        // scan line is drawn at the top.
        out_ += "gsave " + x(op.x1) + " " + y(op.y1 + h) + " translate " + num(w * 72.0) + " " +
                num(h * 72.0) + " scale\n/DeviceRGB setcolorspace\n<< /ImageType 1 /Width " + width +
                " /Height " + height + " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [" + width +
                " 0 0 -" + height + " 0 " + height +
                "] /DataSource currentfile /ASCIIHexDecode filter >> image\n";
        static const char hex[] = "0123456789abcdef";
        int column = 0;
        for (int row = 0; row < rgb.height(); ++row) {
            const uchar* line = rgb.constScanLine(row);
            for (int i = 0; i < rgb.width() * 3; ++i) {
                out_ += hex[line[i] >> 4];
                out_ += hex[line[i] & 15];
                // A break every 39 bytes keeps lines at 78 hex digits; ASCIIHexDecode skips
                // whitespace, and '>' below ends its data.
                if (++column == 39) {
                    out_ += '\n';
                    column = 0;
                }
            }
        }
        out_ += ">\ngrestore\n";
        // The image's own state is gone after grestore; nothing to reset.
    }

    QByteArray& out_;
    double height_;
    QByteArray pen_;
    QByteArray font_;
};

QByteArray feature(const QByteArray& name, const QByteArray& code) {
    // A printer that rejects the setpagedevice stops inside the brackets, and cleartomark drops
    // the mark and anything left, so the job continues without that feature.
    return "[{\n%%BeginFeature: " + name + "\n" + code + "\n%%EndFeature\n} stopped cleartomark\n";
}

// The document structuring comments of the header.
void appendComments(QByteArray& out, const QByteArray& title, double widthPoints, double heightPoints,
                    int pages) {
    out += "%!PS-Adobe-3.0\n";
    out += "%%Creator: tomamuestras\n";
    out += "%%Title: " + title + "\n";
    out += "%%LanguageLevel: 2\n";
    // The integer box is rounded up, with 0.001 of slack so float error adds no extra point:
    // 612.0004 gives 612, and 595.28 gives 596.
    out += "%%BoundingBox: 0 0 " + QByteArray::number(int(std::ceil(widthPoints - 0.001))) + " " +
           QByteArray::number(int(std::ceil(heightPoints - 0.001))) + "\n";
    out += "%%HiResBoundingBox: 0 0 " + num(widthPoints) + " " + num(heightPoints) + "\n";
    out += "%%DocumentData: Clean7Bit\n";
    out += "%%Pages: " + QByteArray::number(pages) + "\n";
    out += "%%PageOrder: Ascend\n";
    out += "%%EndComments\n";
}

// The procedures the pages use: Latin-1 fonts and snapped solid bars.
void appendProlog(QByteArray& out) {
    out += "%%BeginProlog\n";
    // ISO Latin-1 with the straight quote and the grave accent where ASCII has them.
    out += "/L1Encoding ISOLatin1Encoding 256 array copy dup 39 /quotesingle put dup 96 /grave put def\n";
    // Copies every entry of the named font except FID into a new dictionary, sets L1Encoding, and
    // defines the result under the name left on the stack, such as /Helvetica-L1.
    out += "/L1Font { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall"
           " /Encoding L1Encoding def currentdict end definefont pop } bind def\n";
    // Solid bars (bar codes) with their edges on whole device dots, drawn a quarter dot inside
    // them: a printer paints every dot a shape touches, so unsnapped bars would grow by a dot
    // and eat the narrow spaces.
    out += "/bf { 12 dict begin /h exch def /w exch def /y0 exch def /x0 exch def"
           " x0 y0 transform round /ay exch def round /ax exch def"
           " x0 w add y0 h add transform round /by exch def round /bx exch def"
           " ax bx 2 copy gt { exch } if 0.25 sub /x2 exch def 0.25 add /x1 exch def"
           " ay by 2 copy gt { exch } if 0.25 sub /y2 exch def 0.25 add /y1 exch def"
           " x1 y1 itransform /v1 exch def /u1 exch def x2 y2 itransform /v2 exch def /u2 exch def"
           " u1 v1 u2 u1 sub v2 v1 sub rectfill end } bind def\n";
    out += "/Helvetica-L1 /Helvetica L1Font\n";
    out += "/Times-Roman-L1 /Times-Roman L1Font\n";
    out += "/Courier-L1 /Courier L1Font\n";
    out += "%%EndProlog\n";
}

// The page size and the printer's features (copies, collation, both sides).
void appendSetup(QByteArray& out, const ReportSettings& settings, double widthPoints, double heightPoints) {
    out += "%%BeginSetup\n";
    out += "<< /PageSize [" + num(widthPoints) + " " + num(heightPoints) +
           "] /ImagingBBox null >> setpagedevice\n";
    // A count of 1 or less writes no NumCopies feature. Long-edge duplex is Tumble false;
    // short-edge duplex is Tumble true.
    if (settings.copies > 1)
        out += feature("*NumCopies " + QByteArray::number(settings.copies),
                       "<< /NumCopies " + QByteArray::number(settings.copies) + " >> setpagedevice");
    if (settings.collate)
        out += feature("*Collate True", "<< /Collate true >> setpagedevice");
    if (settings.duplex == ReportSettings::Duplex::LongEdge)
        out += feature("*Duplex DuplexNoTumble", "<< /Duplex true /Tumble false >> setpagedevice");
    else if (settings.duplex == ReportSettings::Duplex::ShortEdge)
        out += feature("*Duplex DuplexTumble", "<< /Duplex true /Tumble true >> setpagedevice");
    out += "%%EndSetup\n";
}

} // namespace

QByteArray PostScriptWriter::standardFont(const QString& fontName) {
    // Checks run in order and the first match wins. A name with "sans" and "mono" is Courier, one
    // with "sans" and "serif" is Helvetica, and unknown names fall back to Helvetica.
    const QString name = fontName.trimmed().toLower();
    if (name.contains(QLatin1String("courier")) || name.contains(QLatin1String("mono")) ||
        name.contains(QLatin1String("consol")) || name.contains(QLatin1String("fixed")))
        return "Courier";
    if (name.contains(QLatin1String("sans")))
        return "Helvetica";
    if (name.contains(QLatin1String("times")) || name.contains(QLatin1String("serif")) ||
        name.contains(QLatin1String("roman")) || name.contains(QLatin1String("georgia")))
        return "Times-Roman";
    return "Helvetica";
}

QByteArray PostScriptWriter::stringLiteral(const QString& text) {
    QByteArray out = "(";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'(' || u == u')' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x7f) {
            out += char(u);
        } else if (u >= 0xa0 && u <= 0xff) {
            // Latin-1 letters as octal escapes keep the file plain ASCII.
            out += '\\';
            // Codes 0xA0 to 0xFF are 240 to 377 in octal, always three digits, so a following
            // digit is never absorbed into the escape; 0xE9 becomes \351.
            out += QByteArray::number(int(u), 8);
        } else {
            // Control characters, 0x7F to 0x9F, and anything past Latin-1 become '?'. Each UTF-16
            // unit is handled alone, so a surrogate pair gives two.
            out += '?';
        }
    }
    out += ')';
    return out;
}

QByteArray PostScriptWriter::toPostScript(const ReportDocument& document, const ReportSettings& settings) {
    const double widthPoints = document.pageSize().width() * 72.0;
    const double heightPoints = document.pageSize().height() * 72.0;
    // At least one page is written, so an empty document still yields a blank page; the pageCount
    // check below skips drawing for that page.
    const int pages = std::max(1, document.pageCount());

    QByteArray out;
    appendComments(out, stringLiteral(document.title()), widthPoints, heightPoints, pages);
    appendProlog(out);
    appendSetup(out, settings, widthPoints, heightPoints);
    for (int i = 0; i < pages; ++i) {
        const QByteArray number = QByteArray::number(i + 1);
        out += "%%Page: " + number + " " + number + "\n";
        // save/restore and the reset line after it make every page start from the same graphics
        // state. That is why each page gets a new PageWriter with empty pen and font caches.
        out += "%%BeginPageSetup\nsave\n%%EndPageSetup\n";
        out += "0 setgray 1 setlinewidth [] 0 setdash 2 setlinecap 0 setlinejoin\n";
        if (i < document.pageCount()) {
            PageWriter writer(out, heightPoints);
            writer.write(document.page(i));
        }
        out += "restore\nshowpage\n";
    }
    out += "%%Trailer\n%%EOF\n";
    return out;
}

void PostScriptWriter::write(const ReportDocument& document, const QString& fileName,
                             const ReportSettings& settings) {
    outputfile::write(fileName, toPostScript(document, settings));
}
