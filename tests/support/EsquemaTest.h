#pragma once

// What the schema tests do to a database beside the program: run a script on it as SYSDBA and
// read its schema version.
#include "data/Esquema.h"
#include "data/ScriptRunner.h"
#include "tests/support/RawConnection.h"

namespace esquemaprueba {

inline void correr(const QString& base, const QString& script) {
    FbConnection c;
    rawdb::connect(c, base);
    ScriptRunner(c).run(script);
    c.close();
}

inline esquema::Estado estadoDe(const QString& base, esquema::TipoBase tipo) {
    FbConnection c;
    rawdb::connect(c, base);
    const esquema::Estado e = esquema::estado(c, tipo);
    c.close();
    return e;
}

} // namespace esquemaprueba
