/*
 * Exercises the report engine from recorded drawing to output. ReportCanvas records text, lines,
 * rectangles, bitmaps and Code 39 bars as ops on the pages of a ReportDocument. PdfRenderer and
 * PostScriptWriter turn a document into files, which are checked with outside tools: pdftoppm,
 * pdfinfo and pdftotext for PDF, Ghostscript for PostScript, and zbarimg to scan bar codes.
 * ReportSystem runs a job through onSetup, onBeforePrint and onPrint, then hands the recorded
 * document to the renderer its destination and fileFormat select. The printui tests cover the
 * status and preview windows that attach() adds.
 */
#include "print/BarcodeCode39.h"
#include "print/PdfRenderer.h"
#include "print/PostScriptWriter.h"
#include "print/PrintError.h"
#include "print/ReportCanvas.h"
#include "print/ReportRenderers.h"
#include "print/ReportSystem.h"
#include "print/SnapshotFile.h"
#include "printui/PreviewPage.h"
#include "printui/PreviewWindow.h"
#include "printui/PrintWindows.h"
#include "printui/StatusWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Exit code stays -1 unless the tool started and ended normally.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 10 s for the start; on failure err says so and out stays empty. Output is read only
// after the wait for finishing.
ToolRun run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForStarted(10000)) {
        result.err = program + QStringLiteral(" did not start");
        return result;
    }
    process.waitForFinished(timeoutMs);
    // A crash reports -1 instead of whatever exit code Qt holds.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// "CODE-39:12345678" lines of zbarimg, without the prefix.
QStringList decodeCode39(const QString& png) {
    // The -q option keeps zbarimg's summary out of standard output, leaving the symbol lines.
    const ToolRun r = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    QStringList codes;
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("CODE-39:")))
            codes << line.mid(8).trimmed();
    return codes;
}

// Plain Code 39 as read by a scanner set to full ASCII: the pairs $X, %X, /X and +X stand for
// the characters plain Code 39 lacks (zbarimg reads the pairs as they are).
QString fullAscii(const QString& plain) {
    // Each shift character ($, %, / or +) followed by a letter A–Z is replaced by one character.
    // For example, "+A" gives 'a', "$A" gives the control character 1 and "/Z" gives ':'. Any
    // other character, or a shift with no letter after it, is copied unchanged.
    QString text;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar shift = plain.at(i);
        // -1 at the end of the text, and out-of-range values for non-letters, send the shift
        // character through as plain text.
        const int letter = i + 1 < plain.size() ? plain.at(i + 1).unicode() - 'A' : -1;
        if (!QStringLiteral("$%/+").contains(shift) || letter < 0 || letter > 25) {
            text += shift;
            continue;
        }
        // Skips the letter the pair consumed.
        ++i;
        if (shift == QLatin1Char('+'))
            text += QChar('a' + letter);
        else if (shift == QLatin1Char('$'))
            text += QChar(1 + letter);
        else if (shift == QLatin1Char('/'))
            text += letter == 25 ? QChar(':') : QChar('!' + letter);
        else
            text +=
                QString::fromLatin1("\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f\0@`\x7f\x7f\x7f", 26).at(letter);
    }
    return text;
}

// With -singlefile, pdftoppm writes only the first page, to prefix.png with no page number added.
// The output therefore lands next to the PDF, named after it and the resolution.
QString rasterisePdf(const QString& pdf, int dpi) {
    const QString prefix = pdf + QStringLiteral("-") + QString::number(dpi);
    // No anti-aliasing, as a thermal label printer puts its dots.
    const ToolRun r = run(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"),
                           QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                           QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    // EXPECT and not ASSERT, because the helper returns a value; a failure is recorded and the
    // caller goes on.
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    return prefix + QStringLiteral(".png");
}

QString rasterisePostScript(const QString& ps, int dpi) {
    // The PNG is written next to the PostScript file, named after it and the resolution.
    const QString png = ps + QStringLiteral("-") + QString::number(dpi) + QStringLiteral(".png");
    const ToolRun r = run(QStringLiteral("gs"),
                          {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=png16m"),
                           QStringLiteral("-r%1").arg(dpi), QStringLiteral("-sOutputFile=") + png, ps});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    return png;
}

QString postScriptText(const QString& ps) {
    // txtwrite sends the text Ghostscript extracts to standard output ("-"), which run() captures.
    const ToolRun r =
        run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                   QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=txtwrite"),
                                   QStringLiteral("-sOutputFile=-"), ps});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    return r.out;
}

