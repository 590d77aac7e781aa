// SERVIDORES.cfg as the login dialog reads it: any bytes give a bounded list of bounded lines.
#include "common/ConfigFiles.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QBuffer archivo;
    archivo.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    archivo.open(QIODevice::ReadOnly);
    const QStringList lineas = configfiles::servidores(archivo);
    if (lineas.size() > configfiles::kMaxServidores)
        std::abort();
    for (const QString& l : lineas)
        if (l.size() > configfiles::kLargoServidor || l.contains(QLatin1Char('\n')) ||
            l.contains(QLatin1Char('\r')))
            std::abort();
    return 0;
}
