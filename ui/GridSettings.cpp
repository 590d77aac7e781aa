/*
 * Returns the save dialog's file-type list in Spanish or in English, following fileTypes.
 */
#include "ui/GridSettings.h"

// The workbook type writes the xlsx format, so it offers and appends ".xlsx".
QString GridSettings::spanishFileTypes() {
    // Both lists give the same five formats in the same order, so a position in the list names the
    // same format in either language.
    return QStringLiteral("Archivo texto (*.txt)|*.TXT|Valores separados por comas (*.csv)|*.CSV|"
                          "Archivo HTML (*.htm)|*.HTM|Texto con formato (*.rtf)|*.RTF|"
                          "Libro de Microsoft Excel (*.xlsx)|*.XLSX");
}

QString GridSettings::englishFileTypes() {
    return QStringLiteral("Text files (*.txt)|*.TXT|Comma separated values (*.csv)|*.CSV|"
                          "HTML file (*.htm)|*.HTM|Rich Text Format (*.rtf)|*.RTF|"
                          "Microsoft Excel Workbook (*.xlsx)|*.XLSX");
}

QString GridSettings::fileTypeList() const {
    return fileTypes == FileTypes::Spanish ? spanishFileTypes() : englishFileTypes();
}
