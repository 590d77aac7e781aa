// The engine's file outputs: HTML and RTF read back by an office suite, the plain-text grid
// checked character by character, and the snapshot file read back into the same job.
#include "print/HtmlRenderer.h"
#include "print/PrintError.h"
#include "print/ReportDocument.h"
#include "print/RtfRenderer.h"
#include "print/SnapshotFile.h"
#include "print/TextRenderer.h"
#include "tests/support/TestDatabases.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a text operation anchored at (x, y) in inches on the current page. Like the other helpers
// it fills only the fields its kind needs and leaves the rest of ReportOp at its defaults; Arial
// at 10 points unless a font and size are given.
ReportOp text(double x, double y, const QString& value, const QString& font = QStringLiteral("Arial"),
              double size = 10) {
    ReportOp op;
    op.kind = ReportOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = value;
    op.fontName = font;
    op.fontSize = size;
    return op;
}

// One helper serves every two-corner kind (Rect, Line, FillRect): (x1, y1) to (x2, y2) in inches
// with a pen width that defaults to 2; the sample job passes 0 for its horizontal line.
ReportOp shape(ReportOp::Kind kind, double x1, double y1, double x2, double y2, double width = 2) {
    ReportOp op;
    op.kind = kind;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.penWidth = width;
    return op;
}

// A 40 x 20 white picture with a dark blue block from (5, 5) to (35, 15), so a reader can tell it
// was placed and not left blank.
QImage logo() {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(5, 5, 30, 10, Qt::darkBlue);
    return image;
}

ReportOp bitmap(double x, double y, const QImage& image) {
    ReportOp op;
    op.kind = ReportOp::Kind::Bitmap;
    op.x1 = x;
    op.y1 = y;
    op.image = image;
    return op;
}

// Accents, Ñ, quotes, ampersand, angle brackets, braces, a backslash, a percent sign and the euro
// sign: each character that HTML or RTF must escape or encode appears in at least one of these
// texts.
const QString firstName = QStringLiteral("José Pérez Ñúñez");
const QString quoted = QStringLiteral("Exámenes \"Sangre\" & <Orina> 'ok'");
const QString braces = QStringLiteral("Llave {uno} \\ barra 10% €");
const QString secondPage = QStringLiteral("Segunda página: Ángela Muñoz");

// Two labels' worth of a job on a 4 x 3 inch page.
ReportDocument sampleJob() {
    // Page 1 holds a border box, a line across, a thin bar, the logo and three texts in three
    // sizes; page 2 holds one diagonal line and one text. The office and file tests check those
    // positions.
    ReportDocument document;
    document.setPageSize(QSizeF(4, 3));
    document.setTitle(QStringLiteral("MUESTRA 79 & \"ñ\""));
    // Operations go on the most recently added page, so a page must exist before the first add.
    document.addPage();
    document.add(shape(ReportOp::Kind::Rect, 0.2, 0.2, 3.8, 2.8));
    document.add(shape(ReportOp::Kind::Line, 0.2, 1.5, 3.8, 1.5, 0));
    document.add(shape(ReportOp::Kind::FillRect, 3.0, 2.0, 3.05, 2.5));
    document.add(bitmap(2.5, 0.3, logo()));
    document.add(text(0.5, 0.6, firstName, QStringLiteral("Arial"), 12));
    document.add(text(0.5, 1.1, quoted));
    document.add(text(0.5, 2.2, braces, QStringLiteral("Courier New"), 9));
    // Everything added from here on belongs to page 2.
    document.addPage();
    document.add(shape(ReportOp::Kind::Line, 3.5, 0.5, 0.5, 2.5));
    document.add(text(1.0, 1.0, secondPage));
    return document;
}

