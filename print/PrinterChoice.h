#pragma once

#include <QString>

// The printer chosen for this program with "Configurar impresora...": every print run starts
// on it, until the run's own choices or the format's printer change it. Empty = the system's
// default printer. Kept until the program ends.
class PrinterChoice {
public:
    static QString current();
    static void set(const QString& printerName);
};
