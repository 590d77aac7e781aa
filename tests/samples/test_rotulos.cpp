// The label layout on recorded drawing operations: no printer, no database.
#include "print/ReportCanvas.h"
#include "print/ReportDocument.h"
#include "samples/RotuloMuestra.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Builds a data item that passes every print filter: imprime "S", repite and liquida "N", and
// start 1 so the value is not cut. Size and font stay empty unless given, so the header or the
// font already in force applies; tests flip single flags to check each filter.
DatoRotulo dato(const QString& nombre, int x, int y, std::optional<int> fsize = std::nullopt,
                QString font = {}) {
    DatoRotulo d;
    d.dato = nombre;
    d.imprime = QStringLiteral("S");
    d.repite = QStringLiteral("N");
    d.liquida = QStringLiteral("N");
    d.posx = x;
    d.posy = y;
    d.ini = 1;
    d.fsize = fsize;
    d.font = std::move(font);
    return d;
}

// Builds a visible drawing element (liquida "N"). Later tests use tipo "C" for a box, "L" for a
// line and "T" for fixed text in cadena; lx and ly are the extent measured from posx and posy.
LineaRotulo linea(const QString& tipo, int x, int y, int lx, int ly) {
    LineaRotulo l;
    l.tipo = tipo;
    l.posx = x;
    l.posy = y;
    l.x = lx;
    l.y = ly;
    l.liquida = QStringLiteral("N");
    return l;
}

// Every row shares exam code 7 and recibio "RECEPCION", which the drawing-order test reads back.
// Only the identification varies, and the patient name and history are derived from it.
FilaRotulo fila(const QString& nit, const QString& examen = QStringLiteral("HEMOGRAMA")) {
    FilaRotulo f;
    f.nit = nit;
    f.nombre = QStringLiteral("PACIENTE ") + nit;
    f.idhis = QStringLiteral("H") + nit;
    f.codexa = 7;
    f.nomexa = examen;
    f.fecha = QDate(2026, 12, 12);
    f.recibio = QStringLiteral("RECEPCION");
    return f;
}

// A 3.00 x 2.00 inch page: escala X = 0.002, escala Y = 0.001, exact.
ReportDocument imprimir(const FormatoRotulo& formato, const QList<FilaRotulo>& filas,
                        const ExtrasRotulo& extras = {}, QSizeF pagina = {3.0, 2.0}) {
    // The canvas is reset before printing, so the first element with no font of its own shows the
    // defaults (Arial, 10) that the font test expects.
    ReportDocument doc;
    doc.setPageSize(pagina);
    ReportCanvas canvas(doc);
    canvas.resetDefaults();
    RotuloMuestra(formato, filas, extras).imprime(canvas);
    return doc;
}

// Keeps only text operations, in drawing order, so tests can index labels by the order their
// elements were drawn.
QList<ReportOp> textos(const ReportDocument::Page& page) {
    QList<ReportOp> out;
    for (const ReportOp& op : page)
        if (op.kind == ReportOp::Kind::Text)
            out << op;
    return out;
}

} // namespace

// Three labels per page, one column each, with entrelinea as the horizontal step: label i sits at
// posx + 500·i, so label 3 is at 1010 units, or 2.02 inches. Labels 4 and 5 start again from
// column 0 on a second page.
TEST(RotuloMuestra, LabelsFillPagesSideBySide) {
    FormatoRotulo f;
    f.nroItems = 3;
    f.entrelinea = 500;
    // A header size of 0 adds no vertical shift, so y stays at posy.
    f.fsize = 0;
    f.datos = {dato(QStringLiteral("NIT"), 10, 100, 8)};
    const ReportDocument doc = imprimir(f, {fila("1"), fila("2"), fila("3"), fila("4"), fila("5")});

    ASSERT_EQ(doc.pageCount(), 2);
    const QList<ReportOp> p1 = textos(doc.page(0)), p2 = textos(doc.page(1));
    ASSERT_EQ(p1.size(), 3);
    ASSERT_EQ(p2.size(), 2);
    const double esc = 0.002;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p1[i].text, QString::number(i + 1));
        EXPECT_DOUBLE_EQ(p1[i].x1, (10 + 500 * i) * esc);
    }
    EXPECT_EQ(p2[0].text, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(p2[0].x1, 10 * esc);
    EXPECT_DOUBLE_EQ(p2[1].x1, 510 * esc);
}

