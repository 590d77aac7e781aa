/*
 * Lays out and draws a paged printout of a grid's rows, one page at a time. The constructor takes
 * a table of every row from the grid and picks the fonts. paginate() must run before renderPage():
 * it records the device, the pixels per millimetre and the page size, then measures the bands, the
 * column widths and the row heights, and splits the rows into Page ranges. renderPage() draws the
 * page header, the title (first page only), the title band and column titles, the page's rows, and
 * the footer on the page that holds it. print() does both on a paged device.
 */
#include "ui/GridPrintDocument.h"

#include "ui/DataGrid.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <numeric>

namespace {
// Distances of the layout, in millimetres.
constexpr double kPadX = 1.0, kPadY = 0.5, kAfterHeader = 3.0, kLineGap = 0.7, kBeforeFooter = 2.0;

// Measuring and drawing use the same option, so the heights measured here match the wrapped text
// drawn later. Words move to a new line first, and a word wider than the line is broken anywhere.
QTextOption wrapping(Qt::Alignment alignment) {
    QTextOption o(alignment | Qt::AlignTop);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The sans-serif style hint lets font matching pick another sans-serif family where Arial is not
// installed.
QFont arial(double points, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace

GridPrintDocument::GridPrintDocument(const DataGrid& grid, QString title, QDate today)
    : grid_(grid), table_(grid.allRowsTable(true)), title_(std::move(title)), today_(today) {
    // pointSizeF() is -1 for a font sized in pixels, so such a grid prints its band and cells at 9
    // pt.
    const double gridPoints = grid.font().pointSizeF() > 0 ? grid.font().pointSizeF() : 9;
    headerFont_ = arial(9);
    titleFont_ = arial(14, true);
    bandFont_ = arial(gridPoints);
    columnFont_ = arial(gridPoints, true);
    cellFont_ = arial(gridPoints);
    printedFont_ = arial(10, true);
    dateFont_ = arial(8);
}

QString GridPrintDocument::todayText() const { return today_.toString(QStringLiteral("MM/dd/yyyy")); }

// Returns one line height for empty text, or for a single line that fits the width. Otherwise it
// lays out each '\n'-separated paragraph at the width and adds up the heights of the lines. A
// width below 1 is raised to 1, and the result is never less than one line. Example: "a\nb" in a
// wide column gives two line heights. Needs device_, so it is only valid after paginate() has set
// it.
double GridPrintDocument::textHeight(const QFont& font, const QString& text, double width) const {
    const QFontMetricsF fm(font, device_);
    if (text.isEmpty() || (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= width))
        return fm.height();
    // Lines break between words, and inside a word longer than the column.
    double height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // QTextLayout takes a non-const paint device, hence the cast. Measuring against the
        // printer keeps the metrics in device pixels.
        QTextLayout layout(paragraph, font, const_cast<QPaintDevice*>(device_));
        layout.setTextOption(wrapping(Qt::AlignLeft));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1.0));
            height += line.height();
        }
        layout.endLayout();
    }
    return std::max(height, fm.height());
}

// The steps depend on each other: measureRows() needs columnWidths_ from measureColumns(), and
// breakPages() needs every height. mm_ comes from the vertical logical DPI and is used for both
// axes. Example: 1200 dpi gives 1200 / 25.4 ≈ 47.2 pixels per millimetre.
void GridPrintDocument::paginate(const QPaintDevice& device) {
    device_ = &device;
    mm_ = device.logicalDpiY() / 25.4;
    width_ = device.width();
    height_ = device.height();
    measureBands();
    measureColumns();
    measureRows();
    breakPages();
}

// The heights of the page header, the title, the title band and the footer.
void GridPrintDocument::measureBands() {
    const double padY = kPadY * mm_;
    // One line of header text, then the two rule gaps and the space before the body: (0.7 × 2 + 3)
    // mm = 4.4 mm.
    headerHeight_ = QFontMetricsF(headerFont_, device_).height() + (kLineGap * 2 + kAfterHeader) * mm_;
    // The wrapped title plus one empty line in the title font.
    titleHeight_ = textHeight(titleFont_, title_, width_) + QFontMetricsF(titleFont_, device_).height();
    bandHeight_ = QFontMetricsF(bandFont_, device_).height() + 2 * padY;
    // The label and the date share one baseline, so the taller of the two fonts sets the height.
    footerHeight_ = kBeforeFooter * mm_ + std::max(QFontMetricsF(printedFont_, device_).height(),
                                                   QFontMetricsF(dateFont_, device_).height());
}

