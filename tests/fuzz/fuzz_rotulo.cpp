// A label format laid out as the label printer and the editor's live label lay it out, from
// random FORMATOS, FORMATO_DATOS and FORMATO_LINEAS rows and label rows: huge sizes and counts,
// negative positions, empty or unknown fonts, broken pictures. The job recorded is then drawn
// as the live label draws its first page. No database: the format model straight to drawing.
#include "print/ReportCanvas.h"
#include "samples/RotuloMuestra.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzQt.h"
#include "tests/fuzz/FuzzRotulo.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdint>

namespace {

QByteArray bmpValido() {
    static const QByteArray bytes = [] {
        QImage image(12, 6, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (x + y) % 2 ? 0xff000000u : 0xffffffffu);
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return b;
    }();
    return bytes;
}

// A picture as a format or a logo may hold it: none, a good bitmap, one cut short, one with
// bytes overwritten (sizes in its header included), or any bytes at all.
QByteArray imagen(FuzzInput& in) {
    switch (in.u8() % 5) {
    case 0:
        return {};
    case 1:
        return bmpValido();
    case 2:
        return bmpValido().left(in.u8() % bmpValido().size());
    case 3: {
        QByteArray b = bmpValido();
        for (int n = 1 + in.u8() % 4; n > 0; --n)
            b[in.u8() % b.size()] = char(in.u8());
        return b;
    }
    default:
        return in.bytes(in.u16() % 4096);
    }
}

QString bandera(FuzzInput& in) {
    static const char* const valores[] = {"S", "N", "", "s", "SS"};
    return QString::fromLatin1(valores[in.u8() % std::size(valores)]);
}

QString fuente(FuzzInput& in) {
    static const char* const valores[] = {"", "Arial", "Liberation Sans", "No Existe", "Code 39", " "};
    const uint8_t k = in.u8();
    return k < std::size(valores) ? QString::fromLatin1(valores[k]) : in.text();
}

FormatoRotulo fuzzFormato(FuzzInput& in) {
    FormatoRotulo f;
    f.impresora = in.text();
    f.nroItems = in.optInt();
    f.entrelinea = in.optInt();
    f.font = fuente(in);
    f.fsize = in.optInt();
    if (const auto an = in.optInt())
        f.papelAncho = *an / 100.0;
    if (const auto al = in.optInt())
        f.papelAlto = *al / 100.0;
    for (int n = in.u8() % 64; n > 0; --n) {
        DatoRotulo d;
        const uint8_t k = in.u8();
        d.dato = k < std::size(fuzzDatos) ? QString::fromLatin1(fuzzDatos[k]) : in.text();
        d.imprime = bandera(in);
        d.posx = in.optInt();
        d.posy = in.optInt();
        d.ini = in.optInt();
        d.longitud = in.optInt();
        d.repite = bandera(in);
        d.liquida = bandera(in);
        d.font = fuente(in);
        d.fsize = in.optInt();
        f.datos << d;
    }
    for (int n = in.u8() % 64; n > 0; --n) {
        LineaRotulo l;
        static const char* const tipos[] = {"T", "L", "C", "G", "", "X"};
        l.tipo = QString::fromLatin1(tipos[in.u8() % std::size(tipos)]);
        l.posx = in.optInt();
        l.posy = in.optInt();
        l.x = in.optInt();
        l.y = in.optInt();
        l.cadena = in.text();
        l.font = fuente(in);
        l.fsize = in.optInt();
        l.liquida = bandera(in);
        if (l.tipo == QLatin1String("G"))
            l.imagen = imagen(in);
        f.lineas << l;
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzQtApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const FormatoRotulo formato = fuzzFormato(in);
    QList<FilaRotulo> filas;
    for (int n = in.u8() % 32; n > 0; --n) {
        FilaRotulo r;
        r.nit = in.text();
        r.nombre = in.text();
        r.idhis = in.text();
        r.codexa = in.optInt();
        r.nomexa = in.text();
        r.obs = in.text();
        if (const auto dia = in.optInt())
            r.fecha = QDate::fromJulianDay(*dia);
        r.recibio = in.text();
        filas << r;
    }
    ExtrasRotulo extras;
    extras.textoFijo = in.text();
    extras.fechaRegistro = in.text();
    extras.horaRegistro = in.text();
    extras.logo = QImage::fromData(imagen(in));

    // the paper as the live label takes it from the format
    ReportDocument documento;
    const bool papel = formato.papelAncho && formato.papelAlto && *formato.papelAncho > 0 &&
                       *formato.papelAlto > 0 && *formato.papelAncho <= ReportDocument::largestPage &&
                       *formato.papelAlto <= ReportDocument::largestPage;
    documento.setPageSize(papel ? QSizeF(*formato.papelAncho, *formato.papelAlto) : QSizeF(4, 2));
    ReportCanvas canvas(documento);
    canvas.resetDefaults();
    RotuloMuestra(formato, filas, extras).imprime(canvas);
    // the live label fits the page into a few hundred pixels
    const double ppp =
        std::max(0.01, std::min(376.0 / documento.pageSize().width(), 276.0 / documento.pageSize().height()));
    fuzzDrawPage(documento, 0, ppp);
    return 0;
}
