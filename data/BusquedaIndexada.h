#pragma once

#include "data/QueryObject.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Tfdm;

// Conditions that let Firebird answer a search for a text anywhere in an
// identification, a record number or a name from the company database's
// search indexes, instead of reading every row. Each only narrows the rows a
// statement reads: the statement keeps its own LIKE conditions, which decide.
// A look-up the database refuses narrows nothing: the search statement then
// meets the same refusal and reports it as any other.
namespace busqueda {

// Words of the vocabulary a piece may stand for, beyond which it narrows
// nothing (a piece such as "a" is in most words).
constexpr int kPalabrasPorPieza = 100;

// The blank-separated pieces of a text searched anywhere, without the empty
// ones; nothing when a piece holds a wildcard of LIKE ('%' or '_'), which
// may match across blanks.
std::optional<QStringList> piezas(const QString& texto);

// A condition on BUSQUEDA_TEXTOS (alias b) met by every text that holds each
// piece inside one of its words, served by the indexes of its six words.
// Empty when no piece narrows the texts.
QString condicion_textos(Tfdm& dm, const QStringList& piezas);
// What one piece asks of a row of BUSQUEDA_TEXTOS: one of its first six words
// is one of `palabras` (the index's words holding the piece, read from the
// database), or the text has more than six words.
QString condicion_palabras(const std::vector<Value>& palabras);

// A condition on an identification of TERCEROS (`columna` names it) met by
// every value holding each piece of three characters or more, served by the
// indexes of its positions. Empty when no piece is that long.
QString condicion_identificacion(const QString& columna, const QStringList& piezas);
// The same with each piece bound: the condition names it :PIEZAn (n going on
// from the values already in `valores`), and the piece is added to them.
QString condicion_identificacion(const QString& columna, const QStringList& piezas, ParamList& valores);
// The same on the record number of REGISTRO.
QString condicion_historia(const QString& columna, const QStringList& piezas);

// Rows of "select 1 <desde>", counted up to tope + 1 (tope + 1 when refused).
qint64 cuenta(Tfdm& dm, const QString& desde, qint64 tope);

// The dates from `desde` to `hasta` whose text as Firebird writes a date
// (YYYY-MM-DD) holds `texto`, upper-cased; at most tope + 1 of them.
QList<QDate> fechas(const QString& texto, QDate desde, QDate hasta, int tope);

} // namespace busqueda