// An office suite converts the file; its own profile keeps parallel runs apart.
QString convertWithOffice(const QString& file, const QString& target, const QString& inputFilter,
                          const QString& outDir) {
    // A fresh UUID per call gives each conversion its own profile folder inside the test's
    // temporary directory.
    const QString profile =
        QDir(outDir).filePath(QStringLiteral("perfil_%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    // The suite takes its profile location as a file URL, not as a plain path.
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless")};
    if (!inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=%1").arg(inputFilter);
    arguments << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir") << outDir << file;
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    // A conversion still running after 180 s gives an empty path. The exit code is not checked, so
    // callers must check that the output exists or is non-empty.
    if (!office.waitForFinished(180000))
        return {};
    // Only the part before the colon names the output extension: "txt:Text" gives rotulo.txt and
    // "pdf" gives rotulo.pdf, written to outDir under the input's base name.
    const QString extension = target.section(QLatin1Char(':'), 0, 0);
    return QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
}

// Returns an empty string when the file cannot be opened, so an empty path from convertWithOffice
// and a failed conversion both read as empty.
QString readUtf8(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

class OfficeReader : public ::testing::Test {
protected:
    // Office tests skip instead of failing on machines without soffice on the PATH; the temporary
    // directory must be usable before any output is written.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            GTEST_SKIP() << "soffice no está instalado";
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(OfficeReader, HtmlPagesAreReadBackWithEveryText) {
    const QString file = dir.filePath(QStringLiteral("rotulo.html"));
    // The checks below read the raw HTML first, then what the office suite makes of it.
    HtmlRenderer().write(sampleJob(), file);

    const QString html = readUtf8(file);
    EXPECT_TRUE(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("Exámenes &quot;Sangre&quot; &amp; &lt;Orina&gt; &#39;ok&#39;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>MUESTRA 79 &amp; &quot;ñ&quot;</title>")));
    // One fixed-size box per page, sized in inches from the 4 x 3 page: two pages give two boxes.
    EXPECT_EQ(html.count(QLatin1String("class=\"pagina\" style=\"width:4in;height:3in\"")), 2);
    EXPECT_EQ(html.count(QLatin1String("src=\"data:image/png;base64,")), 1);
    // The 40 x 20 picture at its own 3780 dots per metre, placed at its own corner.
    EXPECT_TRUE(html.contains(QLatin1String("left:2.5in;top:0.3in;width:0.4166in;height:0.2083in")));
    // Drawings are in points, 72 to the inch. The border from (0.2, 0.2) to (3.8, 2.8) becomes x =
    // y = 14.4 and 3.6 x 2.6 inches, which is 259.2 x 187.2.
    EXPECT_TRUE(html.contains(
        QLatin1String("<rect x=\"14.4\" y=\"14.4\" width=\"259.2\" height=\"187.2\" fill=\"none\"")));
    // The bar from (3.0, 2.0) to (3.05, 2.5) gives 216, 144, width 0.05 x 72 = 3.6, height 0.5 x
    // 72 = 36, filled black.
    EXPECT_TRUE(html.contains(
        QLatin1String("<rect x=\"216\" y=\"144\" width=\"3.6\" height=\"36\" fill=\"#000\"/>")));
    // Page 2's line keeps its direction: it starts at (3.5, 0.5), which is (252, 36), and ends at
    // (0.5, 2.5), which is (36, 180).
    EXPECT_TRUE(html.contains(QLatin1String("<line x1=\"252\" y1=\"36\" x2=\"36\" y2=\"180\"")));

    // The suite's HTML import filter must be named so the file is read as a document and then
    // saved as plain text.
    const QString txt =
        convertWithOffice(file, QStringLiteral("txt:Text"), QStringLiteral("HTML (StarWriter)"), dir.path());
    const QString read = readUtf8(txt);
    ASSERT_FALSE(read.isEmpty()) << "la suite ofimática no leyó el archivo";
    for (const QString& expected : {firstName, quoted, braces, secondPage})
        EXPECT_TRUE(read.contains(expected)) << expected.toStdString() << "\nleído:\n" << read.toStdString();
    // The last text of page 1 must come before the text of page 2, so the pages are read in order.
    EXPECT_LT(read.indexOf(braces), read.indexOf(secondPage));
}

TEST_F(OfficeReader, RtfKeepsTextsPagesAndPositions) {
    const QString file = dir.filePath(QStringLiteral("rotulo.rtf"));
    RtfRenderer().write(sampleJob(), file);

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray rtf = raw.readAll();
    // ASSERT stops at the first byte of 128 or above; every non-ASCII character must reach the
    // file as an RTF escape.
    for (const char c : rtf)
        ASSERT_LT(uchar(c), 0x80) << "RTF must be 7-bit";
    // Paper size is in twips, 1440 to the inch: 4 in gives 5760 and 3 in gives 4320, with all
    // margins zero so positions measure from the paper edge.
    EXPECT_TRUE(rtf.contains("\\paperw5760\\paperh4320\\margl0\\margr0\\margt0\\margb0"));
    EXPECT_TRUE(rtf.contains("Llave \\{uno\\} \\\\ barra 10% \\u8364?"));
    // Both lines, one on each page, are line shapes; the border and the bar are the two rectangle
    // shapes, and only the bar is filled.
    EXPECT_EQ(rtf.count("{\\sp{\\sn shapeType}{\\sv 20}}"), 2);
    EXPECT_EQ(rtf.count("{\\sp{\\sn shapeType}{\\sv 1}}"), 2);
    EXPECT_EQ(rtf.count("{\\sp{\\sn fFilled}{\\sv 1}}"), 1);
    EXPECT_EQ(rtf.count("\\pngblip"), 1);
    // Two pages need exactly one page break between them.
    EXPECT_EQ(rtf.count("\\page"), 1);

    // Laid out by the office suite: two pages of 4 x 3 inches, each text on its own page
    // with its baseline where the job put it.
    const QString pdf = convertWithOffice(file, QStringLiteral("pdf"), {}, dir.path());
    // convertWithOffice returns a path even when nothing was written, so the file's existence is
    // what proves the conversion.
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "la suite ofimática no leyó el archivo";
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << infoText.toStdString();
    // 4 x 3 inches is 288 x 216 points.
    EXPECT_TRUE(infoText.contains(QLatin1String("288 x 216 pts"))) << infoText.toStdString();

    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(boxes.waitForFinished(60000));
    const QString bbox = QString::fromUtf8(boxes.readAllStandardOutput());
    // Splitting on "<page " leaves the header in front, so two pages give three parts, and pages
    // are indexed from 1.
    const QStringList pages = bbox.split(QStringLiteral("<page "));
    ASSERT_EQ(pages.size(), 3) << bbox.toStdString();
    const auto wordsOf = [&](int page) {
        QStringList words;
        const QRegularExpression word(QStringLiteral(">([^<]+)</word>"));
        for (const QRegularExpressionMatch& m : word.globalMatch(pages.at(page)))
            words << m.captured(1);
        // The bounding-box output is XML-escaped, so the entities are turned back (&amp; last)
        // before comparing with the job's texts.
        return words.join(QLatin1Char(' '))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    };
    // All three texts of page 1 appear in placement order and are split only at spaces; none
    // spills onto page 2.
    EXPECT_EQ(wordsOf(1), firstName + QLatin1Char(' ') + quoted + QLatin1Char(' ') + braces);
    EXPECT_EQ(wordsOf(2), secondPage);

    // The first word of each text: page, left edge and baseline in points. The reader gives
    // the word's box; the font's ascent puts the baseline about 0.9 em below its top.
    struct Where {
        QString word;
        int page;
        double x, baseline, size;
    };
    // Expected values are the job's inches times 72: x 0.5 is 36, baselines 0.6, 1.1 and 2.2 give
    // 43.2, 79.2 and 158.4, and the page 2 text at (1.0, 1.0) gives 72, 72.
    for (const Where& w :
         {Where{QStringLiteral("José"), 1, 36, 43.2, 12}, Where{QStringLiteral("Exámenes"), 1, 36, 79.2, 10},
          Where{QStringLiteral("Llave"), 1, 36, 158.4, 9}, Where{QStringLiteral("Segunda"), 2, 72, 72, 10}}) {
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                           "yMax=\"[0-9.]+\">%1</word>")
                .arg(QRegularExpression::escape(w.word)));
        const QRegularExpressionMatch m = word.match(pages.at(w.page));
        ASSERT_TRUE(m.hasMatch()) << w.word.toStdString() << " en la página " << w.page;
        EXPECT_NEAR(m.captured(1).toDouble(), w.x, 1.5) << w.word.toStdString();
        // yMin is the top of the word's box; adding 0.9 em turns it into the baseline. For José at
        // 12 points that is yMin + 10.8 ≈ 43.2, within 1.5 points.
        EXPECT_NEAR(m.captured(2).toDouble() + 0.9 * w.size, w.baseline, 1.5) << w.word.toStdString();
    }

    // The drawings, at 72 dots per inch: ink where the box, the bar and the falling line
    // of page 2 are, none in between.
    QProcess raster;
    // At 72 dots per inch one pixel is one point, so inches times 72 give pixel coordinates; the
    // output files are named pagina-1.pgm and pagina-2.pgm.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), pdf,
                  dir.filePath(QStringLiteral("pagina"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QImage page1(dir.filePath(QStringLiteral("pagina-1.pgm")));
    const QImage page2(dir.filePath(QStringLiteral("pagina-2.pgm")));
    // 288 x 216 pixels confirms both pages were rasterised at the page size and nothing was
    // rescaled.
    ASSERT_EQ(page1.size(), QSize(288, 216));
    ASSERT_EQ(page2.size(), QSize(288, 216));
    // Takes the darkest of the 3 x 3 pixels around the point so that a one-pixel offset in the
    // drawing still counts. A grey below 128 counts as ink.
    const auto ink = [](const QImage& page, double xInches, double yInches) {
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest = qMin(darkest, qGray(page.pixel(int(xInches * 72) + dx, int(yInches * 72) + dy)));
        return darkest < 128;
    };
    EXPECT_TRUE(ink(page1, 0.2, 2.0));   // box, left side
    EXPECT_TRUE(ink(page1, 3.8, 1.0));   // box, right side
    EXPECT_TRUE(ink(page1, 2.0, 2.8));   // box, bottom
    EXPECT_TRUE(ink(page1, 2.0, 1.5));   // the line across
    // The bar is only 0.05 in wide, from x 3.0 to 3.05, so the probe sits on its centre.
    EXPECT_TRUE(ink(page1, 3.02, 2.25)); // the bar
    // Between the line at y 1.5 and the bottom edge at 2.8 there is nothing drawn at x 2.0.
    EXPECT_FALSE(ink(page1, 2.0, 1.8));
    EXPECT_TRUE(ink(page2, 2.0, 1.5)); // from (3.5, 0.5) down to (0.5, 2.5)
    // The line falls 2 inches over 3 inches of width. At x 3.0 it is at 0.5 + 0.5 x 2/3 = 5/6
    // inch; at x 1.0 it is at 2.17, so the next check must find blank paper.
    EXPECT_TRUE(ink(page2, 3.0, 5.0 / 6.0));
    EXPECT_FALSE(ink(page2, 1.0, 5.0 / 6.0));
}

// Columns are x × 10 and lines y × 6, rounded to the nearest cell. Later texts overwrite earlier
// ones cell by cell. Each line ends in a newline, pages are separated by a form feed, and blank
// lines after a page's last text are dropped.
TEST(TextFile, TextsLandOnTheGridOfTenColumnsAndSixLinesPerInch) {
    ReportDocument document;
    document.setPageSize(QSizeF(4, 2));
    document.addPage();
    document.add(shape(ReportOp::Kind::Rect, 0, 0, 4, 2));    // drawings are left out
    document.add(text(0.3, 0.5, QStringLiteral("Hola")));     // column 3, line 3
    document.add(text(1.0, 0.5, QStringLiteral("Mundo   "))); // trailing blanks trimmed
    document.add(text(0.44, 0.58, QStringLiteral("XY")));     // rounds to column 4, line 3: over "ol"
    document.add(text(0.0, 0.0, QStringLiteral("Ñandú")));    // one column per character
    document.add(text(2.26, 1.25, QStringLiteral("fin")));    // 22.6 -> 23, 7.5 -> 8
    // Negative positions clamp to the first cell, and because this text is added last its "<"
    // overwrites the Ñ.
    document.add(text(-0.5, -0.2, QStringLiteral("<")));      // off the corner: pulled to 0,0
    document.addPage();
    document.addPage();
    document.add(text(0.1, 1 / 6.0, QStringLiteral("tercera\tpágina")));
    document.add(bitmap(0, 0, logo()));

    const QString expected = QStringLiteral("<andú\n"
                                            "\n"
                                            "\n"
                                            "   HXYa   Mundo\n"
                                            "\n"
                                            "\n"
                                            "\n"
                                            "\n"
                                            "                       fin\n"
                                            "\f"
                                            "\f"
                                            "\n"
                                            " tercera página\n");
    EXPECT_EQ(TextRenderer::text(document), expected);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rotulo.txt"));
    // The file must hold exactly the same characters as the string, stored as UTF-8.
    TextRenderer().write(document, file);
    EXPECT_EQ(readUtf8(file), expected);
}

// Every kind of operation and picture the engine records, with values that would not
// survive a lossy format.
ReportDocument everything() {
    ReportDocument document = sampleJob();
    // A width with ten decimals, a 1/3 coordinate and a quarter-point pen would each show any loss
    // of precision after saving.
    document.setPageSize(QSizeF(4.0123456789, 2.5));
    ReportOp dashed = shape(ReportOp::Kind::Line, 0.1, 0.2, 1.0 / 3.0, 0.7, 0.25);
    dashed.penStyle = Qt::DashDotLine;
    document.add(dashed);
    // An indexed picture whose pixels cycle through the three table entries, so the colour table
    // itself must be stored, not just the pixels.
    QImage indexed(9, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(1, 2, 3)});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    // A monochrome picture with one set pixel in its last corner.
    QImage mono(13, 3, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(12, 2, 1);
    QImage rgb = logo().convertToFormat(QImage::Format_RGB32);
    // Unequal horizontal and vertical resolution plus an sRGB colour space are metadata that must
    // also come back.
    rgb.setDotsPerMeterX(11811);
    rgb.setDotsPerMeterY(5906);
    rgb.setColorSpace(QColorSpace::SRgb);
    // All three pictures get the same unequal scale, which must survive saving too.
    for (const QImage& image : {indexed, mono, rgb}) {
        ReportOp op = bitmap(0.5, 0.5, image);
        op.scaleX = 1.5;
        op.scaleY = 0.75;
        document.add(op);
    }
    // A null picture is also recorded and must be written and read back like any other.
    document.add(bitmap(0, 0, QImage()));
    // The job now has three pages, the last with no operations.
    document.addPage(); // an empty last page
    return document;
}

TEST(SnapshotFile, ReadsBackTheSameJob) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rotulo.ndr"));
    const ReportDocument original = everything();
    // Writing and reading back must give an equal job through operator==; the two explicit checks
    // below also cover the image fields.
    SnapshotFile::write(original, file);
    const ReportDocument read = SnapshotFile::read(file);
    EXPECT_TRUE(read == original);
    ASSERT_EQ(read.pageCount(), 3);
    // Page 1 holds the line and the text, then the dashed line at index 2, the indexed picture at
    // 3, the mono at 4 and the RGB at 5.
    EXPECT_EQ(read.page(1).at(3).image.colorTable(), original.page(1).at(3).image.colorTable());
    EXPECT_EQ(read.page(1).at(5).image.dotsPerMeterX(), 11811);

    // A job with no pages at all must also read back equal.
    ReportDocument empty;
    SnapshotFile::write(empty, file);
    EXPECT_TRUE(SnapshotFile::read(file) == empty);
}

TEST(SnapshotFile, RefusesFilesItCannotTrust) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("bueno.ndr"));
    SnapshotFile::write(everything(), good);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();

    // Only that one byte differs from a good file, so this case must be refused as newer and not
    // as damaged.
    QByteArray newer = bytes;
    newer[5] = char(newer[5] + 1); // the version number follows the four bytes of the mark
    QByteArray trailing = bytes;
    trailing.append("x");

    struct Case {
        const char* name;
        QByteArray content;
        QString message;
    };
    // Each case must throw PrintError with its own reason. A file that does not start like a saved
    // report, including an empty one, is "not a report"; a newer version gets its own message;
    // short or overlong content is "damaged".
    const QList<Case> cases{
        {"texto", "Esto no es un reporte\n", QStringLiteral("no es un reporte guardado por el programa")},
        {"vacío", QByteArray(), QStringLiteral("no es un reporte guardado por el programa")},
        {"pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", QStringLiteral("no es un reporte guardado por el programa")},
        {"más nuevo", newer, QStringLiteral("fue guardado por una versión más nueva del programa")},
        {"cortado", bytes.left(bytes.size() / 2), QStringLiteral("está dañado o incompleto")},
        {"sin la última página", bytes.chopped(4), QStringLiteral("está dañado o incompleto")},
        {"con basura al final", trailing, QStringLiteral("está dañado o incompleto")},
    };
    for (const Case& c : cases) {
        // Each case gets its own file, and the message must name that file's path.
        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".ndr"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        // Reaching the line after read means the file was accepted, which counts as a failure.
        try {
            SnapshotFile::read(file);
            ADD_FAILURE() << c.name << ": leído sin error";
        } catch (const PrintError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(file)) << c.name;
        }
    }

    // A missing file also surfaces as PrintError rather than as an empty job.
    EXPECT_THROW(SnapshotFile::read(dir.filePath(QStringLiteral("no-existe.ndr"))), PrintError);
}

