/*
 * Saves a recorded ReportDocument to a binary file and reads it back, refusing content that would
 * need too much memory or give the outputs values they cannot draw. The file holds a magic number
 * and a format version, then, at a fixed QDataStream version, the page size, title and page count,
 * and for each page its operation count followed by every operation. writeImage and readImage
 * carry a picture's format, resolution, colour table, colour profile and compressed pixel rows.
 * readOp checks each operation's kind, pen style and numbers through drawable. The reader follows
 * the writer's order exactly and throws PrintError at the first field that fails.
 */
#include "print/SnapshotFile.h"

#include "print/OutputFile.h"
#include "print/PrintError.h"

#include <QColorSpace>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Written and read before the stream version is set; the reader compares it first to tell this
// format from any other file.
constexpr quint32 magic = 0x544D4E44; // "TMND"
// Readers accept files of this version or older and refuse newer ones.
constexpr quint16 currentVersion = 1;
// Fixed so that doubles, strings and lists are encoded the same way whichever Qt version writes or
// reads the file.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;
// Largest width or height, in pixels, that a picture read back may have.
constexpr int largestSide = 32768;

// Bytes of one row without scan-line padding, rounded up to whole bytes: width 10 at depth 1 gives
// (10 + 7) / 8 = 2.
int rowBytes(const QImage& image) { return (image.width() * image.depth() + 7) / 8; }

// The image exactly as it is (format, resolution, colours), so that a job read back is the
// same job; the pixels are compressed.
void writeImage(QDataStream& out, const QImage& image) {
    // A null image is stored as Format_Invalid alone, and readImage gives back a null image for
    // it.
    out << qint32(image.isNull() ? QImage::Format_Invalid : image.format());
    if (image.isNull())
        return;
    out << qint32(image.width()) << qint32(image.height()) << qint32(image.dotsPerMeterX())
        << qint32(image.dotsPerMeterY()) << image.colorTable()
        << (image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray());
    // Only the rowBytes of each scan line are copied, so alignment padding never reaches the file
    // and the reader can check the total against width and height.
    QByteArray pixels;
    pixels.reserve(qsizetype(rowBytes(image)) * image.height());
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes(image));
    out << qCompress(pixels);
}

// Bytes of the pixels of a width × height image of the format, without allocating it.
qint64 pixelBytes(qint32 width, qint32 height, QImage::Format format) {
    // Computed from the format alone so the size can be checked before any QImage exists; it
    // rounds each row as rowBytes does, so it equals what writeImage stored.
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    return (qint64(width) * depth + 7) / 8 * height;
}

bool readImage(QDataStream& in, QImage& image) {
    qint32 format = 0;
    in >> format;
    if (format == QImage::Format_Invalid) {
        image = QImage();
        return in.status() == QDataStream::Ok;
    }
    qint32 width = 0, height = 0, dpmX = 0, dpmY = 0;
    in >> width >> height >> dpmX >> dpmY;
    // Format 0 is Format_Invalid, handled above, so only real formats pass; the side limit also
    // keeps the qint64 product in pixelBytes small.
    if (in.status() != QDataStream::Ok || format < 1 || format >= QImage::NImageFormats || width < 1 ||
        height < 1 || width > largestSide || height > largestSide || dpmX < 0 || dpmY < 0)
        return false;
    const qint64 bytes = pixelBytes(width, height, QImage::Format(format));
    // Example: 32768 × 32768 at 32 bits is 4 GiB, above the 128 MiB of largestImageBytes, so it is
    // refused before any pixels are read.
    if (bytes <= 0 || bytes > SnapshotFile::largestImageBytes)
        return false;
    // The colour table as QDataStream writes a list, read here so that its count is checked
    // before anything is allocated: an image has at most 256 colours.
    quint32 colorCount = 0;
    in >> colorCount;
    if (in.status() != QDataStream::Ok || colorCount > 256)
        return false;
    // Allocated only once the count is known to be at most 256.
    QList<QRgb> colors(colorCount);
    for (QRgb& c : colors)
        in >> c;
    QByteArray iccProfile;
    QByteArray packed;
    in >> iccProfile >> packed;
    if (in.status() != QDataStream::Ok)
        return false;
    // qCompress puts the uncompressed size in front; it must be that of the pixels.
    if (packed.size() < 4 || qFromBigEndian<quint32>(packed.constData()) != quint64(bytes))
        return false;
    // The size prefix has already matched, so uncompressing asks for no more than the checked
    // size; a corrupt stream gives a different size and fails below.
    const QByteArray pixels = qUncompress(packed);
    if (pixels.size() != bytes)
        return false;
    // A new image has padded scan lines, so rows are copied one by one rather than as one block.
    image = QImage(width, height, QImage::Format(format));
    if (image.isNull())
        return false;
    const int rowLength = rowBytes(image);
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels.constData() + qsizetype(rowLength) * y, size_t(rowLength));
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    if (!colors.isEmpty())
        image.setColorTable(colors);
    // An empty profile means the image had no valid colour space; a profile that does not parse
    // rejects the file.
    if (!iccProfile.isEmpty()) {
        const QColorSpace colorSpace = QColorSpace::fromIccProfile(iccProfile);
        if (!colorSpace.isValid())
            return false;
        image.setColorSpace(colorSpace);
    }
    return true;
}

