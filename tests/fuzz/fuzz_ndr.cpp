// The saved print job (.ndr) as the preview opens it: read, and every page of a job that reads
// drawn as the preview draws it. A damaged file is refused with a message, never a crash, a
// hang or an allocation of gigabytes.
#include "print/PrintError.h"
#include "print/SnapshotFile.h"
#include "tests/fuzz/FuzzQt.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzQtApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QBuffer file;
    file.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    file.open(QIODevice::ReadOnly);
    ReportDocument document;
    try {
        document = SnapshotFile::read(file, QStringLiteral("fuzz.ndr"));
    } catch (const PrintError& e) {
        if (e.message().isEmpty())
            std::abort();
        return 0;
    }
    for (int p = 0; p < document.pageCount() && p < 4; ++p)
        fuzzDrawPage(document, p, 96);
    return 0;
}