// Bounding box of the dark pixels of a page image.
QRect darkBounds(const QImage& image) {
    // Union of 1×1 rectangles for each pixel darker than mid-grey; an image with no such pixel
    // gives an empty rectangle. right() and bottom() are the last dark column and row, not one
    // past them.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

QString pdfInfo(const QString& pdf, const QString& key) {
    // Returns the trimmed text after "key:", e.g. "Page size:   144 x 72 pts" gives "144 x 72
    // pts"; empty when the key is missing.
    const ToolRun r = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : r.out.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// An output that hands the job to a function, under the name given.
class CallbackRenderer : public ReportRenderer {
public:
    CallbackRenderer(const QString& name, std::function<void(const ReportDocument&)> callback)
        : name_(name), callback_(std::move(callback)) {}
    // Registered under this name; another renderer of the same name is replaced by it (see 891).
    QString name() const override { return name_; }
    QString displayName() const override { return name_; }
    // Settings and progress are ignored; only the document reaches the callback.
    void render(const ReportDocument& document, const ReportSettings&, ReportProgress&) const override {
        callback_(document);
    }

private:
    QString name_;
    std::function<void(const ReportDocument&)> callback_;
};

// A 2 × 1 inch page with one Code 39 symbol starting at x inches, bars standing on 0.6 inch and 10
// points tall.
ReportDocument labelDocument(const QString& code, double x = 0.04) {
    ReportDocument document;
    document.setPageSize(QSizeF(2.0, 1.0));
    ReportCanvas canvas(document);
    EXPECT_TRUE(BarcodeCode39::draw(canvas, x, 0.6, code, 10));
    return document;
}

} // namespace

TEST(ReportCanvas, RecordsWithTheFontAndPenInForce) {
    ReportDocument document;
    ReportCanvas canvas(document);
    // A new canvas opens the first page itself.
    EXPECT_EQ(document.pageCount(), 1) << "the first page is open from the start";

    canvas.printText(1, 1, QStringLiteral("a"));
    canvas.setFont(QStringLiteral("Courier New"), 0); // size 0: name and size stay
    canvas.printText(1, 2, QStringLiteral("b"));
    canvas.setFont(QStringLiteral("Times New Roman"), -3);
    canvas.printText(1, 3, QStringLiteral("c"));
    canvas.setFont(QStringLiteral("Courier New"), 8);
    canvas.printText(1, 4, QStringLiteral("d"));
    canvas.setPen(Qt::SolidLine, 2);
    canvas.moveTo(0.5, 0.5);
    canvas.lineTo(1.5, 0.5);
    canvas.lineTo(1.5, 1.0); // continues from the end of the last line
    canvas.rectangle(0.1, 0.2, 0.3, 0.4);
    canvas.newPage();
    canvas.resetDefaults();
    canvas.lineTo(1, 1);
    canvas.printText(0, 0, QStringLiteral("e"));

    // Seven ops on page one: four texts, two lines and a rectangle. moveTo records nothing.
    ASSERT_EQ(document.pageCount(), 2);
    const ReportDocument::Page& one = document.page(0);
    ASSERT_EQ(one.size(), 7);
    const QStringList fonts{one[0].fontName, one[1].fontName, one[2].fontName, one[3].fontName};
    // Sizes 0 and -3 are both ignored entirely, so the second and third texts keep Arial 10; only
    // the size 8 call takes effect.
    EXPECT_EQ(fonts, QStringList({"Arial", "Arial", "Arial", "Courier New"}));
    EXPECT_EQ((QList<double>{one[0].fontSize, one[1].fontSize, one[2].fontSize, one[3].fontSize}),
              (QList<double>{10, 10, 10, 8}));
    EXPECT_EQ(one[4].kind, ReportOp::Kind::Line);
    EXPECT_EQ((QList<double>{one[4].x1, one[4].y1, one[4].x2, one[4].y2}),
              (QList<double>{0.5, 0.5, 1.5, 0.5}));
    EXPECT_EQ((QList<double>{one[5].x1, one[5].y1, one[5].x2, one[5].y2}),
              (QList<double>{1.5, 0.5, 1.5, 1.0}));
    EXPECT_EQ(one[6].kind, ReportOp::Kind::Rect);
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(one[i].penWidth, 2);
        EXPECT_EQ(one[i].penStyle, Qt::SolidLine);
    }
    const ReportDocument::Page& two = document.page(1);
    ASSERT_EQ(two.size(), 2);
    // After newPage and resetDefaults the line starts from 0,0 with pen width 1, and text is back
    // to Arial 10.
    EXPECT_EQ((QList<double>{two[0].x1, two[0].y1, two[0].penWidth}), (QList<double>{0, 0, 1}));
    EXPECT_EQ(two[1].fontName, QStringLiteral("Arial"));
    EXPECT_EQ(two[1].fontSize, 10);
}

TEST(ReportCanvas, NewPageFirstLeavesAnEmptyFirstPage) {
    // newPage before any drawing still leaves page one in the document, empty.
    ReportDocument document;
    ReportCanvas canvas(document);
    canvas.newPage();
    canvas.printText(0, 1, QStringLiteral("x"));
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_TRUE(document.page(0).isEmpty());
    EXPECT_EQ(document.page(1).size(), 1);
}