// Each column counts at least 1 screen pixel, so a column of width 0 still gets a thin strip.
// Example: screen widths 100 and 300 on a page 4000 pixels wide give 1000 and 3000.
void GridPrintDocument::measureColumns() {
    const double padX = kPadX * mm_, padY = kPadY * mm_;
    // The columns share the page width in the proportions they have on screen.
    const int columns = table_.columnCount();
    columnWidths_.assign(size_t(columns), 0);
    double screen = 0;
    for (int c = 0; c < columns; ++c)
        screen += std::max(table_.width(c), 1);
    for (int c = 0; c < columns; ++c)
        columnWidths_[size_t(c)] = screen > 0 ? std::max(table_.width(c), 1) * width_ / screen : 0;

    // The tallest wrapped column title, never less than one line, plus padding above and below.
    columnHeight_ = QFontMetricsF(columnFont_, device_).height();
    for (int c = 0; c < columns; ++c)
        columnHeight_ = std::max(
            columnHeight_, textHeight(columnFont_, table_.title(c), columnWidths_[size_t(c)] - 2 * padX));
    columnHeight_ += 2 * padY;
}

// Each row is as high as its tallest wrapped cell.
void GridPrintDocument::measureRows() {
    const double padX = kPadX * mm_, padY = kPadY * mm_;
    const int columns = table_.columnCount();
    // A row is never lower than one cell line, even when all its columns are check boxes.
    const double line = QFontMetricsF(cellFont_, device_).height();
    rowHeights_.assign(size_t(table_.rowCount()), 0);
    for (int r = 0; r < table_.rowCount(); ++r) {
        double h = line;
        for (int c = 0; c < columns; ++c)
            if (!table_.isCheckBox(c))
                h = std::max(h,
                             textHeight(cellFont_, table_.text(r, c), columnWidths_[size_t(c)] - 2 * padX));
        rowHeights_[size_t(r)] = h + 2 * padY;
    }
}

// Fills the pages with whole rows; the footer gets a page of its own when it does not fit.
void GridPrintDocument::breakPages() {
    pages_.clear();
    Page page;
    page.title = true;
    // The first page's body starts below the header, the title, the band and the column titles.
    // Later pages have no title.
    double y = headerHeight_ + titleHeight_ + bandHeight_ + columnHeight_;
    for (int r = 0; r < table_.rowCount(); ++r) {
        const double h = rowHeights_[size_t(r)];
        // The check r > page.firstRow keeps at least one row on each page, so a row taller than
        // the page still gets placed. drawRows() then clips it at the page bottom.
        if (y + h > height_ && r > page.firstRow) { // the row goes to the next page
            page.endRow = r;
            pages_.push_back(page);
            page = Page();
            page.firstRow = r;
            y = headerHeight_ + bandHeight_ + columnHeight_;
        }
        y += h;
    }
    page.endRow = table_.rowCount();
    // The footer needs its own gap and height below the last row. When these overflow, the rows'
    // page is closed and an extra page with an empty row range carries the footer. With no rows at
    // all, the first page holds only the title, the band and the footer.
    if (y + footerHeight_ > height_) {
        pages_.push_back(page);
        page = Page();
        page.firstRow = page.endRow = table_.rowCount();
        y = headerHeight_ + bandHeight_ + columnHeight_;
    }
    // Only the last page gets footerY; the others keep -1, so renderPage() skips their footer.
    page.footerY = y + kBeforeFooter * mm_;
    pages_.push_back(page);
}

void GridPrintDocument::drawCell(QPainter& p, const QRectF& r, const QString& text, const CellStyle& style,
                                 bool numeric, bool check) const {
    // Every cell gets its background and a 0.1 mm border, whether it shows text or a check box.
    p.fillRect(r, style.background);
    p.setPen(QPen(Qt::black, 0.1 * mm_));
    p.drawRect(r);
    p.setPen(style.text);
    if (check) { // a small box, ticked for 'S'
        // A 2.6 mm box centred in the cell; the tick is a three-point polyline placed at fractions
        // of the box size.
        const double s = 2.6 * mm_;
        const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        p.setPen(QPen(style.text, 0.2 * mm_));
        p.drawRect(box);
        if (text == QLatin1String("S")) {
            const QPointF tick[] = {{box.left() + s * 0.2, box.top() + s * 0.5},
                                    {box.left() + s * 0.42, box.top() + s * 0.75},
                                    {box.left() + s * 0.8, box.top() + s * 0.22}};
            p.drawPolyline(tick, 3);
        }
        return;
    }
    // Text sits inside the same padding that measureRows() took off the width. Numeric columns
    // align right.
    const QRectF inner = r.adjusted(kPadX * mm_, kPadY * mm_, -kPadX * mm_, -kPadY * mm_);
    p.drawText(inner, text, wrapping(numeric ? Qt::AlignRight : Qt::AlignLeft));
}

