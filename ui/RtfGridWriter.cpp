/*
 * Writes a grid as one RTF table. The row definition is built once from the column widths and
 * repeated before each row: cell borders, then each cell's right edge. After the document header,
 * an optional bold title row comes first, then each data row, with numeric columns right-aligned
 * and every text escaped.
 */
#include "ui/RtfGridWriter.h"

#include "common/RtfText.h"
#include "ui/GridTable.h"

#include <QIODevice>

void RtfGridWriter::writeTo(const GridTable& table, QIODevice& out) {
    // An empty table writes nothing at all, not even the RTF header and closing brace.
    if (table.isEmpty())
        return;
    const int columns = table.columnCount();
    // Right edges of the cells in twips (15 per pixel at 96 dpi).
    QByteArray row = "\\trowd\\trgaph70\\trleft0";
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        // Each width is first raised to at least 20 pixels. Widths 100 and 10 give edges of 1500
        // and 1500 + 300 = 1800.
        edge += std::max(table.width(c), 20) * 15;
        row += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\"
               "brdrw10"
               "\\cellx" +
               QByteArray::number(edge);
    }
    row += "\r\n";
    out.write("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\r\n\\f0\\fs18\r\n");
    QByteArray line;
    if (table.hasTitles()) {
        line = row;
        for (int c = 0; c < columns; ++c)
            line += "\\pard\\intbl\\b " + rtftext::escaped(table.title(c)) + "\\b0\\cell\r\n";
        line += "\\row\r\n";
        out.write(line);
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        line = row;
        for (int c = 0; c < columns; ++c)
            line += QByteArray(table.isNumeric(c) ? "\\pard\\intbl\\qr " : "\\pard\\intbl ") +
                    rtftext::escaped(table.text(r, c)) + "\\cell\r\n";
        line += "\\row\r\n";
        out.write(line);
    }
    out.write("}\r\n");
}