TEST(BarcodeCode39, BarsStandOnTheBaselineFromX) {
    // The bars are recorded as FillRect ops whose bottom is the baseline and whose height is the
    // size in points, 10/72 inch.
    ReportDocument document = labelDocument(QStringLiteral("12345678"), 0.04);
    const ReportDocument::Page& page = document.page(0);
    ASSERT_FALSE(page.isEmpty());
    double left = 10, right = 0;
    for (const ReportOp& op : page) {
        ASSERT_EQ(op.kind, ReportOp::Kind::FillRect);
        EXPECT_NEAR(op.y2, 0.6, 1e-9);
        EXPECT_NEAR(op.y2 - op.y1, 10.0 / 72.0, 1e-9);
        left = std::min(left, op.x1);
        right = std::max(right, op.x2);
    }
    EXPECT_NEAR(left, 0.04, 1e-9);
    // Ten characters (start and stop included), each of six narrow and three wide elements
    // and a narrow gap, less the last gap, in narrow modules of 10 mil.
    const double modules = 10 * (6 + 3 * BarcodeCode39::wideRatio + 1) - 1;
    // For "12345678": 8 characters plus start and stop make 10. A wide ratio of 2.5, for example,
    // would give 10 × (6 + 7.5 + 1) − 1 = 144 modules, i.e. 1.44 inches at 0.010.
    EXPECT_NEAR(right - left, modules * 0.010, 1e-6);
    EXPECT_NEAR(BarcodeCode39::moduleWidth(8), 0.010, 1e-12);
    EXPECT_NEAR(BarcodeCode39::moduleWidth(20), 0.010, 1e-12);
    EXPECT_NEAR(BarcodeCode39::moduleWidth(30), 0.015, 1e-12);
    // Asterisks typed for a bar-code font are the start and stop characters.
    EXPECT_EQ(labelDocument(QStringLiteral("*12345678*")), document);
}

// Plain Code 39 where it carries the text, full-ASCII Code 39 for other ASCII texts, and
// nothing at all for texts with characters beyond ASCII.
TEST(BarcodeCode39, ChoosesTheEncodingTheTextNeeds) {
    using Encoding = BarcodeCode39::Encoding;
    struct Case {
        QString text;
        Encoding encoding;
    };
    // Space, '-', '.', '$', '+', '%' and '/' fit plain Code 39. Lower case, '_' or an inner '*'
    // need full ASCII. Empty text, text left empty once the outer asterisks go ("**"), or any
    // non-ASCII character give None.
    const Case cases[] = {
        {QStringLiteral("1234 AB-./$+%"), Encoding::Plain},
        {QStringLiteral("*80123456*"), Encoding::Plain},
        {QStringLiteral("abc"), Encoding::FullAscii},
        {QStringLiteral("12_34"), Encoding::FullAscii},
        {QStringLiteral("12*34"), Encoding::FullAscii},
        {QStringLiteral("a#@!~\\\t"), Encoding::FullAscii},
        {QString(), Encoding::None},
        {QStringLiteral("**"), Encoding::None},
        {QStringLiteral("Ñ1"), Encoding::None},
        {QStringLiteral("peña"), Encoding::None},
        {QStringLiteral("日本"), Encoding::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BarcodeCode39::encodingOf(c.text), c.encoding) << qPrintable(c.text);
        ReportDocument document;
        ReportCanvas canvas(document);
        // draw reports whether it drew anything, and a None text leaves the page empty.
        EXPECT_EQ(BarcodeCode39::draw(canvas, 0, 1, c.text, 10), c.encoding != Encoding::None)
            << qPrintable(c.text);
        EXPECT_EQ(document.page(0).isEmpty(), c.encoding == Encoding::None) << qPrintable(c.text);
    }
}

// Texts plain Code 39 cannot carry, printed on a 203 dpi label printer, read back as typed by
// a scanner set to full ASCII (zbarimg reads the symbol's characters, fullAscii() their pairs).
TEST(BarcodeCode39, FullAsciiScansAsTyped) {
    // Each text goes through a PDF rasterised at 203 dpi. Exactly one symbol must be read, and
    // fullAscii() must turn its pairs back into the typed text.
    QTemporaryDir dir;
    int n = 0;
    for (const QString& code : {QStringLiteral("ab-12c"), QStringLiteral("Pe_1*"), QStringLiteral("x#7@")}) {
        const QString pdf = dir.filePath(QStringLiteral("ascii%1.pdf").arg(++n));
        PdfRenderer().write(labelDocument(code), pdf);
        const QString png = rasterisePdf(pdf, 203);
        const QStringList read = decodeCode39(png);
        ASSERT_EQ(read.size(), 1) << qPrintable(code);
        EXPECT_EQ(fullAscii(read.first()), code) << qPrintable(read.first());
        // 2 × 203 − 1 = 405 is the last pixel column of a 2 inch label.
        EXPECT_LT(darkBounds(QImage(png)).right(), 2 * 203 - 1) << "the symbol fits on the label";
    }
}

