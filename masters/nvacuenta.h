#pragma once

#include "masters/fichacuenta.h"

// "Nueva cuenta": accounts entered one after another. A code handed over in
// codigo_cuenta starts the first one. Typing a code that exists is refused;
// a new code takes the detail flags of its parent. "PUC" (F5) copies an
// account from the catalogue. After each save the window stays open on a
// fresh record; an account the database refused is discarded, and the
// message names it and says why.
class Tfnvacuenta : public Tffichacuenta {
    Q_OBJECT
public:
    explicit Tfnvacuenta(Origen owner);
    ~Tfnvacuenta() override;

    // Opens the screen as an MDI child when the user may work with the
    // accounting module; otherwise says so and the code handed over is
    // dropped.
    static void abrir(Origen owner);

    // "F2". True when the account reached the database.
    bool SBGrabarClick();
    // "Esc": drops the account being entered and closes.
    void SBCancelarClick();
    // "PUC" (F5): copies an account picked in the catalogue.
    void SBPucClick();

    QPushButton* SBPuc = nullptr;

protected:
    void campo_cambiado(const Field& field) override;

private:
    void nuevo_registro();
    // New-account code rule: an existing code is refused and emptied; a new
    // one takes its parent's detail flags.
    void regla_codigo();
};
