#pragma once

#include "data/QueryObject.h"
#include "data/Sentencia.h"
#include "data/Value.h"

#include <QString>
#include <QStringList>

#include <vector>

class FbConnection;

// What the user asks of a third party search.
struct CriteriosTerceros {
    // Where the search looks (the search screen's "Buscar en:", in its order).
    enum Columna { Identificacion = 0, Nombre = 1, Contacto = 2, Historia = 3 };
    Columna columna = Nombre;
    QString texto;                 // as typed
    bool cualquierPosicion = true; // each word anywhere in the column, or the column from the text on
};

// A statement and the values it is run with. Every value the user typed is
// a parameter (:P1, :I1, ...; a name may stand in several places), never
// text of the statement.
using SentenciaTerceros = Sentencia;

// The statements of the third party searches: the list a search screen
// opens with, and the statement each search reads, planned from the
// criteria alone (no widgets), so that tests and benches run the very
// statement the screen runs.
class ServicioBusquedaTerceros {
public:
    // How a search reads the third parties.
    struct Consulta {
        QString base; // the statement searches append to
        QString nit;  // the identification as a condition names it
        // The base statement's from clause; the same led by the search texts
        // (%1: the column of the third parties that carries the text); and the
        // same led by the clinical-record register (empty when the base has no
        // record number).
        QString desde, desdeTextos, desdeHistoria;
    };
    // The patients with their clinical-record number (the patient search).
    static const Consulta& pacientes();
    // Any third party with its roles (the general third party search).
    static const Consulta& general();

    // Reads the search indexes through `conexion` (the company database).
    explicit ServicioBusquedaTerceros(FbConnection& conexion, const Consulta& consulta = pacientes());

    // The column a search looks in and sorts by.
    static QString columna(CriteriosTerceros::Columna c);

    // Every third party of the base statement, by name.
    SentenciaTerceros sentencia_inicial() const;
    // The search statement itself: the base statement, one clause per search
    // word (the first four words of the text split at every blank; the first
    // always, the others when not empty), then the order. In the clauses the
    // identification is named as the base statement needs it (the
    // clinical-record register has a column of the same name).
    SentenciaTerceros sentencia_busqueda(const CriteriosTerceros& criterios) const;
    // The statement the list reads for a search: the same rows as
    // sentencia_busqueda, in the same order. Words looked for anywhere are
    // narrowed by the company's search indexes: in the name or the contact,
    // the list walks the search texts in order, reading only those that hold
    // a word with each piece; in the identification or the record number, it
    // walks the list in order, reading only the rows that hold each piece at
    // one of their positions. Otherwise it is sentencia_busqueda's.
    SentenciaTerceros sentencia_lista(const CriteriosTerceros& criterios) const;

private:
    // The clauses of the search words alone, joined by "and" (each ends in a
    // blank); their values go to `parametros`.
    QString condiciones(const CriteriosTerceros& criterios, ParamList& parametros) const;
    // The conditions on the search indexes that narrow a search for
    // `piezas` anywhere; empty when they narrow nothing. `base` and `orden`
    // become the statement's from clause and order when they narrow.
    QString condicion_indice(CriteriosTerceros::Columna c, const QStringList& piezas, QString& base,
                             QString& orden, ParamList& parametros) const;
    QString condicion_textos(const QStringList& piezas) const;

    FbConnection& conexion_;
    Consulta consulta_;
};
