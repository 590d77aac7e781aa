/*
 * Exports a grid to an .xlsx workbook through libxlsxwriter. write() first checks that the file
 * can be created and that the table fits on one sheet. It then builds the single sheet "Hoja1" in
 * constant-memory mode with column widths, a bold title row and the cells, and reports failures
 * through setErrorString. writeTo() writes to a temporary file and copies its bytes to the device,
 * and writes nothing when write() fails.
 */
#include "ui/XlsxGridWriter.h"

#include "ui/GridTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {
// Excel keeps at most this many characters in a cell.
constexpr int kCellMax = 32767;

// A longer text is cut to its first kCellMax QChars before it is converted to UTF-8.
QByteArray cellText(const QString& s) { return (s.size() > kCellMax ? s.left(kCellMax) : s).toUtf8(); }

void setColumnWidths(lxw_worksheet* sheet, const GridTable& table) {
    for (int c = 0; c < table.columnCount(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, table.width(c) / 7.0), nullptr);
}

// The titles row, when the table has one, then a row for each of the table's rows:
// numbers in numeric columns, text elsewhere; empty cells are left out.
void writeCells(lxw_worksheet* sheet, const GridTable& table, lxw_format* bold) {
    const int columns = table.columnCount();
    lxw_row_t row = 0;
    if (table.hasTitles()) {
        for (int c = 0; c < columns; ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c), cellText(table.title(c)).constData(), bold);
        // With titles, data starts on sheet row 1.
        ++row;
    }
    // The numeric flag is looked up once per column instead of once per cell.
    std::vector<char> numeric(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        numeric[size_t(c)] = table.isNumeric(c);
    for (int r = 0; r < table.rowCount(); ++r, ++row) {
        for (int c = 0; c < columns; ++c) {
            double number = 0;
            if (numeric[size_t(c)]) {
                // In a numeric column, a value that table.number does not yield leaves the cell
                // empty, and its text is not written.
                if (table.number(r, c, number))
                    worksheet_write_number(sheet, row, lxw_col_t(c), number, nullptr);
                continue;
            }
            const QString text = table.text(r, c);
            if (!text.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), cellText(text).constData(), nullptr);
        }
    }
}
} // namespace

bool XlsxGridWriter::write(const GridTable& table, const QString& fileName) {
    // This clears the error left by an earlier call.
    setErrorString(QString());
    {
        // Create (and empty) the file first, so a file that cannot be created
        // is reported in the file system's words.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            setErrorString(probe.errorString());
            return false;
        }
    }
    // The title row counts against the row limit.
    if (table.rowCount() + (table.hasTitles() ? 1 : 0) > LXW_ROW_MAX || table.columnCount() > LXW_COL_MAX) {
        setErrorString(QStringLiteral("La selección no cabe en una hoja de cálculo."));
        return false;
    }
    const QByteArray path = QFile::encodeName(fileName);
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // Constant-memory mode needs rows written top to bottom, which is the order writeCells
    // follows. The options point into tmp, which outlives workbook_close.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        setErrorString(QStringLiteral("No se pudo crear el libro %1").arg(fileName));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hoja1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    setColumnWidths(sheet, table);
    // An empty table still produces a workbook with column widths and no cells.
    if (!table.isEmpty())
        writeCells(sheet, table, bold);
    // Closing the workbook is what writes the file, so its error is the one reported.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        setErrorString(QString::fromUtf8(lxw_strerror(error)));
        return false;
    }
    return true;
}

void XlsxGridWriter::writeTo(const GridTable& table, QIODevice& out) {
    // The temporary directory and its file are removed when dir goes out of scope, after the bytes
    // have been copied.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("grid.xlsx"));
    if (!write(table, name))
        return;
    QFile file(name);
    // If the file cannot be reopened, nothing is written and no error is set.
    if (file.open(QIODevice::ReadOnly))
        out.write(file.readAll());
}
