/*
 * Turns a recorded document into plain text by placing each text operation's characters on a
 * per-page grid of lines and columns, then writing the grid out line by line. put fills the grid,
 * pageText turns one grid into lines with blank lines for the gaps, and text joins the pages with
 * form feeds.
 */
#include "print/TextRenderer.h"

#include "print/OutputFile.h"
#include "print/ReportDocument.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

// One page of characters: line number -> cells (Unicode code points, blank = space).
using Grid = std::map<int, std::vector<char32_t>>;

void put(Grid& grid, const ReportOp& op) {
    // Off the left or top edge is pulled back onto the page rather than lost.
    const int line = qMax(0, int(std::lround(op.y1 * TextRenderer::linesPerInch)));
    int column = qMax(0, int(std::lround(op.x1 * TextRenderer::charsPerInch)));
    std::vector<char32_t>& cells = grid[line];
    for (char32_t c : op.text.toUcs4()) {
        // Control characters become blanks, so they cannot break lines or pages in the file.
        if (c < 0x20 || c == 0x7f)
            c = U' ';
        // A short line is padded with blanks up to the column being written.
        if (cells.size() <= size_t(column))
            cells.resize(size_t(column) + 1, U' ');
        cells[size_t(column)] = c;
        ++column;
    }
}

QString pageText(const ReportDocument::Page& page) {
    Grid grid;
    for (const ReportOp& op : page)
        if (op.kind == ReportOp::Kind::Text)
            put(grid, op);
    QString out;
    int next = 0;
    // The map yields lines in ascending order, so the output runs from top to bottom.
    for (const auto& [line, cells] : grid) {
        QString text = QString::fromUcs4(cells.data(), qsizetype(cells.size()));
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        // A line of blanks only adds nothing and leaves next unchanged, so the gap before the
        // following line still counts it.
        if (text.isEmpty())
            continue;
        out += QString(line - next, QLatin1Char('\n'));
        out += text;
        out += QLatin1Char('\n');
        next = line + 1;
    }
    return out;
}

} // namespace

QString TextRenderer::displayName() const { return QStringLiteral("Plain Text (TXT)"); }

QString TextRenderer::filePatterns() const { return QStringLiteral("*.txt"); }

QString TextRenderer::text(const ReportDocument& document) {
    QStringList pages;
    for (const ReportDocument::Page& page : document.pages())
        pages << pageText(page);
    // An empty page gives an empty string, so it shows as two form feeds in a row.
    return pages.join(QLatin1Char('\f'));
}

void TextRenderer::writeFile(const ReportDocument& document, const QString& fileName,
                             const ReportSettings&) const {
    outputfile::write(fileName, text(document).toUtf8());
}