TEST(SnapshotFile, RefusesValuesNoOutputCanDraw) {
    // what a few changed bytes can turn a number into: every output would choke on it
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("raro.ndr"));
    // A plain text operation; each case changes one value and leaves the rest valid.
    ReportOp text;
    text.kind = ReportOp::Kind::Text;
    text.text = QStringLiteral("x");
    text.fontSize = 10;
    struct Case {
        const char* name;
        std::function<void(ReportDocument&, ReportOp&)> change;
    };
    // NaN, infinity, far-off positions, huge font or scale, negative pen, and page sizes that are
    // huge or zero. Write must accept each one, since it is called outside the try; only read must
    // reject it as damaged.
    const QList<Case> cases{
        {"posición NaN", [](ReportDocument&, ReportOp& op) { op.x1 = std::nan(""); }},
        {"posición infinita", [](ReportDocument&, ReportOp& op) { op.y2 = HUGE_VAL; }},
        {"posición lejana", [](ReportDocument&, ReportOp& op) { op.x1 = 1e9; }},
        {"letra enorme", [](ReportDocument&, ReportOp& op) { op.fontSize = 1e9; }},
        {"pluma negativa", [](ReportDocument&, ReportOp& op) { op.penWidth = -1; }},
        {"escala enorme", [](ReportDocument&, ReportOp& op) { op.scaleX = 1e12; }},
        {"página enorme", [](ReportDocument& d, ReportOp&) { d.setPageSize(QSizeF(5000, 11)); }},
        {"página vacía", [](ReportDocument& d, ReportOp&) { d.setPageSize(QSizeF(8.5, 0)); }},
    };
    for (const Case& c : cases) {
        ReportDocument document;
        ReportOp op = text;
        // The page size cases change the document, the others change the operation.
        c.change(document, op);
        document.add(op);
        SnapshotFile::write(document, file);
        try {
            SnapshotFile::read(file);
            ADD_FAILURE() << c.name << ": leído sin error";
        } catch (const PrintError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("está dañado o incompleto"))) << c.name;
        }
    }
}

TEST(FileOutputs, AnUnwritableFileIsAPrintError) {
    QTemporaryDir dir;
    // The folders "no/existe" are never created inside the temporary directory, so opening any of
    // these files for writing fails.
    const QString file = dir.filePath(QStringLiteral("no/existe/rotulo"));
    const ReportDocument job = sampleJob();
    // Each of the four writers must report the failure as PrintError, not by returning quietly.
    EXPECT_THROW(HtmlRenderer().write(job, file + QStringLiteral(".html")), PrintError);
    EXPECT_THROW(RtfRenderer().write(job, file + QStringLiteral(".rtf")), PrintError);
    EXPECT_THROW(TextRenderer().write(job, file + QStringLiteral(".txt")), PrintError);
    EXPECT_THROW(SnapshotFile::write(job, file + QStringLiteral(".ndr")), PrintError);
}

} // namespace
