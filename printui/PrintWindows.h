#pragma once

#include <QString>

class InstalledPrinters;
class ReportSystem;

// The print engine's windows, above the engine: the preview ("Vista preliminar") and the
// status window ("Estado") of long jobs, and the choice of the program's printer.
namespace printui {

// Gives a run the preview output and the status window that follows it page by page.
void attach(ReportSystem& system);

// "Configurar impresora...": the user picks one of the installed printers through the
// dialog service, and every later print run starts on it. Returns the printer picked, empty
// when cancelled or when no printer is installed (then said in a message).
QString choosePrinter(const InstalledPrinters& printers);

} // namespace printui
