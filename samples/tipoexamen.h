#pragma once

#include "ui/TablaCodigos.h"

// The exam types a sample tube can be taken for ("Tipos de exámen"): a code
// table over the whole catalogue. A row without code is refused as the
// required column it is, and "F2: Grabar" sends every change in one batch
// that goes on past refused rows, closing only when none was refused.
class Tftipoexamen : public TfTablaCodigos {
    Q_OBJECT
public:
    explicit Tftipoexamen(Origen owner);

    // Opens the containers the exams are drawn into.
    QPushButton* SBContenedores = nullptr;
};
