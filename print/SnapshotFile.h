#pragma once

#include "print/ReportDocument.h"

#include <QString>

// The engine's own file of a recorded job (".ndr"): every page and operation as recorded,
// images included, so that the preview can show it again exactly. Read and write throw
// PrintError with a Spanish message (unreadable, not such a file, a newer version).
class SnapshotFile {
public:
    static void write(const ReportDocument& document, const QString& fileName);
    static ReportDocument read(const QString& fileName);
};
