/*
 * Lists printers through a Source function: the default one queries QPrinterInfo again on every
 * list() call, and names() keeps that list's order.
 */
#include "print/InstalledPrinters.h"

#include <QPrinterInfo>

InstalledPrinters::InstalledPrinters()
    : source_([] {
          QList<InstalledPrinter> list;
          for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
              list.append({info.printerName(), info.location(), info.isDefault()});
          return list;
      }) {}

QStringList InstalledPrinters::names() const {
    QStringList names;
    for (const InstalledPrinter& p : list())
        names.append(p.name);
    return names;
}
