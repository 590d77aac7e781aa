// Label printing bench: the labels of the demo sample-label format (document type 99,
// prefix '0000', 2 x 1 inch, one label per page) for N label rows, printed to a PDF file by
// the print engine, as the label window does. With --glabels it writes instead, for the same
// rows, the CSV and the label document that glabels-3-batch prints the same labels from; the
// texts in the CSV are the very values the label layout prints (cut to each element's start
// and length), so both sides print identical content.
//
//   bench_rotulos OUT.pdf [N]              prints; last line "bench_rotulos labels=.. ..."
//   bench_rotulos --glabels DIR [N]        writes DIR/rotulos.csv and DIR/rotulos.glabels
//
// N defaults to 1000. The rows are the same on every run (fixed seed).

#include "print/PrintError.h"
#include "print/ReportCanvas.h"
#include "print/ReportSettings.h"
#include "print/ReportSystem.h"
#include "printui/PrintWindows.h"
#include "samples/FormatoRotulo.h"
#include "samples/RotuloMuestra.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>

namespace {

// The demo format exactly as the seed script stores it.
FormatoRotulo formatoDemo() {
    // Builds the label format in memory: a page 2 inches wide and 1 inch high, one label per page,
    // with a default face and size of 8. The size also serves below as the vertical offset added
    // to every position and as the size of any element without its own.
    FormatoRotulo f;
    f.tidoCod = 99;
    f.prefijo = QStringLiteral("0000");
    f.nroItems = 1;
    f.entrelinea = 0;
    f.font = QStringLiteral("Arial");
    f.fsize = 8;
    f.papelAncho = 2.00;
    f.papelAlto = 1.00;

    // Adds one data element at grid position (x, y). Each element starts at character 1 and has
    // repite "N" and liquida "N", so for these elements imprimible depends only on imprime. An
    // element given no face, such as the logo, gets an empty face and no size.
    const auto dato = [&](int item, const char* nombre, const char* imprime, int x, int y, int largo,
                          std::optional<QString> fuente, std::optional<int> tamano) {
        DatoRotulo d;
        d.item = item;
        d.dato = QString::fromUtf8(nombre);
        d.imprime = QString::fromLatin1(imprime);
        d.posx = x;
        d.posy = y;
        d.ini = 1;
        d.longitud = largo;
        d.repite = QStringLiteral("N");
        d.liquida = QStringLiteral("N");
        d.font = fuente.value_or(QString());
        d.fsize = tamano;
        f.datos << d;
    };
    const QString arial = QStringLiteral("Arial");
    // Only elements with imprime "S" reach the glabels document. Those are items 1 to 6, 9, 12 and
    // 13, which become nine CSV columns.
    dato(1, "NOMBRE", "S", 40, 170, 28, arial, 7);
    dato(2, "NIT", "S", 190, 380, 20, arial, 7);
    dato(3, "HISTORIA", "S", 1010, 380, 10, arial, 7);
    dato(4, "BARRAS", "S", 100, 990, 0, QStringLiteral("Libre Barcode 39"), 14);
    dato(5, "NOMBRE EXAMEN", "S", 50, 1330, 28, arial, 7);
    dato(6, "FECHA", "S", 1000, 1750, 0, arial, 7);
    dato(7, "HORA REGISTRO", "N", 700, 1620, 0, arial, 7);
    dato(8, "CODIGO EXAMEN", "N", 1180, 1620, 0, arial, 7);
    dato(9, "TEXTO FIJO", "S", 1000, 1880, 14, arial, 6);
    dato(10, "OBSERVACION", "N", 50, 1880, 40, arial, 6);
    dato(11, "LOGO COMPANIA", "N", 1250, 60, 0, std::nullopt, std::nullopt);
    dato(12, "BARRAS MUESTRA", "S", 120, 1900, 0, arial, 14);
    dato(13, "NUMERO MUESTRA", "S", 1110, 1620, 0, arial, 7);

    // Adds one drawn element. Type "C" is a box and "L" a line, both spanning lx by ly. Type "T"
    // prints the fixed text cadena. A size picks the default face, and no size leaves the face
    // empty.
    const auto linea = [&](int item, const char* tipo, int x, int y, int lx, int ly, const char* cadena,
                           std::optional<int> tamano) {
        LineaRotulo l;
        l.item = item;
        l.tipo = QString::fromLatin1(tipo);
        l.posx = x;
        l.posy = y;
        l.x = lx;
        l.y = ly;
        l.cadena = QString::fromUtf8(cadena);
        l.font = tamano ? arial : QString();
        l.fsize = tamano;
        l.liquida = QStringLiteral("N");
        f.lineas << l;
    };
    linea(1, "C", 20, 1080, 1440, 880, "", std::nullopt);
    linea(2, "L", 20, 1420, 1440, 0, "", std::nullopt);
    linea(3, "T", 40, 380, 0, 0, "CC:", 6);
    linea(4, "T", 880, 380, 0, 0, "HC:", 6);
    linea(5, "T", 1000, 1620, 0, 0, "No.", 6);
    linea(6, "T", 1060, 1620, 0, 0, "Ex:", 6);
    // Only the last text ("Ex:") is marked liquida "S". escribeGlabels skips it, so glabels draws
    // five of the six elements.
    f.lineas.last().liquida = QStringLiteral("S");
    return f;
}

// Values shared by every row: the fixed text, and the registration date and time that the label
// layout draws from.
ExtrasRotulo extrasDemo() {
    ExtrasRotulo e;
    e.textoFijo = QStringLiteral("AYUNO 8 HORAS - ENTREGAR EN RECEPCION");
    e.fechaRegistro = QStringLiteral("03/14/2024");
    e.horaRegistro = QStringLiteral("07:42:15");
    return e;
}

// N label rows with 8 to 10 digit identifications, names and exams of a lab's usual mix.
QList<FilaRotulo> filasDemo(int n) {
    static const char* const nombres[] = {"JUAN",    "MARIA",        "CARLOS",     "ANA",    "LUIS",
                                          "SOFIA",   "JORGE",        "CAMILA",     "ANDRES", "VALENTINA",
                                          "PEDRO",   "LAURA",        "DIEGO",      "PAULA",  "JOSE",
                                          "NATALIA", "MIGUEL ANGEL", "LUZ MARINA", "ÁLVARO", "MÓNICA"};
    static const char* const apellidos[] = {"GARCIA", "RODRIGUEZ", "MARTINEZ",  "LOPEZ",    "GONZALEZ",
                                            "PEREZ",  "SANCHEZ",   "RAMIREZ",   "TORRES",   "FLOREZ",
                                            "RIVERA", "GOMEZ",     "DIAZ",      "MUÑOZ",    "CASTAÑO",
                                            "OSPINA", "VALENCIA",  "HERNÁNDEZ", "QUINTERO", "BETANCUR"};
    struct Examen {
        int codigo;
        const char* nombre;
    };
    static const Examen examenes[] = {{101, "HEMOGRAMA COMPLETO"},
                                      {102, "GLICEMIA EN AYUNAS"},
                                      {103, "PERFIL LIPIDICO"},
                                      {104, "CREATININA EN SUERO"},
                                      {105, "PARCIAL DE ORINA"},
                                      {106, "COPROLOGICO"},
                                      {107, "HORMONA ESTIMULANTE DEL TIROIDES"},
                                      {108, "HEMOGLOBINA GLICOSILADA"},
                                      {109, "ANTIGENO PROSTATICO ESPECIFICO"},
                                      {110, "UROCULTIVO"},
                                      {111, "TIEMPO DE PROTROMBINA"},
                                      {112, "ACIDO URICO"}};
    // The seed is fixed, so each run yields the same rows for the same N. The rows printed to PDF
    // therefore match those written for glabels.
    std::mt19937 rng(20240314);
    // Draws from 0 to hasta - 1 by taking the remainder; for example, uno(3) gives 0, 1 or 2.
    const auto uno = [&](int hasta) { return int(rng() % unsigned(hasta)); };
    QList<FilaRotulo> filas;
    filas.reserve(n);
    for (int i = 0; i < n; ++i) {
        FilaRotulo f;
        // Gives 8, 9 or 10 digits. The first digit is drawn from 1 to 9, so an identification
        // never starts with 0.
        const int digitos = 8 + uno(3);
        QString nit = QString::number(1 + uno(9));
        while (nit.size() < digitos)
            nit += QChar(u'0' + uno(10));
        f.nit = nit;
        // One given name and two surnames, each drawn on its own, so the two surnames may be the
        // same.
        f.nombre = QString::fromUtf8(nombres[uno(20)]) + u' ' + QString::fromUtf8(apellidos[uno(20)]) + u' ' +
                   QString::fromUtf8(apellidos[uno(20)]);
        // History numbers run from HC10000 to HC99999.
        f.idhis = QStringLiteral("HC") + QString::number(10000 + uno(90000));
        const Examen& ex = examenes[uno(12)];
        f.codexa = ex.codigo;
        f.nomexa = QString::fromUtf8(ex.nombre);
        // One of 366 consecutive days counted from the first day of the year.
        f.fecha = QDate(2024, 1, 1).addDays(uno(366));
        f.recibio = QStringLiteral("TOMADOR%1").arg(1 + uno(4));
        // Sample numbers are 1000000 + i, unique for each row, so labels can be told apart in the
        // output.
        f.muestra = 1000000 + i;
        filas << f;
    }
    return filas;
}

// On Linux, ru_maxrss is the process's peak resident size in kilobytes. It is printed as
// peak_rss_kb.
long peakRssKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// An element is put in the glabels document only when it is printed, does not repeat, and is not
// marked liquida "S".
bool imprimible(const DatoRotulo& d) {
    return d.imprime == QLatin1String("S") && d.repite == QLatin1String("N") &&
           d.liquida != QLatin1String("S");
}

// The face fontconfig draws a family with here (Arial -> Liberation Sans), the one our PDF
// shows: glabels, handed a family it has no face of that name for, falls back to its default.
QString caraReal(const QString& familia) {
    // Asks fc-match for the first family name of the face it picks. If it fails to finish within
    // five seconds, exits with a nonzero code or prints nothing, the family is returned unchanged.
    QProcess fc;
    fc.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), familia});
    if (!fc.waitForFinished(5000) || fc.exitCode() != 0)
        return familia;
    const QString cara = QString::fromUtf8(fc.readAllStandardOutput()).trimmed();
    return cara.isEmpty() ? familia : cara;
}

