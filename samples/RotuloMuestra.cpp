/*
 * Draws sample labels on a ReportCanvas from a FormatoRotulo, the label rows and run-wide extras.
 * imprime first derives scale factors that map format units onto the page (2000 units tall, 1500
 * wide). It draws the company logo once, before the first label, and then lays labels side by
 * side, shifting each by the header's entrelinea and starting a new page after nroItems labels.
 * For each label it draws figures, then fixed texts, then data elements, whose values come from
 * valor and are cut by corte. Bar-code texts Code 39 cannot encode are collected in
 * barrasRechazadas_.
 */
#include "samples/RotuloMuestra.h"

#include "common/SqlText.h"
#include "print/BarcodeCode128.h"
#include "print/BarcodeCode39.h"
#include "print/ReportCanvas.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>

#include <cmath>

namespace {

// Treats an empty optional column as 0 wherever it is used for positions or sizes.
int cero(std::optional<int> v) { return v.value_or(0); }

QImage mapa_de_bits(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The picture format is decided from the bytes themselves; empty bytes give a null image,
    // which is then skipped.
    reader.setDecideFormatFromContent(true);
    return reader.read(); // an unreadable picture draws nothing
}

} // namespace

RotuloMuestra::RotuloMuestra(const FormatoRotulo& formato, const QList<FilaRotulo>& filas,
                             const ExtrasRotulo& extras)
    : formato_(formato), filas_(filas), extras_(extras) {}

// Example: 1 / 1500 gives q = 6.666…, which rounds to 7, so the scale is 0.0007. 11 / 2000 gives
// exactly 55, so the scale is 0.0055.
double RotuloMuestra::escala(double paginaPulgadas, int unidades) {
    // Fixed point to four decimals, ties to the even digit. The quotient is snapped to
    // 1e-9 first so that a tie in decimal (1.875 / 1500 = 0.00125) is seen as a tie.
    const double q = paginaPulgadas / unidades * 10000.0;
    const double snapped = std::round(q * 1e5) / 1e5;
    const double base = std::floor(snapped);
    const double resto = snapped - base;
    double r;
    if (std::abs(resto - 0.5) < 1e-9)
        r = std::fmod(base, 2.0) == 0.0 ? base : base + 1.0;
    else
        r = std::round(snapped);
    return r / 10000.0;
}

// An unset or zero length keeps the whole value and a negative length gives empty text. Otherwise
// the start is 1-based and clamped to at least 1. Example: "ABCDEF" with ini 2 and length 3 gives
// "BCD"; ini 0 counts as 1 and gives "ABC".
QString RotuloMuestra::corte(const QString& valor, std::optional<int> ini, std::optional<int> longitud) {
    if (!longitud || *longitud == 0)
        return valor;
    if (*longitud < 0)
        return QString();
    const int desde = std::max(1, ini.value_or(1));
    return valor.mid(desde - 1, *longitud);
}

// Unknown names yield empty text, including "LOGO COMPANIA", which imprima_conlogo draws instead.
// BARRAS carries the NIT, and FECHA LETRAS spells the date in the system locale.
QString RotuloMuestra::valor(const QString& dato, const FilaRotulo& fila) const {
    if (dato == QLatin1String("NIT"))
        return fila.nit;
    if (dato == QLatin1String("NOMBRE"))
        return fila.nombre;
    if (dato == QLatin1String("HISTORIA"))
        return fila.idhis;
    if (dato == QLatin1String("FECHA"))
        return fila.fecha.isValid() ? sqltext::dateText(fila.fecha) : QString();
    if (dato == QLatin1String("FECHA LETRAS"))
        return fila.fecha.isValid()
                   ? QLocale::system().toString(fila.fecha, QStringLiteral("dddd, MMMM d, yyyy"))
                   : QString();
    if (dato == QLatin1String("CODIGO EXAMEN"))
        return fila.codexa ? QString::number(*fila.codexa) : QString();
    if (dato == QLatin1String("NOMBRE EXAMEN"))
        return fila.nomexa;
    if (dato == QLatin1String("OBSERVACION"))
        return fila.obs;
    if (dato == QLatin1String("BARRAS"))
        return fila.nit;
    if (dato == QLatin1String("NUMERO MUESTRA") || dato == QLatin1String("BARRAS MUESTRA"))
        return fila.muestra ? QString::number(*fila.muestra) : QString();
    if (dato == QLatin1String("TEXTO FIJO"))
        return extras_.textoFijo;
    if (dato == QLatin1String("USUARIO REGISTRO"))
        return fila.recibio;
    if (dato == QLatin1String("FECHA REGISTRO"))
        return extras_.fechaRegistro;
    if (dato == QLatin1String("HORA REGISTRO"))
        return extras_.horaRegistro;
    if (dato == QLatin1String("TUBO"))
        return fila.tubo;
    return QString();
}