void GridPrintDocument::renderPage(QPainter& p, int index) const {
    // An index out of range draws nothing.
    if (index < 0 || index >= pageCount())
        return;
    const Page& page = pages_[size_t(index)];
    // save() and restore() return the painter to the caller in the state it came in.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    double y = drawPageHeader(p, index);
    if (page.title) {
        p.setPen(Qt::black);
        p.setFont(titleFont_);
        p.drawText(QRectF(0, y, width_, titleHeight_), title_, wrapping(Qt::AlignHCenter));
        y += titleHeight_; // title and the empty line after it
    }
    y = drawColumnTitles(p, y);
    drawRows(p, page, y);
    // Only the page chosen by breakPages() has a footerY of 0 or more.
    if (page.footerY >= 0)
        drawFooter(p, page.footerY);
    p.restore();
}

// Page header and its double line; returns where the page body starts.
double GridPrintDocument::drawPageHeader(QPainter& p, int index) const {
    p.setFont(headerFont_);
    p.setPen(Qt::black);
    const double headerText = QFontMetricsF(headerFont_, device_).height();
    // Page numbers count from 1 on paper while index counts from 0.
    p.drawText(QRectF(0, 0, width_, headerText), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Page. %1").arg(index + 1));
    p.setPen(QPen(Qt::black, 0.25 * mm_));
    // The first rule sits 0.5 mm under the text and the second 0.7 mm below it; both fall inside
    // headerHeight_.
    const double l1 = headerText + 0.5 * mm_;
    p.drawLine(QPointF(0, l1), QPointF(width_, l1));
    p.drawLine(QPointF(0, l1 + kLineGap * mm_), QPointF(width_, l1 + kLineGap * mm_));
    // Returns the measured header height rather than the bottom of the rules, so the body starts
    // where breakPages() counted on.
    return headerHeight_;
}

// Title band and column titles, from `y`; returns where the rows start.
double GridPrintDocument::drawColumnTitles(QPainter& p, double y) const {
    const QColor titleBack(224, 224, 224);
    p.setFont(bandFont_);
    p.fillRect(QRectF(0, y, width_, bandHeight_), titleBack);
    p.setPen(QPen(Qt::black, 0.1 * mm_));
    p.drawRect(QRectF(0, y, width_, bandHeight_));
    // The band shows the fixed word "Title" across the full width, on every page.
    p.drawText(QRectF(0, y, width_, bandHeight_), Qt::AlignCenter, QStringLiteral("Title"));
    y += bandHeight_;
    p.setFont(columnFont_);
    double x = 0;
    for (int c = 0; c < table_.columnCount(); ++c) {
        const QRectF r(x, y, columnWidths_[size_t(c)], columnHeight_);
        // With empty text, drawCell() only paints the grey background and the border; the title is
        // drawn next with centred wrapping.
        drawCell(p, r, QString(), CellStyle{titleBack, Qt::black}, false, false);
        p.setPen(Qt::black);
        p.drawText(r.adjusted(kPadX * mm_, kPadY * mm_, -kPadX * mm_, -kPadY * mm_), table_.title(c),
                   wrapping(Qt::AlignHCenter));
        x += columnWidths_[size_t(c)];
    }
    return y + columnHeight_;
}

// The page's rows, from `y`.
void GridPrintDocument::drawRows(QPainter& p, const Page& page, double y) const {
    p.setFont(cellFont_);
    for (int r = page.firstRow; r < page.endRow; ++r) {
        const double h = rowHeights_[size_t(r)];
        double x = 0;
        p.save();
        // Each row is clipped to its own band and to the page bottom (height_ - y), so a row
        // taller than the page is cut off at the edge.
        p.setClipRect(QRectF(0, y, width_, std::min(h, height_ - y)));
        for (int c = 0; c < table_.columnCount(); ++c) {
            const QRectF cell(x, y, columnWidths_[size_t(c)], h);
            drawCell(p, cell, table_.text(r, c), table_.style(r, c), table_.isNumeric(c),
                     table_.isCheckBox(c));
            x += columnWidths_[size_t(c)];
        }
        p.restore();
        y += h;
    }
}

// After the grid: "Impreso: " and the date.
void GridPrintDocument::drawFooter(QPainter& p, double footerY) const {
    const QFontMetricsF bold(printedFont_, device_), small(dateFont_, device_);
    // Both texts share the baseline set by the larger ascent, so their tops stay at or below
    // footerY.
    const double base = footerY + std::max(bold.ascent(), small.ascent());
    const QString label = QStringLiteral("Impreso: ");
    p.setPen(Qt::black);
    p.setFont(printedFont_);
    p.drawText(QPointF(0, base), label);
    p.setFont(dateFont_);
    // The date starts where the bold label ends, measured in the label's own font.
    p.drawText(QPointF(bold.horizontalAdvance(label), base), todayText());
}

void GridPrintDocument::print(QPagedPaintDevice& device) {
    // Paginates on the device it prints to, so the layout uses that device's DPI and paintable
    // size.
    paginate(device);
    QPainter painter(&device);
    for (int i = 0; i < pageCount(); ++i) {
        // The painter's first page already exists; newPage() is called only before the second and
        // later pages.
        if (i > 0)
            device.newPage();
        renderPage(painter, i);
    }
}
