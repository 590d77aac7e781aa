#pragma once

#include "samples/FormatoRotulo.h"

#include <QChar>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class Tfdm;

// The database work of the label screens that is not a plain read or save of
// their datasets: moving or scaling every element of a format at once, and
// what a sample's labels print (its rows, its registration date and time, the
// company logo), read alike by the label window and the editor's live label.
// Errors travel as exceptions to the caller's error handling.
class ServicioFormato {
public:
    explicit ServicioFormato(Tfdm& dm) : dm_(dm) {}

    // Runs MOVER_FORMATO on the format TIPO / PREFI: moves (R, L, U, D) by
    // `posiciones` grid units or scales (M, Y, C, X) the elements whose Y lies
    // between `desde` and `hasta`.
    void mover_formato(int tipo, const QString& prefijo, int posiciones, int desde, int hasta, QChar accion);

    // The newest sample's number; none when no sample was registered yet.
    std::optional<qint64> ultima_muestra();
    // The label rows of a sample (impr_muestra) with each exam's container, in
    // the order the procedure gives them, or in the order of draw when the
    // setting asks for it.
    QList<FilaRotulo> filas_muestra(qint64 muestra);
    // Date and time the sample was registered (its newest insert in the audit
    // trail), in the program's date and time formats; empty when unknown.
    ExtrasRotulo extras_muestra(qint64 muestra);
    // The working company's logo (its company record's picture); null when it has none.
    QImage logo_compania();

    // How many times the sample's labels were printed.
    int impresiones(qint64 muestra);
    // Records one print of the sample's labels by the logged-in user, now:
    // where it went, how many copies, and the reason given for a reprint.
    void registrar_impresion(qint64 muestra, const QString& destino, int copias, const QString& motivo);
    // Whether a reprint asks for its reason ("REIMPRESION REQUIERE MOTIVO" is
    // "SI"); a company database without that setting does not ask.
    bool reimpresion_requiere_motivo();

private:
    Tfdm& dm_;
};
