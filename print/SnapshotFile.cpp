#include "print/SnapshotFile.h"

#include "print/OutputFile.h"
#include "print/PrintError.h"

#include <QColorSpace>
#include <QDataStream>
#include <QFile>

namespace {

constexpr quint32 magic = 0x544D4E44;  // "TMND"
constexpr quint16 currentVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;
constexpr int largestSide = 32768;

int rowBytes(const QImage& image) { return (image.width() * image.depth() + 7) / 8; }

// The image exactly as it is (format, resolution, colours), so that a job read back is the
// same job; the pixels are compressed.
void writeImage(QDataStream& out, const QImage& image)
{
    out << qint32(image.isNull() ? QImage::Format_Invalid : image.format());
    if (image.isNull())
        return;
    out << qint32(image.width()) << qint32(image.height()) << qint32(image.dotsPerMeterX())
        << qint32(image.dotsPerMeterY()) << image.colorTable()
        << (image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray());
    QByteArray pixels;
    pixels.reserve(qsizetype(rowBytes(image)) * image.height());
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes(image));
    out << qCompress(pixels);
}

bool readImage(QDataStream& in, QImage& image)
{
    qint32 format = 0;
    in >> format;
    if (format == QImage::Format_Invalid) {
        image = QImage();
        return in.status() == QDataStream::Ok;
    }
    qint32 width = 0, height = 0, dpmX = 0, dpmY = 0;
    QList<QRgb> colors;
    QByteArray iccProfile;
    QByteArray packed;
    in >> width >> height >> dpmX >> dpmY >> colors >> iccProfile >> packed;
    if (in.status() != QDataStream::Ok || format < 1 || format >= QImage::NImageFormats || width < 1
        || height < 1 || width > largestSide || height > largestSide)
        return false;
    image = QImage(width, height, QImage::Format(format));
    if (image.isNull())
        return false;
    const QByteArray pixels = qUncompress(packed);
    const int bytes = rowBytes(image);
    if (pixels.size() != qsizetype(bytes) * height)
        return false;
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels.constData() + qsizetype(bytes) * y, size_t(bytes));
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    if (!colors.isEmpty())
        image.setColorTable(colors);
    if (!iccProfile.isEmpty()) {
        const QColorSpace colorSpace = QColorSpace::fromIccProfile(iccProfile);
        if (!colorSpace.isValid())
            return false;
        image.setColorSpace(colorSpace);
    }
    return true;
}

void writeOp(QDataStream& out, const ReportOp& op)
{
    out << qint32(op.kind) << op.x1 << op.y1 << op.x2 << op.y2 << op.penWidth << qint32(op.penStyle) << op.text
        << op.fontName << op.fontSize << op.scaleX << op.scaleY;
    writeImage(out, op.image);
}

bool readOp(QDataStream& in, ReportOp& op)
{
    qint32 kind = 0, penStyle = 0;
    in >> kind >> op.x1 >> op.y1 >> op.x2 >> op.y2 >> op.penWidth >> penStyle >> op.text >> op.fontName
        >> op.fontSize >> op.scaleX >> op.scaleY;
    if (in.status() != QDataStream::Ok || kind < int(ReportOp::Kind::Line) || kind > int(ReportOp::Kind::Bitmap)
        || penStyle < Qt::NoPen || penStyle > Qt::CustomDashLine)
        return false;
    op.kind = ReportOp::Kind(kind);
    op.penStyle = Qt::PenStyle(penStyle);
    return readImage(in, op.image);
}

} // namespace

void SnapshotFile::write(const ReportDocument& document, const QString& fileName)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << magic << currentVersion;
    out.setVersion(streamVersion);
    out << document.pageSize().width() << document.pageSize().height() << document.title()
        << qint32(document.pageCount());
    for (const ReportDocument::Page& page : document.pages()) {
        out << qint32(page.size());
        for (const ReportOp& op : page)
            writeOp(out, op);
    }
    outputfile::write(fileName, bytes);
}

ReportDocument SnapshotFile::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintError(QStringLiteral("No se pudo abrir el archivo \"%1\": %2").arg(fileName, file.errorString()));
    QDataStream in(&file);
    quint32 fileMagic = 0;
    quint16 version = 0;
    in >> fileMagic >> version;
    if (in.status() != QDataStream::Ok || fileMagic != magic)
        throw PrintError(QStringLiteral("El archivo \"%1\" no es un reporte guardado por el programa.").arg(fileName));
    if (version > currentVersion)
        throw PrintError(QStringLiteral("El archivo \"%1\" fue guardado por una versión más nueva del programa; "
                                        "actualice el programa para abrirlo.")
                             .arg(fileName));
    const PrintError damaged(QStringLiteral("El archivo \"%1\" está dañado o incompleto.").arg(fileName));
    in.setVersion(streamVersion);
    double width = 0, height = 0;
    QString title;
    qint32 pageCount = 0;
    in >> width >> height >> title >> pageCount;
    if (in.status() != QDataStream::Ok || pageCount < 0)
        throw damaged;
    ReportDocument document;
    document.setPageSize(QSizeF(width, height));
    document.setTitle(title);
    for (qint32 p = 0; p < pageCount; ++p) {
        document.addPage();
        qint32 opCount = 0;
        in >> opCount;
        if (in.status() != QDataStream::Ok || opCount < 0)
            throw damaged;
        for (qint32 i = 0; i < opCount; ++i) {
            ReportOp op;
            if (!readOp(in, op))
                throw damaged;
            document.add(op);
        }
    }
    if (!in.atEnd())
        throw damaged;
    return document;
}