// Field names replace spaces with underscores, so "NOMBRE EXAMEN" becomes NOMBRE_EXAMEN. The same
// name is used for the CSV header and for each Field or barcode field, which keeps the two
// matched.
QString campo(const QString& dato) { return QString(dato).replace(u' ', u'_'); }

// Every value is quoted and inner quotes are doubled, so a"b becomes "a""b". Commas in names then
// stay inside one column.
QString csv(const QString& v) { return u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString xml(const QString& v) { return v.toHtmlEscaped(); }

// Four decimals with the inch unit; for example, 0.5 becomes "0.5000in".
QString pulgadas(double v) { return QString::number(v, 'f', 4) + QStringLiteral("in"); }

// Rough ascent of the sans face over its size, to turn a baseline into the top of a text box.
constexpr double kAscenso = 0.905;

// The CSV of the rows and a glabels-3 document of the same label: page 2 x 1 inch, one
// label on it, every element at the place the label layout gives it (grid x scale, top of a
// text = its baseline less the face's ascent, texts never wrapped), fields merged from the CSV,
// the identification as a Code 39 symbol without text, its bars where ours stand and as tall.
void escribeGlabels(const QString& dir, const FormatoRotulo& f, const QList<FilaRotulo>& filas,
                    const ExtrasRotulo& extras) {
    // The result of mkpath is not checked. If the directory cannot be made, the file open below
    // fails and throws.
    QDir().mkpath(dir);
    // The same label object the PDF side uses provides valor() and corte(), so the CSV holds
    // exactly the texts the layout would print.
    RotuloMuestra rotulo(f, filas, extras);
    const double ancho = *f.papelAncho, alto = *f.papelAlto;
    // Horizontal grid positions are multiplied by ex (paper width over 1500 units) and vertical
    // ones by ey (paper height over 2000 units) to become inches.
    const double ex = RotuloMuestra::escala(ancho, 1500), ey = RotuloMuestra::escala(alto, 2000);
    // The layout offsets every vertical position by the format's font size. For example, NIT at
    // posy 380 is placed at (380 + 8) * ey.
    const int vsep = f.fsize.value_or(0);
    const QString familia = caraReal(f.font);
    // glabels' GNU Barcode backend puts a margin of 10 points above and left of the bars
    constexpr double kMargenBarras = 10.0 / 72.0;

    // The logo has no CSV value or glabels object even if marked for printing. The remaining
    // elements fix both the column order and the object list.
    QList<DatoRotulo> datos;
    for (const DatoRotulo& d : f.datos)
        if (imprimible(d) && d.dato != QLatin1String("LOGO COMPANIA"))
            datos << d;

    {
        QFile file(dir + QStringLiteral("/rotulos.csv"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the CSV");
        QTextStream out(&file);
        QStringList claves;
        for (const DatoRotulo& d : datos)
            claves << campo(d.dato);
        // The first line holds the keys, as the Text/Comma/Line1Keys merge declared at the end
        // expects.
        out << claves.join(u',') << '\n';
        for (const FilaRotulo& fila : filas) {
            QStringList valores;
            for (const DatoRotulo& d : datos)
                valores << csv(RotuloMuestra::corte(rotulo.valor(d.dato, fila), d.ini, d.longitud));
            out << valores.join(u',') << '\n';
        }
    }

    // a0 to a5 form the identity matrix, so no object is rotated, scaled or skewed.
    const QString afin = QStringLiteral(R"(a0="1" a1="0" a2="0" a3="1" a4="0" a5="0")");
    QString objetos;
    QTextStream o(&objetos);
    // Places a text box with its top at the baseline less the ascent, never above the page. For
    // size 7 the top sits 0.905 * 7 / 72 ≈ 0.0880 inch above the baseline. The box runs to twice
    // the page width, so no text wraps, and is 1.3 times the size tall.
    const auto texto = [&](double x, double base, int tamano, const QString& contenido) {
        const double y = std::max(0.0, base - kAscenso * tamano / 72.0);
        o << "    <Object-text x=\"" << pulgadas(x) << "\" y=\"" << pulgadas(y) << "\" w=\""
          << pulgadas(2 * ancho - x) << "\" h=\"" << pulgadas(1.3 * tamano / 72.0)
          << "\" justify=\"Left\" valign=\"Top\" auto_shrink=\"False\" " << afin
          << ">\n      <Span font_family=\"" << familia << "\" font_size=\"" << tamano
          << "\" font_weight=\"Regular\" font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\">"
          << contenido << "</Span>\n    </Object-text>\n";
    };
    // Boxes and lines are written first, then fixed texts, then fields and barcodes. Types other
    // than "C" and "L" draw nothing in this loop.
    for (const LineaRotulo& l : f.lineas) {
        if (l.liquida == QLatin1String("S"))
            continue;
        // For example, box item 1 has its corner at (20 * ex, (1080 + 8) * ey) and spans 1440 * ex
        // by 880 * ey.
        const double x = l.posx.value_or(0) * ex, y = (l.posy.value_or(0) + vsep) * ey;
        const double lx = l.x.value_or(0) * ex, ly = l.y.value_or(0) * ey;
        if (l.tipo == QLatin1String("C"))
            o << "    <Object-box x=\"" << pulgadas(x) << "\" y=\"" << pulgadas(y) << "\" w=\""
              << pulgadas(lx) << "\" h=\"" << pulgadas(ly)
              << "\" line_width=\"0.48pt\" line_color=\"0x000000ff\" "
              << "fill_color=\"0x00000000\" " << afin << "/>\n";
        else if (l.tipo == QLatin1String("L"))
            o << "    <Object-line x=\"" << pulgadas(x) << "\" y=\"" << pulgadas(y) << "\" dx=\""
              << pulgadas(lx) << "\" dy=\"" << pulgadas(ly)
              << "\" line_width=\"0.48pt\" line_color=\"0x000000ff\" " << afin << "/>\n";
    }
    // Fixed texts without their own size use the format's size. Their strings are escaped because
    // they go into the document verbatim.
    for (const LineaRotulo& l : f.lineas)
        if (l.liquida != QLatin1String("S") && l.tipo == QLatin1String("T"))
            texto(l.posx.value_or(0) * ex, (l.posy.value_or(0) + vsep) * ey, l.fsize.value_or(vsep),
                  xml(l.cadena));
    for (const DatoRotulo& d : datos) {
        const double x = d.posx.value_or(0) * ex, base = (d.posy.value_or(0) + vsep) * ey;
        const int tamano = d.fsize.value_or(vsep);
        // The sample barcode is Code 128 with its check character and a fixed width of 1 inch.
        if (d.dato == QLatin1String("BARRAS MUESTRA")) {
            // GNU Barcode's Code 128 draws one module as one unit: scaled to our 0.010 inch module
            const double alto_barras = tamano / 72.0;
            // The shape is moved up and left by the backend's margin and up by its height, so the
            // bars end at the element's baseline. At size 14 the bars are 14 / 72 ≈ 0.1944 inch
            // tall.
            o << "    <Object-barcode x=\"" << pulgadas(x - kMargenBarras) << "\" y=\""
              << pulgadas(base - alto_barras - kMargenBarras) << "\" w=\"" << pulgadas(1.0) << "\" h=\""
              << pulgadas(alto_barras) << "\" backend=\"gnu-barcode\" style=\"Code128\" text=\"False\" "
              << "checksum=\"True\" color=\"0x000000ff\" field=\"" << campo(d.dato) << "\" " << afin
              << "/>\n";
        } else if (d.dato == QLatin1String("BARRAS")) {
            const double alto_barras = tamano / 72.0;
            o << "    <Object-barcode x=\"" << pulgadas(x - kMargenBarras) << "\" y=\""
              << pulgadas(base - alto_barras - kMargenBarras) << "\" w=\"" << pulgadas(ancho - 2 * x)
              << "\" h=\"" << pulgadas(alto_barras)
              << "\" backend=\"gnu-barcode\" style=\"Code39\" text=\"False\" checksum=\"False\" "
              << "color=\"0x000000ff\" field=\"" << campo(d.dato) << "\" " << afin << "/>\n";
        } else {
            // Every other element becomes a text that merges its CSV column by field name.
            texto(x, base, tamano, QStringLiteral("<Field name=\"%1\"/>").arg(campo(d.dato)));
        }
    }
    // Flushes the stream so the objetos string holds every object before it is written into the
    // document.
    o.flush();

    QFile file(dir + QStringLiteral("/rotulos.glabels"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the label document");
    QTextStream out(&file);
    // The template is a single label filling the whole page in a 1 by 1 layout. The merge source
    // is named relative to the document, so both files must stay in the same directory.
    out << "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
        << "  <Template brand=\"Bench\" part=\"R2x1\" size=\"Other\" width=\"" << pulgadas(ancho)
        << "\" height=\"" << pulgadas(alto) << "\" description=\"Rotulo muestra\">\n"
        << "    <Label-rectangle id=\"0\" width=\"" << pulgadas(ancho) << "\" height=\"" << pulgadas(alto)
        << "\" round=\"0pt\" x_waste=\"0pt\" y_waste=\"0pt\">\n"
        << "      <Layout nx=\"1\" ny=\"1\" x0=\"0pt\" y0=\"0pt\" dx=\"" << pulgadas(ancho) << "\" dy=\""
        << pulgadas(alto) << "\"/>\n    </Label-rectangle>\n  </Template>\n"
        << "  <Objects id=\"0\" rotate=\"False\">\n"
        << objetos << "  </Objects>\n"
        << "  <Merge type=\"Text/Comma/Line1Keys\" src=\"rotulos.csv\"/>\n</Glabels-document>\n";
}

} // namespace

int main(int argc, char** argv) {
    // The arguments exclude the program name and are decoded in the local 8-bit encoding.
    const QStringList args = [&] {
        QStringList l;
        for (int i = 1; i < argc; ++i)
            l << QString::fromLocal8Bit(argv[i]);
        return l;
    }();
    // --glabels is recognised only as the first argument. After it, the same one or two arguments
    // (target, then N) are expected.
    const bool glabels = !args.isEmpty() && args.first() == QLatin1String("--glabels");
    const QStringList resto = glabels ? args.mid(1) : args;
    if (resto.isEmpty() || resto.size() > 2) {
        std::fprintf(stderr, "usage: bench_rotulos OUT.pdf [N]\n       bench_rotulos --glabels DIR [N]\n");
        return 2;
    }
    bool ok = true;
    // A count that does not parse, such as "abc", or is below 1, such as "0", exits with code 2,
    // the same as a usage error.
    const int n = resto.size() == 2 ? resto.at(1).toInt(&ok) : 1000;
    if (!ok || n < 1) {
        std::fprintf(stderr, "bench_rotulos: N must be a positive number\n");
        return 2;
    }

    // The platform has to be chosen before the QApplication is built. Without a display, the
    // offscreen platform is used unless the environment names another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The total timer starts before the application exists, so process_s also covers starting Qt
    // and building the rows.
    QElapsedTimer total;
    total.start();
    QApplication app(argc, argv);

    const FormatoRotulo formato = formatoDemo();
    const ExtrasRotulo extras = extrasDemo();
    // The rows are built before either path, so both work from the same N rows.
    const QList<FilaRotulo> filas = filasDemo(n);
    try {
        if (glabels) {
            // The glabels path ends here without starting a print job, and so prints no timing
            // line.
            escribeGlabels(resto.first(), formato, filas, extras);
            std::printf("bench_rotulos: wrote %s/rotulos.csv and rotulos.glabels (%d labels)\n",
                        qPrintable(resto.first()), n);
            return 0;
        }

        // job_s covers building the label and the print system and running the job. It leaves out
        // startup and row generation.
        const qint64 inicio = total.nsecsElapsed();
        RotuloMuestra rotulo(formato, filas, extras);
        ReportSystem system;
        printui::attach(system); // the status window, as in the label window
        system.settings().destination = ReportSettings::Destination::File;
        system.settings().fileFormat = QStringLiteral("pdf");
        system.settings().outputFileName = resto.first();
        // The paper size and title are set before printing. The title uses the first row's
        // identification, which exists because N is at least 1.
        system.onBeforePrint = [&](ReportSystem& s) {
            s.setPaperSize(*formato.papelAncho, *formato.papelAlto);
            s.setTitle(QStringLiteral("MUESTRA ") + filas.first().nit);
        };
        system.onPrint = [&](ReportCanvas& canvas) {
            canvas.resetDefaults();
            rotulo.imprime(canvas);
        };
        // A job that did not run exits with code 1, and no timing line is printed.
        if (!system.execute()) {
            std::fprintf(stderr, "bench_rotulos: the print job did not run\n");
            return 1;
        }
        const qint64 fin = total.nsecsElapsed();
        // This is the single result line: labels requested, pages the document ended with, job and
        // process seconds, and peak memory.
        std::printf("bench_rotulos labels=%d pages=%d job_s=%.4f process_s=%.4f peak_rss_kb=%ld\n", n,
                    system.document().pageCount(), (fin - inicio) / 1e9, fin / 1e9, peakRssKb());
    } catch (const PrintError& e) {
        std::fprintf(stderr, "bench_rotulos: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_rotulos: %s\n", e.what());
        return 1;
    }
    return 0;
}
