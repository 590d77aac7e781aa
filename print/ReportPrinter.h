#pragma once

#include "print/ReportSettings.h"

#include <QString>

#include <functional>

class ReportDocument;

// Sends a recorded job to a printer of the system (a CUPS queue): the printer named in the
// settings or the default one, the document's page size with no margins, copies, collate,
// duplex, and the title as the job's name in the print queue.
class ReportPrinter {
public:
    // progress is told the number of each page before it is drawn. Throws PrintError when
    // the printer cannot be used.
    static void print(const ReportDocument& document, const ReportSettings& settings,
                      const std::function<void(int)>& progress = {});
};
