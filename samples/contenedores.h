#pragma once

#include "ui/TablaCodigos.h"

// The sample containers ("Contenedores"): a code table of the tubes, bottles and cups, each with
// its cap colour (in words and as the colour itself, "#RRGGBB"), its additive, its place in the
// order of draw and whether it is in use. Opened from the exam types and from "Mantenimiento".
class Tfcontenedores : public TfTablaCodigos {
    Q_OBJECT
public:
    explicit Tfcontenedores(Origen owner);
};