QStringList RotuloMuestra::nombres_datos() {
    return {QStringLiteral("NIT"),
            QStringLiteral("NOMBRE"),
            QStringLiteral("HISTORIA"),
            QStringLiteral("FECHA"),
            QStringLiteral("FECHA LETRAS"),
            QStringLiteral("CODIGO EXAMEN"),
            QStringLiteral("NOMBRE EXAMEN"),
            QStringLiteral("OBSERVACION"),
            QStringLiteral("BARRAS"),
            QStringLiteral("TEXTO FIJO"),
            QStringLiteral("USUARIO REGISTRO"),
            QStringLiteral("FECHA REGISTRO"),
            QStringLiteral("HORA REGISTRO"),
            QStringLiteral("LOGO COMPANIA"),
            QStringLiteral("NUMERO MUESTRA"),
            QStringLiteral("BARRAS MUESTRA"),
            QStringLiteral("TUBO")};
}

void RotuloMuestra::imprime(ReportCanvas& canvas) {
    // Both scales must be set before anything is drawn, because every later position and extent is
    // multiplied by them.
    escalaY_ = escala(canvas.pageHeight(), 2000);
    escalaX_ = escala(canvas.pageWidth(), 1500);
    imprima_conlogo(canvas);
    imprime_encabezado(canvas);
}

void RotuloMuestra::imprima_conlogo(ReportCanvas& canvas) {
    if (extras_.logo.isNull())
        return;
    for (const DatoRotulo& d : formato_.datos) {
        if (d.imprime != QLatin1String("S") || d.dato != QLatin1String("LOGO COMPANIA"))
            continue;
        canvas.printBitmap(cero(d.posx) * escalaX_, cero(d.posy) * escalaY_, 1, 1, extras_.logo);
    }
}

void RotuloMuestra::imprime_encabezado(ReportCanvas& canvas) {
    const int porPagina = cero(formato_.nroItems);

    // pictures are decoded once per run, not once per label
    QList<QImage> imagenes;
    // imagenes runs parallel to lineas by index, so imprima_figuras can pick picture i.
    // Non-picture elements hold null images.
    for (const LineaRotulo& l : formato_.lineas)
        imagenes << (l.tipo == QLatin1String("G") ? mapa_de_bits(l.imagen) : QImage());

    canvas.setPen(Qt::SolidLine, 2);
    int n = 0;
    for (const FilaRotulo& fila : filas_) {
        // After porPagina labels the counter restarts on a new page. Example: with nroItems 3,
        // labels 0 to 2 fill page one and label 3 starts page two at position 0.
        if (n == porPagina) {
            canvas.newPage();
            n = 0;
        }
        imprima_figuras(canvas, imagenes, n);
        imprima_textos(canvas, n);
        imprima_datos(canvas, fila, n);
        ++n;
    }
}

// x = (posx + entrelinea·n)·escalaX and y = (posy + header fsize)·escalaY. Example: posx 100,
// entrelinea 500 and n 2 with escalaX 0.0007 give (100 + 1000)·0.0007 = 0.77.
QPointF RotuloMuestra::ancla(std::optional<int> posx, std::optional<int> posy, int n) const {
    // in floating point: the grid values are any integers a format may hold
    const int vsep = cero(formato_.fsize);
    const int hsep = cero(formato_.entrelinea);
    return QPointF((double(cero(posx)) + double(hsep) * n) * escalaX_,
                   (double(cero(posy)) + vsep) * escalaY_);
}