// The bar code as printed: a PDF rasterised at label-printer resolutions and the printer
// language file run through Ghostscript, read back by a bar-code scanner.
TEST(BarcodeCode39, ScansFromPdfAndPostScript) {
    // The PDF is rasterised at both 203 and 300 dpi; the PostScript is rasterised at 203 dpi only.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& code : {QStringLiteral("12345678"), QStringLiteral("1023456789")}) {
        const ReportDocument document = labelDocument(code);
        const QString pdf = dir.filePath(code + QStringLiteral(".pdf"));
        PdfRenderer().write(document, pdf);
        for (int dpi : {203, 300}) {
            const QString png = rasterisePdf(pdf, dpi);
            EXPECT_EQ(decodeCode39(png), QStringList{code}) << qPrintable(code) << " pdf at " << dpi;
            const QRect bars = darkBounds(QImage(png));
            // 0.04 inch is 8.12 pixels at 203 dpi and 12 at 300; 1.5 pixels of slack covers
            // rounding onto the dot grid.
            EXPECT_NEAR(bars.left(), 0.04 * dpi, 1.5) << "first bar at x";
            // bottom() is the last dark row, so +1 gives the baseline: 0.6 × 203 = 121.8.
            EXPECT_NEAR(bars.bottom() + 1, 0.6 * dpi, 1.5) << "bars on the baseline";
            EXPECT_LT(bars.right(), 2.0 * dpi - 1) << "the symbol fits on the label";
        }
        const QString prn = dir.filePath(code + QStringLiteral(".prn"));
        PostScriptWriter::write(document, prn, ReportSettings());
        const QString png = rasterisePostScript(prn, 203);
        EXPECT_EQ(decodeCode39(png), QStringList{code}) << qPrintable(code) << " prn";
        // 406 × 203 pixels at 203 dpi shows that the PostScript carries the 2 × 1 inch page size.
        EXPECT_EQ(QImage(png).size(), QSize(406, 203));
    }
}

// A bitmap at scale 1 keeps its own resolution, 96 dpi when the file gives none; the same
// size comes out of every output.
TEST(ReportPainter, BitmapAtScaleOneKeepsItsResolution) {
    QTemporaryDir dir;
    struct Case {
        int width, height, dotsPerMeter;
    };
    // 3780 dots per metre is about 96 dpi and 11811 about 300, so 96 and 300 pixels are each 1
    // inch wide. 0 means no resolution in the file, so 48 pixels at 96 dpi make 0.5 inch.
    for (const Case& c : {Case{96, 48, 3780}, Case{300, 150, 11811}, Case{48, 24, 0}}) {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::black);
        image.setDotsPerMeterX(c.dotsPerMeter);
        image.setDotsPerMeterY(c.dotsPerMeter);
        const double inchesWide = c.dotsPerMeter ? 1.0 : 0.5;
        ReportDocument document;
        document.setPageSize(QSizeF(2.0, 1.0));
        // The expected box at 711 puts the bitmap's top left corner at 0.5, 0.25 inch.
        ReportCanvas(document).printBitmap(0.5, 0.25, 1, 1, image);

        const QString pdf = dir.filePath(QStringLiteral("bitmap.pdf"));
        const QString prn = dir.filePath(QStringLiteral("bitmap.prn"));
        PdfRenderer().write(document, pdf);
        PostScriptWriter::write(document, prn, ReportSettings());
        // At 100 dpi a pixel is a hundredth of an inch: the left edge at 50, the top at 25, and a
        // width of 100 or 50. The same file names are reused and overwritten on each loop pass.
        for (const QString& png : {rasterisePdf(pdf, 100), rasterisePostScript(prn, 100)}) {
            const QRect box = darkBounds(QImage(png));
            EXPECT_NEAR(box.left(), 50, 1.5) << qPrintable(png) << " " << c.width;
            EXPECT_NEAR(box.top(), 25, 1.5) << qPrintable(png) << " " << c.width;
            EXPECT_NEAR(box.width(), inchesWide * 100, 2) << qPrintable(png) << " " << c.width;
            EXPECT_NEAR(box.height(), inchesWide * 50, 2) << qPrintable(png) << " " << c.width;
        }
    }
}

TEST(PdfRenderer, PageSizeTitleAndPages) {
    QTemporaryDir dir;
    ReportDocument document;
    document.setPageSize(QSizeF(2.0, 1.0));
    document.setTitle(QStringLiteral("MUESTRA 80123456"));
    ReportCanvas canvas(document);
    canvas.setFont(QStringLiteral("Arial"), 9);
    canvas.printText(0.1, 0.3, QStringLiteral("Paciente Peña"));
    canvas.newPage();
    canvas.printText(0.1, 0.3, QStringLiteral("Segunda"));
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    PdfRenderer().write(document, pdf);

    // At 72 points per inch, a 2 × 1 inch page is 144 × 72 points.
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("144 x 72 pts"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("MUESTRA 80123456"));
    const ToolRun text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // "Peña" coming back from pdftotext shows that the non-ASCII text survived into the PDF.
    EXPECT_TRUE(text.out.contains(QStringLiteral("Paciente Peña"))) << qPrintable(text.out);
    EXPECT_TRUE(text.out.contains(QStringLiteral("Segunda")));

    EXPECT_EQ(ReportRenderers::standard().find(QStringLiteral("pdf"))->displayName(),
              QStringLiteral("Adobe Acrobat (PDF)"));
    EXPECT_EQ(PdfRenderer().firstExtension(), QStringLiteral(".pdf"));
    // Writing into a folder that does not exist must throw a PrintError whose message names the
    // file.
    try {
        PdfRenderer().write(document, dir.filePath(QStringLiteral("no/such/folder/doc.pdf")));
        ADD_FAILURE() << "no error for a folder that does not exist";
    } catch (const PrintError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("doc.pdf"))) << qPrintable(error.message());
    }
}

