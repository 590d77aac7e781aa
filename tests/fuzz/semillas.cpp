// Writes the binary seeds of the fuzz corpus: label formats in fuzz_rotulo's encoding
// (tests/fuzz/FuzzRotulo.h) and saved print jobs made by the label layout itself.
//   fuzz_semillas CORPUS_DIR      (writes CORPUS_DIR/rotulo/*.bin and CORPUS_DIR/ndr/*.ndr)
#include "print/ReportCanvas.h"
#include "print/SnapshotFile.h"
#include "samples/RotuloMuestra.h"
#include "tests/fuzz/FuzzQt.h"
#include "tests/fuzz/FuzzRotulo.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Builds a seed byte by byte, in the order its fields are written. Each method returns the
// encoder, so a record's fields chain in sequence, and one call out of place shifts every field
// after it.
class Encoder {
public:
    Encoder& u8(int v) {
        // Only the low 8 bits of v are kept. For example, 200 becomes the byte 0xC8 and -1 becomes
        // 0xFF.
        bytes_.append(char(uint8_t(v)));
        return *this;
    }
    Encoder& i32(int32_t v) {
        // The low byte comes first: 0x01020304 is written as 04 03 02 01. Negative values go out
        // as their two's-complement bits, so -1 is four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            u8(int((uint32_t(v) >> (8 * i)) & 0xff));
        return *this;
    }
    Encoder& opt(std::optional<int32_t> v) {
        // A presence byte comes first. nullopt writes only 0, while a value writes 1 followed by
        // four bytes, so an optional costs one or five bytes.
        if (!v)
            return u8(0);
        return u8(1).i32(*v);
    }
    Encoder& text(std::string_view s) {
        // A one-byte length, taken modulo 256 by u8, precedes the raw bytes, with no terminator.
        // For example, "HEMOGRAMA" writes 9 and then its nine characters.
        u8(int(s.size()));
        bytes_.append(s.data(), qsizetype(s.size()));
        return *this;
    }
    // A flag: 0 S, 1 N, 2 empty.
    Encoder& flag(int k) { return u8(k); }
    // A font: 1 Arial, 2 Liberation Sans, 0 empty.
    Encoder& font(int k) { return u8(k); }
    Encoder& name(std::string_view n) {
        // A name found in fuzzDatos is written as its one-byte index. Any other name, such as
        // "DESCONOCIDO" in the extremes seed, is written as byte 200 followed by the name as text.
        for (size_t k = 0; k < std::size(fuzzDatos); ++k)
            if (n == fuzzDatos[k])
                return u8(int(k));
        return u8(200).text(n);
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// One data element of the demo label. imprime is written through flag, so 0 gives S and 1 gives N.
// A size of 0 stands for no size.
struct Dato {
    const char* name;
    int imprime;
    int x, y;
    int longitud;
    int size;
};

// One fixed element. Only tipo 3 is followed by an extra picture byte.
struct Linea {
    int tipo; // 0 T, 1 L, 2 C, 3 G
    int x, y, lx, ly;
    const char* texto;
};

// The demo sample label: header, eleven data elements, six fixed ones.
void demoHeader(Encoder& e, std::optional<int32_t> items, std::optional<int32_t> sep,
                std::optional<int32_t> size) {
    // The title is empty and is followed by items per page, separation, font 1 and size. The last
    // two values, 200 and 100, are always present.
    e.text("").opt(items).opt(sep).font(1).opt(size).opt(200).opt(100);
}

void demoElements(Encoder& e, int picture) {
    const Dato datos[] = {{"NOMBRE", 0, 40, 170, 28, 7},         {"NIT", 0, 190, 380, 20, 7},
                          {"HISTORIA", 0, 1010, 380, 10, 7},     {"BARRAS", 0, 100, 990, 0, 14},
                          {"NOMBRE EXAMEN", 0, 50, 1330, 28, 7}, {"FECHA", 0, 250, 1620, 0, 7},
                          {"HORA REGISTRO", 0, 700, 1620, 0, 7}, {"CODIGO EXAMEN", 0, 1180, 1620, 0, 7},
                          {"TEXTO FIJO", 0, 50, 1880, 40, 6},    {"OBSERVACION", 1, 50, 1880, 40, 6},
                          {"LOGO COMPANIA", 0, 1250, 60, 0, 0}};
    // A count byte, 11 here, comes before the element records.
    e.u8(int(std::size(datos)));
    for (const Dato& d : datos) {
        // Every element writes a constant 1 after y, two N flags and font 1. longitud 0 is still
        // written as a present 0, not as nullopt.
        e.name(d.name).flag(d.imprime).opt(d.x).opt(d.y).opt(1).opt(d.longitud).flag(1).flag(1).font(1);
        // LOGO COMPANIA is the only entry with size 0, so it alone writes the absent marker.
        e.opt(d.size ? std::optional<int32_t>(d.size) : std::nullopt);
    }
    const Linea lineas[] = {{2, 20, 1080, 1440, 880, ""},  {1, 20, 1420, 1440, 0, ""},
                            {0, 40, 380, 0, 0, "CC:"},     {0, 880, 380, 0, 0, "HC:"},
                            {0, 50, 1620, 0, 0, "Fecha:"}, {0, 1060, 1620, 0, 0, "Ex:"},
                            {3, 1100, 100, 0, 0, ""}};
    e.u8(int(std::size(lineas)));
    for (const Linea& l : lineas) {
        e.u8(l.tipo).opt(l.x).opt(l.y).opt(l.lx).opt(l.ly).text(l.texto).font(1).opt(6).flag(1);
        // Only the last line, tipo 3, takes the picture byte. main passes 1, 3 and 2 to it in
        // three of the seeds.
        if (l.tipo == 3)
            e.u8(picture);
    }
}

void demoRows(Encoder& e, int rows) {
    // Row i writes 10+i and 2461000+i. For example, row 2 carries 12 and 2461002, so no two rows
    // are identical.
    e.u8(rows);
    for (int i = 0; i < rows; ++i) {
        e.text("1234567890").text("PACIENTE DE PRUEBA").text("HC-0001").opt(10 + i).text("HEMOGRAMA");
        e.text("EN AYUNAS").opt(2461000 + i).text("RECEPCION");
    }
    e.text("URGENTE").text("12/11/2026").text("08:15:00").u8(1);
}

// A saved job of one page holding one picture, written field by field as the engine writes
// it, with the picture's header as given: a few changed bytes that once made the reader ask
// for gigabytes.
QByteArray trabajoConImagen(qint32 width, qint32 height, quint32 colores, quint32 tamanoDeclarado) {
    // The job is written with QDataStream directly, so the picture header can hold values the
    // canvas itself would not write.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The first two values are written before setVersion. Fixed-size integers are encoded the same
    // way under any stream version.
    out << quint32(0x544D4E44) << quint16(1);
    out.setVersion(QDataStream::Qt_6_0);
    out << 4.0 << 2.0 << QStringLiteral("MUESTRA") << qint32(1) << qint32(1);
    out << qint32(ReportOp::Kind::Bitmap) << 0.5 << 0.5 << 0.0 << 0.0 << 0.0 << qint32(Qt::SolidLine)
        << QString() << QString() << 0.0 << 1.0 << 1.0;
    // colores is the declared size of the color table, but at most four entries follow. A count of
    // 0x7fffffff therefore has only four entries behind it.
    out << qint32(QImage::Format_ARGB32) << width << height << qint32(3780) << qint32(3780) << colores;
    for (quint32 i = 0; i < std::min<quint32>(colores, 4); ++i)
        out << quint32(0xff000000);
    // qCompress output begins with the uncompressed length as a 4-byte big-endian number. These
    // lines overwrite it with tamanoDeclarado while the 16 compressed 'x' bytes stay as they are.
    // For example, 0xfffffff0 gives ff ff ff f0.
    QByteArray packed = qCompress(QByteArray(16, 'x'));
    packed[0] = char(tamanoDeclarado >> 24);
    packed[1] = char(tamanoDeclarado >> 16);
    packed[2] = char(tamanoDeclarado >> 8);
    packed[3] = char(tamanoDeclarado);
    out << QByteArray() << packed;
    return bytes;
}

// A failed open or a short write is only reported on stderr. The remaining seeds are still
// written, and main returns 0.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_semillas CORPUS_DIR\n");
        return 2;
    }
    fuzzQtApplication();
    const QString root = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the directory already exists. Its result is not checked, so a
    // failure shows up later as "cannot write" messages.
    QDir().mkpath(root + QStringLiteral("/rotulo"));
    QDir().mkpath(root + QStringLiteral("/ndr"));