// NaN and infinities fail isfinite, so any non-finite value is refused.
bool within(double v, double limit) { return std::isfinite(v) && std::abs(v) <= limit; }

// Values every output can draw: finite positions near the page, sizes and scales in reason,
// a picture no larger than the farthest position.
bool drawable(const ReportOp& op) {
    constexpr double far = SnapshotFile::farthest;
    if (!within(op.x1, far) || !within(op.y1, far) || !within(op.x2, far) || !within(op.y2, far))
        return false;
    if (!within(op.penWidth, 1000) || op.penWidth < 0 || !within(op.fontSize, SnapshotFile::largestFontSize))
        return false;
    if (!within(op.scaleX, 1000) || !within(op.scaleY, 1000))
        return false;
    // A picture's drawn size comes from bitmapSize, not from the stored positions, so it is
    // checked on its own.
    if (op.kind == ReportOp::Kind::Bitmap && !op.image.isNull()) {
        const QSizeF size = op.bitmapSize();
        if (!within(size.width(), far) || !within(size.height(), far))
            return false;
    }
    return true;
}

void writeOp(QDataStream& out, const ReportOp& op) {
    // This field order is the order readOp reads; changing one without the other makes saved files
    // unreadable.
    out << qint32(op.kind) << op.x1 << op.y1 << op.x2 << op.y2 << op.penWidth << qint32(op.penStyle)
        << op.text << op.fontName << op.fontSize << op.scaleX << op.scaleY;
    writeImage(out, op.image);
}

bool readOp(QDataStream& in, ReportOp& op) {
    qint32 kind = 0, penStyle = 0;
    in >> kind >> op.x1 >> op.y1 >> op.x2 >> op.y2 >> op.penWidth >> penStyle >> op.text >> op.fontName >>
        op.fontSize >> op.scaleX >> op.scaleY;
    // Kind is checked against Line through Bitmap and pen style against Qt's NoPen through
    // CustomDashLine before either is cast to its enum.
    if (in.status() != QDataStream::Ok || kind < int(ReportOp::Kind::Line) ||
        kind > int(ReportOp::Kind::Bitmap) || penStyle < Qt::NoPen || penStyle > Qt::CustomDashLine)
        return false;
    op.kind = ReportOp::Kind(kind);
    op.penStyle = Qt::PenStyle(penStyle);
    // The image is read before drawable runs, so a Bitmap's size can be checked with its picture.
    return readImage(in, op.image) && drawable(op);
}

} // namespace

void SnapshotFile::write(const ReportDocument& document, const QString& fileName) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Magic and version go out before setVersion, matching the reader, which must read them before
    // it knows the layout.
    out << magic << currentVersion;
    out.setVersion(streamVersion);
    out << document.pageSize().width() << document.pageSize().height() << document.title()
        << qint32(document.pageCount());
    for (const ReportDocument::Page& page : document.pages()) {
        // Each page starts with its operation count, which tells the reader where the next page
        // begins.
        out << qint32(page.size());
        for (const ReportOp& op : page)
            writeOp(out, op);
    }
    // The whole file is built in memory and handed to outputfile::write in one call.
    outputfile::write(fileName, bytes);
}

ReportDocument SnapshotFile::read(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintError(
            QStringLiteral("No se pudo abrir el archivo \"%1\": %2").arg(fileName, file.errorString()));
    // The file closes when it leaves scope after reading, whether the read returns or throws.
    return read(file, fileName);
}

ReportDocument SnapshotFile::read(QIODevice& device, const QString& fileName) {
    QDataStream in(&device);
    quint32 fileMagic = 0;
    quint16 version = 0;
    in >> fileMagic >> version;
    if (in.status() != QDataStream::Ok || fileMagic != magic)
        throw PrintError(
            QStringLiteral("El archivo \"%1\" no es un reporte guardado por el programa.").arg(fileName));
    if (version > currentVersion)
        throw PrintError(
            QStringLiteral("El archivo \"%1\" fue guardado por una versión más nueva del programa; "
                           "actualice el programa para abrirlo.")
                .arg(fileName));
    // Built once and thrown by copy at every check that finds the content inconsistent.
    const PrintError damaged(QStringLiteral("El archivo \"%1\" está dañado o incompleto.").arg(fileName));
    in.setVersion(streamVersion);
    double width = 0, height = 0;
    QString title;
    qint32 pageCount = 0;
    in >> width >> height >> title >> pageCount;
    // The ranges are negated so that NaN, which fails every comparison, is refused too.
    if (in.status() != QDataStream::Ok || pageCount < 0 ||
        !(width > 0 && width <= ReportDocument::largestPage) ||
        !(height > 0 && height <= ReportDocument::largestPage))
        throw damaged;
    ReportDocument document;
    document.setPageSize(QSizeF(width, height));
    document.setTitle(title);
    for (qint32 p = 0; p < pageCount; ++p) {
        qint32 opCount = 0;
        in >> opCount;
        if (in.status() != QDataStream::Ok || opCount < 0)
            throw damaged;
        document.addPage();
        for (qint32 i = 0; i < opCount; ++i) {
            ReportOp op;
            if (!readOp(in, op))
                throw damaged;
            document.add(op);
        }
    }
    // Bytes left after the last page mean the counts disagree with the content, so the file counts
    // as damaged.
    if (!in.atEnd())
        throw damaged;
    return document;
}