TEST(PostScriptWriter, IsAPrinterProgramGhostscriptRuns) {
    QTemporaryDir dir;
    ReportDocument document;
    document.setPageSize(QSizeF(2.0, 1.0));
    document.setTitle(QStringLiteral("MUESTRA (1)"));
    ReportCanvas canvas(document);
    canvas.setFont(QStringLiteral("Arial"), 9);
    canvas.printText(0.1, 0.3, QStringLiteral("Año (1) \\ it's"));
    canvas.setFont(QStringLiteral("Courier New"), 9);
    canvas.printText(0.1, 0.6, QStringLiteral("日本 x"));
    canvas.setPen(Qt::SolidLine, 2);
    canvas.rectangle(0.05, 0.05, 1.95, 0.95);
    canvas.newPage();
    canvas.setFont(QStringLiteral("Times New Roman"), 12);
    canvas.printText(0.1, 0.5, QStringLiteral("Página dos"));
    ReportSettings settings;
    // Two copies must turn up in the program as /NumCopies 2.
    settings.copies = 2;
    const QString prn = dir.filePath(QStringLiteral("job.prn"));
    PostScriptWriter::write(document, prn, settings);

    QFile file(prn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray program = file.readAll();
    EXPECT_TRUE(program.startsWith("%!PS-Adobe-3.0\n"));
    // The three fonts used are expected as the standard Courier, Times-Roman and Helvetica
    // families with an -L1 suffix.
    for (const char* dsc : {"%%BoundingBox: 0 0 144 72\n", "%%Pages: 2\n", "%%Page: 2 2\n", "/NumCopies 2",
                            "/Courier-L1 findfont", "/Times-Roman-L1 findfont", "/Helvetica-L1 findfont"})
        EXPECT_TRUE(program.contains(dsc)) << dsc;

    const QString text = postScriptText(prn);
    // Parentheses and a backslash are special in PostScript strings, so Ghostscript's text must
    // return them unchanged.
    EXPECT_TRUE(text.contains(QStringLiteral("Año (1) \\ it's"))) << qPrintable(text);
    // Characters the font cannot carry come out as '?', while the rest of the line is kept.
    EXPECT_TRUE(text.contains(QStringLiteral("?? x"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Página dos"))) << qPrintable(text);
    // The box: dark pixels reach from 0.05 to 1.95 inches.
    const QRect box = darkBounds(QImage(rasterisePostScript(prn, 100)));
    // At 100 dpi, the box edges at 0.05 and 1.95 inch fall on pixels 5 and 195.
    EXPECT_NEAR(box.left(), 5, 2);
    EXPECT_NEAR(box.right(), 195, 2);
}

TEST(ReportSystem, CancelledSetupOutputsNothing) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("nada.pdf"));
    ReportSystem system;
    system.settings().destination = ReportSettings::Destination::File;
    system.settings().fileFormat = QStringLiteral("pdf");
    system.settings().outputFileName = pdf;
    bool hooks = false;
    // A setup that returns false must stop the run before any hook, renderer or file is reached.
    system.onSetup = [](ReportSystem&) { return false; };
    system.onBeforePrint = [&](ReportSystem&) { hooks = true; };
    system.onPrint = [&](ReportCanvas&) { hooks = true; };
    system.renderers().add(std::make_unique<CallbackRenderer>(QStringLiteral("preview"),
                                                              [&](const ReportDocument&) { hooks = true; }));

    EXPECT_FALSE(system.execute());
    EXPECT_FALSE(hooks);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(ReportSystem, FileOutputsFollowTheSettings) {
    QTemporaryDir dir;
    // onBeforePrint sets the paper and title before onPrint runs, so the canvas already sees 2.25
    // × 1.25 inches. The PDF gives 2.25 × 72 = 162 by 1.25 × 72 = 90 points.
    auto prepare = [](ReportSystem& system) {
        system.onBeforePrint = [](ReportSystem& s) {
            s.setPaperSize(2.25, 1.25);
            s.setTitle(QStringLiteral("MUESTRA 42"));
        };
        system.onPrint = [](ReportCanvas& canvas) {
            EXPECT_DOUBLE_EQ(canvas.pageWidth(), 2.25);
            EXPECT_DOUBLE_EQ(canvas.pageHeight(), 1.25);
            canvas.printText(0.1, 0.5, QStringLiteral("Etiqueta"));
        };
    };

    { // a renderer
        ReportSystem system;
        prepare(system);
        system.settings().destination = ReportSettings::Destination::File;
        system.settings().fileFormat = QStringLiteral("pdf");
        system.settings().outputFileName = dir.filePath(QStringLiteral("rotulo.pdf"));
        ASSERT_TRUE(system.execute());
        EXPECT_EQ(pdfInfo(system.settings().outputFileName, QStringLiteral("Page size")),
                  QStringLiteral("162 x 90 pts"));
        EXPECT_EQ(pdfInfo(system.settings().outputFileName, QStringLiteral("Title")),
                  QStringLiteral("MUESTRA 42"));
    }
    { // raw printer output
        ReportSystem system;
        prepare(system);
        system.settings().destination = ReportSettings::Destination::File;
        system.settings().fileFormat = QStringLiteral("prn");
        system.settings().outputFileName = dir.filePath(QStringLiteral("rotulo.prn"));
        ASSERT_TRUE(system.execute());
        EXPECT_TRUE(postScriptText(system.settings().outputFileName).contains(QStringLiteral("Etiqueta")));
    }
    { // the preview gets the recorded job
        ReportSystem system;
        prepare(system);
        system.settings().destination = ReportSettings::Destination::Preview;
        int shown = 0;
        // On the Preview destination the job goes to the renderer named "preview", here a callback
        // standing in for it.
        system.renderers().add(std::make_unique<CallbackRenderer>(
            QStringLiteral("preview"), [&](const ReportDocument& document) {
                ++shown;
                EXPECT_EQ(document.title(), QStringLiteral("MUESTRA 42"));
                EXPECT_EQ(document.pageCount(), 1);
            }));
        ASSERT_TRUE(system.execute());
        EXPECT_EQ(shown, 1);
    }
    { // no file name
        ReportSystem system;
        prepare(system);
        system.settings().destination = ReportSettings::Destination::File;
        system.settings().fileFormat = QStringLiteral("prn");
        // A name of spaces counts as no name and throws before anything is written.
        system.settings().outputFileName = QStringLiteral("   ");
        try {
            system.execute();
            ADD_FAILURE() << "no error for an empty file name";
        } catch (const PrintError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Indique el nombre del archivo de salida."));
        }
    }
}

// Every output is a renderer chosen by its short name: the engine's own in a fixed order,
// the preview added by the print windows, one of the same name replacing the other in place.
TEST(ReportRenderers, EveryOutputIsRegisteredByItsShortName) {
    // The standard set in its fixed order; files() leaves out "printer", which writes no file.
    ReportRenderers renderers = ReportRenderers::standard();
    QStringList names, filters;
    for (const auto& r : renderers.all())
        names << r->name();
    for (const ReportRenderer* r : renderers.files())
        filters << r->nameFilter();
    EXPECT_EQ(names, (QStringList{"printer", "ndr", "prn", "pdf", "html", "rtf", "txt"}));
    EXPECT_EQ(filters, (QStringList{"Reporte guardado (NDR) (*.ndr)", "Salida de impresora (PRN) (*.prn)",
                                    "Adobe Acrobat (PDF) (*.pdf)", "Web Page (HTML) (*.html *.htm)",
                                    "Rich Text Format (RTF) (*.rtf)", "Plain Text (TXT) (*.txt)"}));
    EXPECT_FALSE(renderers.find(QStringLiteral("printer"))->writesFile());
    EXPECT_EQ(renderers.find(QStringLiteral("html"))->firstExtension(), QStringLiteral(".html"));
    // Names with no renderer, the empty name included, give nullptr.
    EXPECT_EQ(renderers.find(QStringLiteral("preview")), nullptr);
    EXPECT_EQ(renderers.find(QString()), nullptr);

    renderers.add(
        std::make_unique<CallbackRenderer>(QStringLiteral("preview"), [](const ReportDocument&) {}));
    // A renderer with a name already present takes the old one's place: "ndr" stays second but now
    // shows the callback's display name. "preview" is new, so it is appended.
    renderers.add(std::make_unique<CallbackRenderer>(QStringLiteral("ndr"), [](const ReportDocument&) {}));
    names.clear();
    for (const auto& r : renderers.all())
        names << r->name();
    EXPECT_EQ(names, (QStringList{"printer", "ndr", "prn", "pdf", "html", "rtf", "txt", "preview"}));
    EXPECT_EQ(renderers.find(QStringLiteral("ndr"))->displayName(), QStringLiteral("ndr"));

    ReportSystem system;
    // attach() adds the preview, which does not write a file, so files() still holds six.
    printui::attach(system);
    ASSERT_NE(system.renderers().find(QStringLiteral("preview")), nullptr);
    EXPECT_EQ(system.renderers().find(QStringLiteral("preview"))->displayName(),
              QStringLiteral("Vista preliminar"));
    EXPECT_EQ(system.renderers().files().size(), 6u) << "the preview writes no file";
}

// Each file output reached through the run by its name, the engine's snapshot and raw printer
// output included; a name nothing is registered under is refused with a message.
TEST(ReportSystem, FileOutputsAreReachedByName) {
    QTemporaryDir dir;
    struct Case {
        const char* format;
        QByteArray holds;
    };
    for (const Case& c :
         {Case{"ndr", {}}, Case{"prn", "%!PS-Adobe-3.0"}, Case{"pdf", "%PDF-"},
          Case{"html", "<!DOCTYPE html>"}, Case{"rtf", "{\\rtf1"}, Case{"txt", "\n Etiqueta"}}) {
        ReportSystem system;
        system.settings().destination = ReportSettings::Destination::File;
        system.settings().fileFormat = QString::fromLatin1(c.format);
        system.settings().outputFileName = dir.filePath(QStringLiteral("rotulo.") + c.format);
        system.onPrint = [](ReportCanvas& canvas) { canvas.printText(0.1, 0.5, QStringLiteral("Etiqueta")); };
        ASSERT_TRUE(system.execute()) << c.format;
        QFile file(system.settings().outputFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.format;
        EXPECT_TRUE(file.readAll().contains(c.holds)) << c.format;
    }
    // the snapshot reads back as the job recorded
    ReportSystem system;
    system.settings().destination = ReportSettings::Destination::File;
    system.settings().fileFormat = QStringLiteral("ndr");
    system.settings().outputFileName = dir.filePath(QStringLiteral("otra.ndr"));
    system.onPrint = [](ReportCanvas& canvas) { canvas.printText(0.1, 0.5, QStringLiteral("Etiqueta")); };
    ASSERT_TRUE(system.execute());
    // The system keeps the recorded document after execute(), so it can be compared with the
    // snapshot read back from the file.
    EXPECT_EQ(SnapshotFile::read(system.settings().outputFileName), system.document());

    // Only the format changes, so the message names the file otra.ndr left from the run above.
    system.settings().fileFormat = QStringLiteral("xls");
    try {
        system.execute();
        ADD_FAILURE() << "no error for an output nothing is registered under";
    } catch (const PrintError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El formato elegido para el archivo %1 no está disponible.")
                                       .arg(system.settings().outputFileName));
    }
}

// Without the print windows the engine opens none: no status window on a long job, and the
// preview is an output this run does not have.
TEST(ReportSystem, OpensNoWindowOfItsOwn) {
    QTemporaryDir dir;
    ReportSystem system;
    int visible = 0;
    system.onPrint = [&](ReportCanvas& canvas) {
        // Enough pages and time to pass both status window thresholds. The new page after the
        // sleep is where the status window appears in the test at 971, once printui is attached.
        for (int i = 0; i < 2 * StatusWindow::showAfterPages; ++i)
            canvas.newPage();
        QThread::msleep(StatusWindow::showAfterMs + 50);
        canvas.newPage();
        for (QWidget* widget : QApplication::topLevelWidgets())
            visible += widget->isVisible() ? 1 : 0;
    };
    system.settings().destination = ReportSettings::Destination::File;
    system.settings().fileFormat = QStringLiteral("txt");
    system.settings().outputFileName = dir.filePath(QStringLiteral("largo.txt"));
    ASSERT_TRUE(system.execute());
    EXPECT_EQ(visible, 0);

    system.settings().destination = ReportSettings::Destination::Preview;
    // With no printui attached there is no preview renderer, so the Preview destination throws.
    EXPECT_THROW(system.execute(), PrintError);
    EXPECT_EQ(visible, 0);
}

TEST(ReportSystem, StatusWindowFollowsLongJobs) {
    ReportSystem system;
    printui::attach(system);
    system.settings().destination = ReportSettings::Destination::Preview;
    // A callback stands in for the preview attach() added, so execute() does not stop on a modal
    // preview window.
    system.renderers().add(
        std::make_unique<CallbackRenderer>(QStringLiteral("preview"), [](const ReportDocument&) {}));
    QString seen;
    system.onPrint = [&](ReportCanvas& canvas) {
        for (int i = 0; i < 5; ++i)
            canvas.newPage();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Estado"))
                for (QLabel* label : widget->findChildren<QLabel*>())
                    seen = label->text();
    };
    ASSERT_TRUE(system.execute());
    // Five new pages after the first make six, and the status label shows the page being
    // generated.
    EXPECT_EQ(seen, QStringLiteral("Generating page 6"));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->windowTitle() == QStringLiteral("Estado"));
}

TEST(ReportSystem, SelectPrinterOutOfRangeMeansTheDefaultPrinter) {
    ReportSystem system;
    system.settings().printerName = QStringLiteral("Otra");
    // Indices outside the printer list, negative or too large, clear printerName, which leaves the
    // default printer.
    system.selectPrinter(-1);
    EXPECT_TRUE(system.settings().printerName.isEmpty());
    system.settings().printerName = QStringLiteral("Otra");
    system.selectPrinter(100000);
    EXPECT_TRUE(system.settings().printerName.isEmpty());
}

// The job printed on a real CUPS queue whose backend writes PDFs.
TEST(ReportSystem, PrinterDestinationReachesTheQueue) {
    const QString queue = qEnvironmentVariable("TM_CUPS_QUEUE");
    const QString outDir = qEnvironmentVariable("TM_CUPS_PDF_DIR");
    // Runs only where a queue and its PDF output folder are given through the environment.
    if (queue.isEmpty() || outDir.isEmpty())
        GTEST_SKIP() << "TM_CUPS_QUEUE / TM_CUPS_PDF_DIR not set";

    // PDFs already in the folder are noted so that only a new file counts as ours.
    QSet<QString> before;
    for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        before.insert(name);

    // The millisecond stamp makes the title unique, so concurrent runs on the same queue can tell
    // their PDFs apart.
    const QString title = QStringLiteral("MUESTRA %1").arg(QDateTime::currentMSecsSinceEpoch());
    ReportSystem system;
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    system.onBeforePrint = [&](ReportSystem& s) {
        // The queue is chosen by its index among the installed printers; the ASSERT at 1026 stops
        // the test if the queue is missing.
        s.selectPrinter(int(printers.indexOf(queue)));
        s.setPaperSize(2.0, 1.0);
        s.setTitle(title);
    };
    system.onPrint = [](ReportCanvas& canvas) {
        canvas.setFont(QStringLiteral("Arial"), 10);
        canvas.printText(0.1, 0.3, QStringLiteral("Etiqueta de prueba"));
        BarcodeCode39::draw(canvas, 0.04, 0.8, QStringLiteral("80123456"), 10);
    };
    ASSERT_TRUE(printers.contains(queue)) << qPrintable(queue);
    ASSERT_TRUE(system.execute());
    // Selecting by index stores the queue's name in the settings.
    EXPECT_EQ(system.settings().printerName, queue);

    QString arrived;
    QElapsedTimer clock;
    clock.start();
    // Polls every 250 ms for up to 30 s. The file must be new, non-empty and carry our title.
    while (arrived.isEmpty() && clock.elapsed() < 30000) {
        QThread::msleep(250);
        // Other tests print to the same queue at the same time: ours is the one with our title.
        for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name) && QFileInfo(QDir(outDir).filePath(name)).size() > 0 &&
                pdfInfo(QDir(outDir).filePath(name), QStringLiteral("Title")).contains(title))
                arrived = QDir(outDir).filePath(name);
    }
    ASSERT_FALSE(arrived.isEmpty()) << "no PDF titled " << qPrintable(title) << " from the queue within 30 s";
    QThread::msleep(500); // the backend may still be closing the file
    // The queue's PDF carries the label's size and a bar code that scans.
    EXPECT_EQ(pdfInfo(arrived, QStringLiteral("Page size")), QStringLiteral("144 x 72 pts"));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("queue.pdf"));
    // The copy is rasterised, so pdftoppm writes its PNG in the temporary folder, not in the
    // queue's output folder.
    ASSERT_TRUE(QFile::copy(arrived, copy));
    EXPECT_EQ(decodeCode39(rasterisePdf(copy, 203)), QStringList{QStringLiteral("80123456")});
    // Removes our PDF so the queue's folder does not keep it.
    QFile::remove(arrived);
}