// An empty or zero count of labels per page puts only the logo on page 1. All three labels then go
// to page 2, in columns 400 units apart starting from 0.
TEST(RotuloMuestra, NoLabelsPerPageMovesEveryLabelToPageTwo) {
    for (std::optional<int> porPagina : {std::optional<int>(), std::optional<int>(0)}) {
        FormatoRotulo f;
        f.nroItems = porPagina;
        f.entrelinea = 400;
        f.datos = {dato(QStringLiteral("NIT"), 0, 100, 8), dato(QStringLiteral("LOGO COMPANIA"), 50, 60)};
        ExtrasRotulo extras;
        // The "LOGO COMPANIA" element draws this image as a bitmap, so it needs a real, non-empty
        // picture.
        extras.logo = QImage(8, 8, QImage::Format_RGB32);
        extras.logo.fill(Qt::black);
        const ReportDocument doc = imprimir(f, {fila("1"), fila("2"), fila("3")}, extras);

        ASSERT_EQ(doc.pageCount(), 2);
        // page 1: only the logo, at its own place with no offset or shift
        ASSERT_EQ(doc.page(0).size(), 1);
        EXPECT_EQ(doc.page(0)[0].kind, ReportOp::Kind::Bitmap);
        EXPECT_DOUBLE_EQ(doc.page(0)[0].x1, 50 * 0.002);
        EXPECT_DOUBLE_EQ(doc.page(0)[0].y1, 60 * 0.001);
        const QList<ReportOp> p2 = textos(doc.page(1));
        ASSERT_EQ(p2.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(p2[i].x1, 400 * i * 0.002);
    }
}

// The header size is added to every y, so y is max + max. In int arithmetic both that sum and posx
// + entrelinea·i would overflow, so the expected values are computed in double to show that
// nothing wraps.
TEST(RotuloMuestra, LargestGridValuesDoNotWrapAround) {
    // positions and separations may be any integer a format holds; far labels stay far
    constexpr int mayor = std::numeric_limits<int>::max();
    FormatoRotulo f;
    f.nroItems = 5;
    f.entrelinea = mayor;
    f.fsize = mayor;
    f.datos = {dato(QStringLiteral("NIT"), mayor, mayor, 8)};
    const QList<ReportOp> t = textos(imprimir(f, {fila("1"), fila("2"), fila("3")}).page(0));
    ASSERT_EQ(t.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(t[i].x1, (double(mayor) + double(mayor) * i) * 0.002);
        EXPECT_DOUBLE_EQ(t[i].y1, 2.0 * mayor * 0.001);
    }
}

// A header size of 8 moves the data item from y 100 to 108, or 0.108 inches. The item has no size
// or font of its own, so it takes the header's 8 and "Arial".
TEST(RotuloMuestra, VerticalShiftAndHeaderFontSize) {
    FormatoRotulo f;
    f.nroItems = 1;
    f.fsize = 8;
    f.font = QStringLiteral("Arial");
    f.datos = {dato(QStringLiteral("NOMBRE"), 30, 100)};
    LineaRotulo box = linea(QStringLiteral("C"), 20, 100, 1000, 500);
    f.lineas = {box};
    const ReportDocument doc = imprimir(f, {fila("77")});

    const QList<ReportOp> t = textos(doc.page(0));
    ASSERT_EQ(t.size(), 1);
    EXPECT_DOUBLE_EQ(t[0].y1, 108 * 0.001);
    EXPECT_EQ(t[0].fontSize, 8);
    EXPECT_EQ(t[0].fontName, QStringLiteral("Arial"));
    // the box is shifted too, and its extent is not
    ASSERT_EQ(doc.page(0)[0].kind, ReportOp::Kind::Rect);
    EXPECT_DOUBLE_EQ(doc.page(0)[0].y1, 108 * 0.001);
    // The shift moves the box's origin only: its height of 500 is added after it, giving 608
    // units.
    EXPECT_DOUBLE_EQ(doc.page(0)[0].y2, (108 + 500) * 0.001);
    EXPECT_DOUBLE_EQ(doc.page(0)[0].penWidth, 2);
}

// As the cases show, ini counts from 1 and values of 0, below 0 or empty act as 1. A length of 0
// or empty returns the whole string whatever the start. A cut past the end is clipped ("GH") or
// empty.
TEST(RotuloMuestra, StartAndLengthCutTheValue) {
    struct Caso {
        std::optional<int> ini, longitud;
        const char* esperado;
    };
    const Caso casos[] = {
        {3, 4, "CDEF"}, {3, 0, "ABCDEFGH"}, {3, std::nullopt, "ABCDEFGH"}, {7, 5, "GH"},
        {0, 2, "AB"},   {-4, 3, "ABC"},     {std::nullopt, 3, "ABC"},      {9, 2, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RotuloMuestra::corte(QStringLiteral("ABCDEFGH"), c.ini, c.longitud),
                  QLatin1String(c.esperado))
            << "ini " << c.ini.value_or(-99) << " long " << c.longitud.value_or(-99);
}

// Out of seven elements only "NOMBRE EXAMEN" prints. Items drop on repite "S", liquida "S" or
// imprime "N", or when the name does not match exactly. Lines and fixed texts drop on liquida "S".
TEST(RotuloMuestra, RepeatedOrSettledElementsNeverPrint) {
    FormatoRotulo f;
    f.nroItems = 1;
    DatoRotulo repite = dato(QStringLiteral("NIT"), 0, 0, 8);
    repite.repite = QStringLiteral("S");
    DatoRotulo liquida = dato(QStringLiteral("NOMBRE"), 0, 0, 8);
    liquida.liquida = QStringLiteral("S");
    DatoRotulo apagado = dato(QStringLiteral("HISTORIA"), 0, 0, 8);
    apagado.imprime = QStringLiteral("N");
    DatoRotulo desconocido = dato(QStringLiteral("nit"), 0, 0, 8); // names are exact, case included
    LineaRotulo oculta = linea(QStringLiteral("L"), 0, 0, 100, 0);
    oculta.liquida = QStringLiteral("S");
    LineaRotulo textoOculto = linea(QStringLiteral("T"), 0, 0, 0, 0);
    textoOculto.cadena = QStringLiteral("OCULTO");
    textoOculto.liquida = QStringLiteral("S");
    f.datos = {repite, liquida, apagado, desconocido, dato(QStringLiteral("NOMBRE EXAMEN"), 0, 0, 8)};
    f.lineas = {oculta, textoOculto};
    const ReportDocument doc = imprimir(f, {fila("5")});

    ASSERT_EQ(doc.pageCount(), 1);
    ASSERT_EQ(doc.page(0).size(), 1);
    EXPECT_EQ(doc.page(0)[0].text, QStringLiteral("HEMOGRAMA"));
}

// Fonts resolve element by element. Size 0 and no font leave the canvas defaults. An element's own
// font and size replace them. An empty size counts as 0 and keeps Times 12 in force, even though
// the header names Courier. A real size with no font takes the header's font.
TEST(RotuloMuestra, FontFallsBackAndSizeZeroKeepsTheFontInForce) {
    FormatoRotulo f;
    f.nroItems = 1;
    f.font = QStringLiteral("Courier");
    f.fsize = std::nullopt;
    f.datos = {dato(QStringLiteral("NIT"), 0, 0, 0),                              // first: engine defaults
               dato(QStringLiteral("NOMBRE"), 0, 0, 12, QStringLiteral("Times")), // own font
               dato(QStringLiteral("HISTORIA"), 0, 0, std::nullopt), // header font, size empty -> 0
               dato(QStringLiteral("NOMBRE EXAMEN"), 0, 0, 9)};      // header font name
    const ReportDocument doc = imprimir(f, {fila("9")});

    const QList<ReportOp> t = textos(doc.page(0));
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].fontName, QStringLiteral("Arial"));
    EXPECT_EQ(t[0].fontSize, 10);
    EXPECT_EQ(t[1].fontName, QStringLiteral("Times"));
    EXPECT_EQ(t[1].fontSize, 12);
    EXPECT_EQ(t[2].fontName, QStringLiteral("Times")); // size 0: nothing changes
    EXPECT_EQ(t[2].fontSize, 12);
    EXPECT_EQ(t[3].fontName, QStringLiteral("Courier"));
    EXPECT_EQ(t[3].fontSize, 9);
}

