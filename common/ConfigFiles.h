#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// Readers of the installation's text files. Each reads what it needs from an open device and
// keeps its memory bounded whatever the file holds: a damaged or huge file gives a short list
// or no match, never a read of the whole file into memory.
namespace configfiles {

// SERVIDORES.cfg: one database location per line. A carriage return or a line feed ends a line
// (an empty line gives an empty item) and the byte after a carriage return is dropped (the line
// feed of the pair); a last line without an end is not taken. Locations keep their first
// kLargoServidor characters; the first kMaxServidores lines are read.
QStringList servidores(QIODevice& archivo);
inline constexpr int kLargoServidor = 255;
inline constexpr int kMaxServidores = 1000;

// impresoras.cfg: the printer of a logical printer. Lines are "logical,printer"; the first line
// that holds the logical name followed by a comma anywhere gives everything after that comma up
// to the end of the line, a line giving nothing is passed over. Only the first kLargoLinea bytes
// of a line are looked at. Empty when no line gives a name.
QString impresora(QIODevice& archivo, const QString& logica);
inline constexpr int kLargoLinea = 4096;

} // namespace configfiles
