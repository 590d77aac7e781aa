#pragma once

#include <QString>

// What one print run was asked to do: filled with the run's defaults, changed by the print
// options dialog, read when the recorded job is output.
struct ReportSettings {
    enum class Destination { Printer, Preview, File };
    enum class Duplex { None, LongEdge, ShortEdge };

    Destination defaultDestination = Destination::Printer;
    Destination destination = Destination::Printer;
    QString outputFileName;
    // The file output, by its short name ("ndr", "prn", "pdf"...), when the destination is a file.
    QString fileFormat = QStringLiteral("ndr");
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

    QString printerName; // empty = the system's default printer

    // The short name of the output the destination stands for: "printer", "preview" or the
    // file format.
    QString outputName() const {
        switch (destination) {
        case Destination::Printer:
            return QStringLiteral("printer");
        case Destination::Preview:
            return QStringLiteral("preview");
        case Destination::File:
            break;
        }
        return fileFormat;
    }
};
