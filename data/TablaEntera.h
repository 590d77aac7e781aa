#pragma once

#include <QString>

// The statement that reads every row of one table, for a code table edited
// whole; the name comes from the program's own definitions, never from input.
QString sentencia_tabla_entera(const QString& tabla);