    {
        Encoder e;
        // One label per page, separation 0 and size 8, with picture byte 1 and three rows.
        demoHeader(e, 1, 0, 8);
        demoElements(e, 1);
        demoRows(e, 3);
        write(root + QStringLiteral("/rotulo/demo.bin"), e.bytes());
    }
    { // three labels side by side, two pages
        Encoder e;
        demoHeader(e, 3, 500, 8);
        demoElements(e, 3);
        demoRows(e, 5);
        write(root + QStringLiteral("/rotulo/tres_por_pagina.bin"), e.bytes());
    }
    { // no labels per page, no size: every label on page 2
        Encoder e;
        demoHeader(e, std::nullopt, std::nullopt, std::nullopt);
        demoElements(e, 2);
        demoRows(e, 2);
        write(root + QStringLiteral("/rotulo/sin_repeticiones.bin"), e.bytes());
    }
    { // extremes: the largest sizes and separations, negative positions
        Encoder e;
        // Items -1, INT32_MAX separation and size, and font code 3, which lies outside the codes
        // listed on font().
        e.text("ETIQUETAS").opt(-1).opt(0x7fffffff).font(3).opt(0x7fffffff).opt(0x7fffffff).opt(1);
        e.u8(3);
        // -0x7fffffff - 1 gives INT32_MIN. The literal 0x80000000 would be unsigned.
        e.name("BARRAS")
            .flag(0)
            .opt(-0x7fffffff - 1)
            .opt(0x7fffffff)
            .opt(0x7fffffff)
            .opt(-5)
            .flag(1)
            .flag(1)
            .font(4)
            .opt(0x7fffffff);
        e.name("NOMBRE")
            .flag(0)
            .opt(-100)
            .opt(-100)
            .opt(-0x7fffffff - 1)
            .opt(0x7fffffff)
            .flag(1)
            .flag(1)
            .font(0)
            .opt(-3);
        e.name("DESCONOCIDO").flag(0).opt(0).opt(0).opt(1).opt(0).flag(1).flag(1).font(5).opt(0);
        // Two lines follow, tipo 1 and tipo 0. Neither is tipo 3, so no picture byte is written.
        e.u8(2);
        e.u8(1)
            .opt(-0x7fffffff - 1)
            .opt(0x7fffffff)
            .opt(0x7fffffff)
            .opt(-0x7fffffff - 1)
            .text("")
            .font(0)
            .opt(0)
            .flag(1);
        e.u8(0).opt(5).opt(5).opt(0).opt(0).text("texto").font(3).opt(0x7fffffff).flag(1);
        demoRows(e, 4);
        write(root + QStringLiteral("/rotulo/extremos.bin"), e.bytes());
    }

