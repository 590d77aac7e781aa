// impresoras.cfg as the label printer reads it. The input is a logical name (a length byte and
// its bytes) followed by the file.
#include "common/ConfigFiles.h"
#include "tests/fuzz/FuzzInput.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString logica = in.text();
    QBuffer archivo;
    archivo.setData(in.rest());
    archivo.open(QIODevice::ReadOnly | QIODevice::Text);
    const QString nombre = configfiles::impresora(archivo, logica);
    if (nombre.size() > configfiles::kLargoLinea || nombre.contains(QLatin1Char('\n')))
        std::abort();
    return 0;
}