TEST(PreviewWindow, ShowsThePagesAndClosesOnEsc) {
    ReportDocument document;
    document.setPageSize(QSizeF(2.0, 1.0));
    ReportCanvas canvas(document);
    // Two text pages, each ended by newPage, then the rectangle on a third page, giving "de 3".
    for (int i = 0; i < 2; ++i) {
        canvas.printText(0.1, 0.5, QStringLiteral("Página %1").arg(i + 1));
        canvas.newPage();
    }
    canvas.rectangle(0.1, 0.1, 1.9, 0.9);

    QString title, first, afterNext, afterLast;
    int zoom = 0, dpi = 0;
    QSize pageSize;
    QRect box;
    bool closed = false;
    // showDocument runs the window modally and blocks, so a timer inspects the window from inside
    // its event loop.
    QTimer::singleShot(100, [&] {
        // If no preview is the active modal widget, nothing is recorded and the expectations after
        // showDocument fail.
        auto* window = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        if (!window)
            return;
        title = window->windowTitle();
        zoom = window->zoom();
        first = window->pageText();
        window->nextPage();
        afterNext = window->pageText();
        // End jumps to the last page; nextPage there leaves it on the same page.
        QTest::keyClick(window, Qt::Key_End);
        window->nextPage(); // stays on the last page
        afterLast = window->pageText();
        // The last page's box drawn on white paper at the page's real size.
        if (auto* page = window->findChild<PreviewPage*>()) {
            const QImage image = page->grab().toImage();
            // The grab is 4 pixels larger than the page each way, so the crop keeps just the page
            // area.
            pageSize = image.size() - QSize(4, 4);
            dpi = page->logicalDpiX();
            box = darkBounds(image.copy(QRect(QPoint(0, 0), pageSize)));
        }
        QTest::keyClick(window, Qt::Key_Escape);
        closed = !window->isVisible();
        // Rejecting directly makes showDocument return even when Escape did not close the window,
        // so the test cannot hang.
        if (!closed)
            window->reject();
    });
    PreviewWindow::showDocument(document, nullptr);

    EXPECT_EQ(title, QStringLiteral("Vista preliminar"));
    EXPECT_EQ(zoom, 100);
    EXPECT_EQ(first, QStringLiteral("Página 1 de 3"));
    EXPECT_EQ(afterNext, QStringLiteral("Página 2 de 3"));
    EXPECT_EQ(afterLast, QStringLiteral("Página 3 de 3"));
    EXPECT_TRUE(closed);
    ASSERT_GT(dpi, 0);
    // At 100% zoom the page is drawn at its real size: 2 × 1 inches at the widget's logical dpi.
    EXPECT_EQ(pageSize, QSize(2 * dpi, dpi));
    EXPECT_NEAR(box.left(), 0.1 * dpi, 2);
    EXPECT_NEAR(box.right(), 1.9 * dpi, 2);
}
