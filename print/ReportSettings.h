#pragma once

#include <QString>

// What one print run was asked to do: filled with the run's defaults, changed by the print
// options dialog, read when the recorded job is output.
struct ReportSettings {
    enum class Destination { Printer, Preview, File };
    enum class FileKind { Snapshot, NativePrinter, Renderer };
    enum class Duplex { None, LongEdge, ShortEdge };

    Destination defaultDestination = Destination::Printer;
    Destination destination = Destination::Printer;
    QString outputFileName;
    FileKind fileKind = FileKind::Snapshot;
    int rendererIndex = -1;         // into ReportSystem::renderers() when fileKind is Renderer
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;

    // What the user may change in the options dialog.
    bool allowPrinter = true;
    bool allowPreview = true;
    bool allowFile = true;
    bool allowCopies = true;
    bool allowCollate = true;
    bool allowDuplex = true;
    bool allowSetup = true;

    QString printerName;            // empty = the system's default printer
};