    // saved jobs: the demo label as recorded, and a page of every kind of operation
    {
        ReportDocument documento;
        documento.setPageSize(QSizeF(2, 1));
        documento.setTitle(QStringLiteral("MUESTRA 1234567890"));
        ReportCanvas canvas(documento);
        canvas.resetDefaults();
        FormatoRotulo f;
        f.nroItems = 1;
        f.fsize = 8;
        f.font = QStringLiteral("Arial");
        DatoRotulo nombre;
        nombre.dato = QStringLiteral("NOMBRE");
        // The chained assignment sets both fields to "N", then imprime is set to "S", so only
        // repite stays "N".
        nombre.imprime = nombre.repite = QStringLiteral("N");
        nombre.imprime = QStringLiteral("S");
        nombre.posx = 40;
        nombre.posy = 170;
        // barras is copied from nombre, so it keeps posx 40 and imprime S.
        DatoRotulo barras = nombre;
        barras.dato = QStringLiteral("BARRAS");
        barras.posy = 990;
        barras.fsize = 14;
        f.datos << nombre << barras;
        LineaRotulo caja;
        caja.tipo = QStringLiteral("C");
        caja.posx = 20;
        caja.posy = 1080;
        caja.x = 1440;
        caja.y = 880;
        f.lineas << caja;
        FilaRotulo fila;
        fila.nit = QStringLiteral("1234567890");
        fila.nombre = QStringLiteral("PACIENTE DE PRUEBA");
        ExtrasRotulo extras;
        // An 8×4 indexed image with two table entries, filled with index 1, which is white.
        QImage logo(8, 4, QImage::Format_Indexed8);
        logo.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        logo.fill(1);
        extras.logo = logo;
        // marca is appended last, so datos holds NOMBRE, BARRAS and LOGO COMPANIA in that order.
        DatoRotulo marca = nombre;
        marca.dato = QStringLiteral("LOGO COMPANIA");
        f.datos << marca;
        RotuloMuestra(f, {fila, fila}, extras).imprime(canvas);
        SnapshotFile::write(documento, root + QStringLiteral("/ndr/rotulos.ndr"));
    }
    {
        // No page size or title is set. The page draws a line, a rectangle, a fill, text and a
        // bitmap, and newPage gives the job a second page with a single text.
        ReportDocument documento;
        ReportCanvas canvas(documento);
        canvas.setPen(Qt::DashLine, 2);
        canvas.moveTo(0.5, 0.5);
        canvas.lineTo(3, 0.5);
        canvas.rectangle(0.5, 1, 3, 2);
        canvas.fillRect(0.5, 2.5, 0.6, 3);
        canvas.setFont(QStringLiteral("Liberation Sans"), 12);
        canvas.printText(0.5, 4, QStringLiteral("Página de prueba ñ"));
        QImage picture(6, 3, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 200));
        canvas.printBitmap(1, 5, 2, 2, picture);
        canvas.newPage();
        canvas.printText(1, 1, QStringLiteral("2"));
        SnapshotFile::write(documento, root + QStringLiteral("/ndr/operaciones.ndr"));
    }
    // A huge color count with a declared packed size of 16.
    write(root + QStringLiteral("/ndr/colores_enormes.ndr"), trabajoConImagen(2, 2, 0x7fffffff, 16));
    // No colors, and a declared unpacked size close to 2^32.
    write(root + QStringLiteral("/ndr/pixeles_enormes.ndr"), trabajoConImagen(2, 2, 0, 0xfffffff0u));
    // A 32768×32768 picture backed by only 16 packed bytes.
    write(root + QStringLiteral("/ndr/imagen_enorme.ndr"), trabajoConImagen(32768, 32768, 0, 16));
    return 0;
}
