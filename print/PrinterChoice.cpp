/*
 * Holds one trimmed printer name in a function-local static shared by every caller.
 */
#include "print/PrinterChoice.h"

namespace {
QString& chosen() {
    static QString name;
    return name;
}
} // namespace

QString PrinterChoice::current() { return chosen(); }

void PrinterChoice::set(const QString& printerName) { chosen() = printerName.trimmed(); }
