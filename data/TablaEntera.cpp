/*
 * Builds the select-all statement by joining the table name onto the text.
 */
#include "data/TablaEntera.h"

QString sentencia_tabla_entera(const QString& tabla) { return QStringLiteral("select * from ") + tabla; }
