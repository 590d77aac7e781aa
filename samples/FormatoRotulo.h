#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class ClientDataSet;

// One data element of a label format (a FORMATO_DATOS row). Empty numeric columns are
// std::nullopt; where the layout counts them as 0 it says so.
struct DatoRotulo {
    int item = 0;
    QString dato;                  // DAFO_DATO, e.g. "NOMBRE", "BARRAS"
    QString imprime;               // DAFO_IMPRIME 'S'/'N'
    std::optional<int> posx, posy; // DAFO_POSX, DAFO_POSY
    std::optional<int> ini;        // DAFO_INI
    std::optional<int> longitud;   // DAFO_LONG
    QString repite;                // DAFO_REPITE
    QString liquida;               // DAFO_LIQUIDA
    QString font;                  // DAFO_FONT
    std::optional<int> fsize;      // DAFO_FSIZE
};

// One fixed element (a FORMATO_LINEAS row).
struct LineaRotulo {
    int item = 0;
    QString tipo;                  // FOLI_TIPO 'T', 'L', 'C', 'G'
    std::optional<int> posx, posy; // FOLI_POSX, FOLI_POSY
    std::optional<int> x, y;       // FOLI_X, FOLI_Y (extent of a line or box)
    QString cadena;                // FOLI_CADENA
    QString font;                  // FOLI_FONT
    std::optional<int> fsize;      // FOLI_FSIZE
    QString liquida;               // FOLI_LIQUIDA
    QByteArray imagen;             // FOLI_IMAGEN: the bytes of a bitmap file
};

// A label format: the FORMATOS header with its elements, in the order they were read.
struct FormatoRotulo {
    int tidoCod = 99;
    QString prefijo = QStringLiteral("0000");
    QString impresora;                // FORM_IMPRE
    std::optional<int> nroItems;      // FORM_NROITEMS
    std::optional<int> entrelinea;    // FORM_ENTRELINEA
    QString font;                     // FORM_FONT
    std::optional<int> fsize;         // FORM_FSIZE
    std::optional<double> papelAncho; // FORM_PAPELAN
    std::optional<double> papelAlto;  // FORM_PAPELAL
    QList<DatoRotulo> datos;
    QList<LineaRotulo> lineas;

    // From the current record of a FORMATOS dataset and every row of its two element sets
    // (FORMATO_DATOS, FORMATO_LINEAS), as the label printer and the format editor hold them.
    static FormatoRotulo desde(ClientDataSet& formato, ClientDataSet& datos, ClientDataSet& lineas);
};

// One label: a row of impr_muestra.
struct FilaRotulo {
    QString nit;
    QString nombre;
    QString idhis;
    std::optional<int> codexa;
    QString nomexa;
    QString obs;
    QDate fecha;
    QString recibio;
    std::optional<qint64> muestra; // NUMERO: the sample number
    QString tubo;                  // TUBO: the exam's container, "Lila · EDTA K2"; "" when none
};

// Values of one print run that do not come from the label rows.
struct ExtrasRotulo {
    QString textoFijo;     // "Texto fijo:" of the print window
    QString fechaRegistro; // audi_fecha of the sample's insert, as text ("" when none)
    QString horaRegistro;  // audi_hora of the same row
    QImage logo;           // the working company's logo
};
