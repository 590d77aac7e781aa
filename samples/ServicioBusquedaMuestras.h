#pragma once

#include "data/QueryObject.h"
#include "data/Sentencia.h"
#include "data/Value.h"

#include <QString>

#include <vector>

class ClientDataSet;
class Tfdm;

// What the sample search is asked for: a text in a column of the list,
// anywhere in it or from it onwards, and the column the rows come in
// (descending, then by number).
struct CriteriosMuestras {
    // toma_nit ("Número"), toma_fecha ("Fecha") or toma_nom ("Paciente")
    QString columna = QStringLiteral("toma_nom");
    QString texto;
    bool cualquier_posicion = true;
    // a column of the list; empty: the search column
    QString orden;
};

// A statement of the search with the values bound to its :NAME parameters
// (the data layer sends them as '?').
using SentenciaMuestras = Sentencia;

// The samples already taken, searched by the criteria of the sample search:
// composes the statement that reads them (planning how the company's search
// indexes serve a text anywhere) and reads it. Errors travel as exceptions
// to the caller's error handling.
class ServicioBusquedaMuestras {
public:
    explicit ServicioBusquedaMuestras(Tfdm& dm) : dm_(dm) {}

    enum class Forma { Directa, Indexada };
    // The statement of a search. The plain form joins samples and exam types,
    // which the database can only answer by sorting every matching sample;
    // the indexed form (the list's) returns the same rows in the same order,
    // with how many times each sample's labels were printed: it reads a text
    // anywhere in the identification or the name from the search indexes, in
    // the list's own order through MUESTRAS_DE_VALORES or, ordered by another
    // column, sorted when it names few patients, names or days.
    SentenciaMuestras sentencia(const CriteriosMuestras& criterios, Forma forma = Forma::Indexada) const;

    // Closes the list, gives it the statement and opens it again.
    static void abrir(ClientDataSet& lista, const SentenciaMuestras& sentencia);
    // Every row of the statement, read at once.
    std::vector<std::vector<Value>> filas(const SentenciaMuestras& sentencia) const;

private:
    Tfdm& dm_;
};