// escala rounds to four decimals with ties to even. 4.00/1500 = 0.002666… gives 0.0027, and
// 1.875/1500 = 0.00125 ties to 0.0012.
TEST(RotuloMuestra, ScalesRoundToFourDecimalsHalfToEven) {
    EXPECT_DOUBLE_EQ(RotuloMuestra::escala(4.00, 1500), 0.0027);
    EXPECT_NEAR(1500 * RotuloMuestra::escala(4.00, 1500), 4.05, 1e-12);
    EXPECT_DOUBLE_EQ(RotuloMuestra::escala(1.875, 1500), 0.0012); // 0.00125: tie, to even
    EXPECT_DOUBLE_EQ(RotuloMuestra::escala(1.125, 1500), 0.0008); // 0.00075: tie, to even
    EXPECT_DOUBLE_EQ(RotuloMuestra::escala(1.00, 2000), 0.0005);
    EXPECT_DOUBLE_EQ(RotuloMuestra::escala(11.0, 2000), 0.0055);

    FormatoRotulo f;
    f.nroItems = 1;
    f.datos = {dato(QStringLiteral("NIT"), 1500, 0, 8)};
    // On a 4-inch page x is 1500·0.0027 = 4.05 inches: the rounded scale is used, not the exact
    // ratio.
    const ReportDocument doc = imprimir(f, {fila("1")}, {}, {4.0, 2.0});
    EXPECT_NEAR(textos(doc.page(0)).at(0).x1, 4.05, 1e-12);
}

