/*
 * Each function here opens its own read-only transaction, reads everything through `lista`, and
 * commits before returning. `filas` first lists the user tables and then dumps each one.
 * `metadatos` appends one sorted block per kind of definition in a fixed order, with each row
 * tagged by its kind in the first column. Two databases built the same way therefore give equal
 * maps and lists.
 */
#pragma once

// A picture of a database to compare before and after: every row of every
// table, and the definitions of its tables, columns, indexes, constraints,
// triggers, procedures and sequences.
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"

#include <QString>
#include <QStringList>

#include <map>

namespace foto {

// Runs one select and returns each row as its values joined by '|'.
inline QStringList lista(FbTransaction& tx, const QString& sql) {
    QStringList out;
    FbStatement q(tx, sql);
    auto c = q.openCursor();
    while (c->fetch()) {
        QStringList fila;
        for (const Value& v : c->values())
            fila << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << fila.join(QLatin1Char('|'));
    }
    // Sorting makes the result independent of the order the server returns rows in, so only the
    // contents are compared.
    out.sort();
    return out;
}

// Every table's rows, each as its values in text, sorted; VERSION_ESQUEMA without
// its dates and program version, which differ from run to run.
inline std::map<QString, QStringList> filas(FbConnection& c) {
    std::map<QString, QStringList> out;
    FbTransaction tx(c, FbTransaction::Mode::ReadOnly);
    // Only user tables are taken: a system flag that is zero or missing, and no view source, so
    // views are left out.
    for (const QString& tabla :
         lista(tx, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")))
        out[tabla] = lista(tx, tabla == QLatin1String("VERSION_ESQUEMA")
                                   ? QStringLiteral("SELECT VERS_PASO, VERS_NOMBRE FROM VERSION_ESQUEMA")
                                   : QStringLiteral("SELECT * FROM \"%1\"").arg(tabla));
    tx.commit();
    return out;
}

// Rows are sorted within each kind only; the kinds keep the order in which they are appended
// below.
inline QStringList metadatos(FbConnection& c) {
    FbTransaction tx(c, FbTransaction::Mode::ReadOnly);
    QStringList out;
    // The length prefers the character length and falls back to the byte length when no character
    // length is set.
    out << lista(
        tx, QStringLiteral(
                "SELECT 'columna', TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), "
                "F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
                "COALESCE(RF.RDB$NULL_FLAG, 0), RF.RDB$DEFAULT_SOURCE "
                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"));
    out << lista(tx, QStringLiteral("SELECT 'indice', TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), "
                                    "COALESCE(I.RDB$UNIQUE_FLAG, 0), COALESCE(I.RDB$INDEX_TYPE, 0), "
                                    "COALESCE(I.RDB$INDEX_INACTIVE, 0), I.RDB$EXPRESSION_SOURCE, "
                                    "(SELECT LIST(TRIM(S.RDB$FIELD_NAME)) FROM RDB$INDEX_SEGMENTS S "
                                    "WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                                    "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"));
    // Constraints whose names start with INTEG_ are skipped, since Firebird generates those names
    // and they can differ between two databases with the same schema.
    out << lista(tx,
                 QStringLiteral("SELECT 'restriccion', TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$RELATION_NAME), "
                                "RDB$CONSTRAINT_TYPE, TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                "WHERE RDB$CONSTRAINT_NAME NOT STARTING 'INTEG_'"));
    out << lista(
        tx, QStringLiteral("SELECT 'disparador', TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), "
                           "RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), "
                           "RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lista(tx, QStringLiteral("SELECT 'procedimiento', TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE "
                                    "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lista(tx, QStringLiteral("SELECT 'parametro', TRIM(RDB$PROCEDURE_NAME), TRIM(RDB$PARAMETER_NAME), "
                                    "RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER FROM RDB$PROCEDURE_PARAMETERS "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Sequences are compared by name only; their current values are not read.
    out << lista(tx, QStringLiteral("SELECT 'secuencia', TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    tx.commit();
    return out;
}

} // namespace foto
