#pragma once

#include "ui/TablaCodigos.h"

// The countries ("Paises"): code and name, both required.
class Tfpaises : public TfTablaCodigos {
    Q_OBJECT
public:
    explicit Tfpaises(Origen owner);
};