// The order of drawing is lines, then the fixed texts of "T" elements, then data items. The date
// prints day/month/year, the exam code as a number, USUARIO REGISTRO from recibio, and TEXTO FIJO
// and HORA REGISTRO from the extras.
TEST(RotuloMuestra, DrawingOrderAndValues) {
    FormatoRotulo f;
    f.nroItems = 1;
    f.fsize = 8;
    f.font = QStringLiteral("Arial");
    LineaRotulo texto = linea(QStringLiteral("T"), 0, 0, 0, 0);
    texto.cadena = QStringLiteral("CC:");
    f.lineas = {texto, linea(QStringLiteral("L"), 0, 0, 100, 0), linea(QStringLiteral("X"), 0, 0, 9, 9)};
    f.datos = {dato(QStringLiteral("FECHA"), 0, 0),         dato(QStringLiteral("CODIGO EXAMEN"), 0, 0),
               dato(QStringLiteral("TEXTO FIJO"), 0, 0),    dato(QStringLiteral("USUARIO REGISTRO"), 0, 0),
               dato(QStringLiteral("HORA REGISTRO"), 0, 0), dato(QStringLiteral("OBSERVACION"), 0, 0)};
    ExtrasRotulo extras;
    extras.textoFijo = QStringLiteral("AYUNO");
    extras.horaRegistro = QStringLiteral("07:05:00");
    const ReportDocument doc = imprimir(f, {fila("3")}, extras);

    const ReportDocument::Page& p = doc.page(0);
    ASSERT_GE(p.size(), 2);
    EXPECT_EQ(p[0].kind, ReportOp::Kind::Line); // lines before fixed texts before data
    EXPECT_EQ(p[1].text, QStringLiteral("CC:"));
    QStringList valores;
    // mid(1) skips the "CC:" fixed text, which comes before every data value.
    for (const ReportOp& op : textos(p).mid(1))
        valores << op.text;
    // an empty observation prints nothing
    EXPECT_EQ(valores, (QStringList{"12/12/2026", "7", "AYUNO", "RECEPCION", "07:05:00"}));
}

