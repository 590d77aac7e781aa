#pragma once

#include <QString>

// What tells one list screen's grid services from another's: the proposed
// export file name, the file-type list of the save dialog, the printed title,
// the caption of the filter switch (none when empty), whether selected cells
// take the skin's colours, and whether copy and select all are allowed. Each
// screen gives its own, e.g. GridSettings{.exportFileName = ..., .printTitle = ...}.
struct GridSettings {
    enum class FileTypes { Spanish, English };

    QString exportFileName{};
    FileTypes fileTypes = FileTypes::Spanish;
    QString printTitle{};
    QString filterSwitch{};
    bool selectedCellColouring = true;
    bool copyAndSelectAll = true;

    // The save dialog's list: description and pattern pairs separated by '|'.
    QString fileTypeList() const;
    static QString spanishFileTypes();
    static QString englishFileTypes();
};
