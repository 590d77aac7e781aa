/*
 * QSaveFile writes to a temporary file, and only commit() replaces fileName. A failed open, a
 * short write or a failed commit throws PrintError naming the native path.
 */
#include "print/OutputFile.h"

#include "print/PrintError.h"

#include <QDir>
#include <QSaveFile>

void outputfile::write(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PrintError(QStringLiteral("No se pudo escribir el archivo \"%1\": %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
