/*
 * Reads the installation's list of servers and printer mapping from an open device, with bounded
 * memory. servidores reads byte by byte and caps both the bytes kept per line and the number of
 * lines. impresora reads in fixed-size chunks and skips the remainder of any overlong line.
 */
#include "common/ConfigFiles.h"

#include <QByteArray>
#include <QIODevice>

namespace configfiles {

QStringList servidores(QIODevice& archivo) {
    // a UTF-8 character takes at most four bytes
    constexpr qsizetype maxBytes = qsizetype(kLargoServidor) * 4;
    QStringList lineas;
    QByteArray linea;
    char c = 0;
    while (lineas.size() < kMaxServidores && archivo.getChar(&c)) {
        if (c == '\r' || c == '\n') {
            lineas << QString::fromUtf8(linea).left(kLargoServidor);
            linea.clear();
            if (c == '\r') {
                char siguiente = 0;
                // The byte after a carriage return is consumed whatever it is, even if it is not a
                // line feed.
                archivo.getChar(&siguiente);
            }
        } else if (linea.size() < maxBytes) {
            linea.append(c);
        }
    }
    return lineas;
}

QString impresora(QIODevice& archivo, const QString& logica) {
    const QString clave = logica + QLatin1Char(',');
    // One extra byte is allocated because readLine stores at most size - 1 bytes and adds a
    // terminating null.
    QByteArray linea(kLargoLinea + 1, Qt::Uninitialized);
    while (!archivo.atEnd()) {
        const qint64 leidos = archivo.readLine(linea.data(), linea.size());
        if (leidos <= 0)
            break;
        QByteArray texto = linea.left(leidos);
        if (texto.endsWith('\n')) {
            texto.chop(1);
        } else {
            // the rest of an overlong line is skipped unread
            char c = 0;
            while (archivo.getChar(&c) && c != '\n') {
            }
        }
        if (texto.endsWith('\r'))
            texto.chop(1);
        const QString texto16 = QString::fromUtf8(texto);
        // The key may appear anywhere in a line. For example, logical name P1 with the line
        // "P1,laser1" gives "laser1", while the line "P1," gives nothing and the search goes on.
        const qsizetype at = texto16.indexOf(clave);
        if (at >= 0) {
            const QString nombre = texto16.mid(at + clave.size());
            if (!nombre.isEmpty())
                return nombre;
        }
    }
    return QString();
}

} // namespace configfiles
