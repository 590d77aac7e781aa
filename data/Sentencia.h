#pragma once

#include "data/QueryObject.h"
#include "data/Value.h"

#include <QString>

#include <vector>

// A statement a service composed, with its :NAME parameters and their values,
// as a dataset takes it (setCommandText, then each value by its name).
struct Sentencia {
    QString sql;
    ParamList parametros;

    // The statement as the client sends it, each parameter a `?`, and the
    // values in the order of the `?`s (null for a name given no value).
    QString posicional() const;
    std::vector<Value> valores() const;
};
