#pragma once

#include <QByteArray>
#include <QString>

// Writes a finished output file in one go: the file appears whole or not at all (an earlier
// file of that name is kept when writing fails). Throws PrintError with a Spanish message.
namespace outputfile {
void write(const QString& fileName, const QByteArray& bytes);
}
