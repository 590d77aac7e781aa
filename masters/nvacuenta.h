#pragma once

#include "masters/fichacuenta.h"

// "Nueva cuenta": accounts entered one after another. The code it is given
// (when not empty) starts the first one. Typing a code that exists is refused;
// a new code takes the detail flags of its parent. "PUC" (F5) copies an
// account from the catalogue. After each save the window stays open on a
// fresh record; an account the database refused is discarded, and the
// message names it and says why.
class Tfnvacuenta : public Tffichacuenta {
    Q_OBJECT
public:
    Tfnvacuenta(Origen owner, const QString& codigo);
    ~Tfnvacuenta() override;

    // Opens the screen on `codigo` as an MDI child when the user may work
    // with the accounting module; otherwise says so.
    static void abrir(Origen owner, const QString& codigo);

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
