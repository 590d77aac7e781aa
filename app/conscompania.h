#pragma once

#include "app/dialogocompania.h"

class QPushButton;

// "Consulta de compañías": the COMPANIA record of the company in
// session().cod_compania, every field editable (the code too). "F2: &Grabar"
// stores the changes and closes; a change the database refuses is reported
// and the dialog stays open with it.
class Tfconscompania : public Tfdialogocompania {
    Q_OBJECT
public:
    explicit Tfconscompania(Origen owner);
    ~Tfconscompania() override;

    void SBGrabarClick() override;

    QPushButton* SBSucursales = nullptr;
};