// BARRAS draws the identification as Code 39 filled bars with no text operation, even though the
// item names a font. Ten digits plus start and stop make 12 characters of 5 bars each.
TEST(RotuloMuestra, BarCodeIsDrawnAsBarsNotText) {
    FormatoRotulo f;
    f.nroItems = 1;
    f.datos = {dato(QStringLiteral("BARRAS"), 60, 1000, 12, QStringLiteral("Libre Barcode 39"))};
    const ReportDocument doc = imprimir(f, {fila("1023456789")});

    int barras = 0;
    // arriba starts high so that the first bar sets it.
    double arriba = 1e9, abajo = 0;
    for (const ReportOp& op : doc.page(0)) {
        EXPECT_NE(op.kind, ReportOp::Kind::Text);
        if (op.kind == ReportOp::Kind::FillRect) {
            ++barras;
            arriba = std::min(arriba, std::min(op.y1, op.y2));
            abajo = std::max(abajo, std::max(op.y1, op.y2));
        }
    }
    // 12 characters of 5 bars each (start and stop included)
    EXPECT_EQ(barras, 12 * 5);
    EXPECT_NEAR(abajo, 1000 * 0.001, 1e-6);       // standing on the baseline
    // The height is the item size in points turned into inches: 12/72. The bottom sits at posy,
    // 1000·0.001 = 1.0 inch.
    EXPECT_NEAR(abajo - arriba, 12.0 / 72, 1e-6); // as tall as the font size
}

// An identification plain Code 39 cannot carry still gets its symbol (full ASCII); one with
// characters beyond ASCII gets none, on no label, and is reported once, as printed.
TEST(RotuloMuestra, BarCodeOfTextsPlainCode39CannotCarry) {
    FormatoRotulo f;
    f.nroItems = 3;
    f.datos = {dato(QStringLiteral("BARRAS"), 60, 1000, 12)};
    ReportDocument doc;
    doc.setPageSize({3.0, 2.0});
    ReportCanvas canvas(doc);
    canvas.resetDefaults();
    // Kept as a named object so that barras_rechazadas() can be read after printing.
    RotuloMuestra rotulo(
        f, {fila(QStringLiteral("ab12")), fila(QStringLiteral("PEÑA1")), fila(QStringLiteral("PEÑA1"))}, {});
    rotulo.imprime(canvas);

    ASSERT_EQ(doc.pageCount(), 1);
    int barras = 0;
    for (const ReportOp& op : doc.page(0)) {
        // Rejected identifications leave their labels empty: no text drawn in place of the bars.
        EXPECT_EQ(op.kind, ReportOp::Kind::FillRect);
        ++barras;
    }
    // a, b: two symbol characters each; with 1, 2, start and stop, 8 characters of 5 bars
    EXPECT_EQ(barras, 8 * 5);
    // The same rejected value on two labels is listed only once.
    EXPECT_EQ(rotulo.barras_rechazadas(), QStringList{QStringLiteral("PEÑA1")});
}
