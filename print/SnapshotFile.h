#pragma once

#include "print/ReportDocument.h"

#include <QString>

class QIODevice;

// The engine's own file of a recorded job (".ndr"): every page and operation as recorded,
// images included, so that the preview can show it again exactly. Read and write throw
// PrintError with a Spanish message (unreadable, not such a file, a newer version).
class SnapshotFile {
public:
    static void write(const ReportDocument& document, const QString& fileName);
    static ReportDocument read(const QString& fileName);
    // The same from an open device; fileName only names it in the messages. A damaged file
    // never makes the reader ask for more memory than the pictures it holds can need
    // (each at most largestImageBytes) or give values the outputs cannot draw.
    static ReportDocument read(QIODevice& device, const QString& fileName);

    static constexpr qsizetype largestImageBytes = qsizetype(128) << 20;
    static constexpr double farthest = 100000;      // inches from the page corner, any position
    static constexpr double largestFontSize = 5000; // points
};