void RotuloMuestra::fuente(ReportCanvas& canvas, const QString& font, std::optional<int> fsize) const {
    // An element without its own font or size takes the header's; a null header size becomes 0.
    const QString nombre = font.isEmpty() ? formato_.font : font;
    const int tamano = fsize ? *fsize : cero(formato_.fsize);
    canvas.setFont(nombre, tamano);
}

void RotuloMuestra::imprima_figuras(ReportCanvas& canvas, const QList<QImage>& imagenes, int n) {
    for (qsizetype i = 0; i < formato_.lineas.size(); ++i) {
        const LineaRotulo& l = formato_.lineas.at(i);
        // Elements marked liquida "S" and text elements are skipped here. A line runs from the
        // anchor by its (x, y) extent, a box uses the same extent for its opposite corner, and
        // tipo values other than L, C and G draw nothing.
        if (l.liquida == QLatin1String("S") || l.tipo == QLatin1String("T"))
            continue;
        const QPointF p = ancla(l.posx, l.posy, n);
        const double lx = cero(l.x) * escalaX_;
        const double ly = cero(l.y) * escalaY_;
        if (l.tipo == QLatin1String("L")) {
            canvas.moveTo(p.x(), p.y());
            canvas.lineTo(p.x() + lx, p.y() + ly);
        } else if (l.tipo == QLatin1String("C")) {
            canvas.rectangle(p.x(), p.y(), p.x() + lx, p.y() + ly);
        } else if (l.tipo == QLatin1String("G")) {
            if (!imagenes.at(i).isNull())
                canvas.printBitmap(p.x(), p.y(), 1, 1, imagenes.at(i));
        }
    }
}

void RotuloMuestra::imprima_textos(ReportCanvas& canvas, int n) {
    for (const LineaRotulo& l : formato_.lineas) {
        if (l.liquida == QLatin1String("S") || l.tipo != QLatin1String("T"))
            continue;
        // The font is set per text, since the previous element may have changed it.
        fuente(canvas, l.font, l.fsize);
        const QPointF p = ancla(l.posx, l.posy, n);
        canvas.printText(p.x(), p.y(), l.cadena);
    }
}

void RotuloMuestra::imprima_datos(ReportCanvas& canvas, const FilaRotulo& fila, int n) {
    for (const DatoRotulo& d : formato_.datos) {
        // Only elements with imprime "S" and repite exactly "N" print here, and liquida "S"
        // excludes them; an empty repite never prints.
        if (d.imprime != QLatin1String("S") || d.repite != QLatin1String("N") ||
            d.liquida == QLatin1String("S"))
            continue;
        fuente(canvas, d.font, d.fsize);
        const QPointF p = ancla(d.posx, d.posy, n);
        imprima_cadena(canvas, d, valor(d.dato, fila), p.x(), p.y());
    }
}

void RotuloMuestra::imprima_cadena(ReportCanvas& canvas, const DatoRotulo& dato, const QString& valor,
                                   double x, double y) {
    // The value is cut before encoding, so a bar code carries only the cut text.
    const QString texto = corte(valor, dato.ini, dato.longitud);
    if (dato.dato == QLatin1String("BARRAS")) {
        // A drawn symbol reads on any machine, whatever fonts it has. Its height follows
        // the font size in force, as the glyphs of a bar-code font would. A text Code 39
        // cannot carry (accents) is left out rather than drawn as bars that would read back
        // as another identification; the window says so after the run.
        if (!BarcodeCode39::draw(canvas, x, y, texto, canvas.fontSize()) &&
            BarcodeCode39::encodingOf(texto) == BarcodeCode39::Encoding::None && !texto.isEmpty() &&
            !barrasRechazadas_.contains(texto))
            barrasRechazadas_ << texto;
        // BARRAS never falls back to text, even when drawing fails. A rejected text is listed
        // once, and only when it is non-empty and Code 39 cannot encode it.
        return;
    } else if (dato.dato == QLatin1String("BARRAS MUESTRA")) {
        // sized like BARRAS; a number that cannot be drawn prints as text
        if (BarcodeCode128::draw(canvas, x, y, texto, canvas.fontSize()))
            return;
    }
    // BARRAS MUESTRA reaches here only when Code 128 could not draw it; empty text prints nothing.
    if (!texto.isEmpty())
        canvas.printText(x, y, texto);
}
