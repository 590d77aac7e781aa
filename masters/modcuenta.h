#pragma once

#include "masters/dmcnt.h"
#include "masters/fichacuenta.h"

// "Modificar cuenta": changes accounts, moving through all of them in code
// order from `codigo`. A save that changed the third party, cost centre or
// withholding flags offers to give them to the sub-accounts too. When the first account shown has movements
// its three flags stay locked.
class Tfmodcuenta : public Tffichacuenta {
    Q_OBJECT
public:
    Tfmodcuenta(Origen owner, const QString& codigo);
    ~Tfmodcuenta() override;

    // "F2". True when the account reached the database.
    bool SBGrabarClick();
    // "Esc": drops what was not sent and closes.
    void SBCancelarClick();
    // "F4: Anterior" and "F5: Siguiente": the current account is sent first;
    // a beep at either end.
    void SBAnteriorClick();
    void SBSiguienteClick();

    QPushButton* SBAnterior = nullptr;
    QPushButton* SBSiguiente = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    void ajustable_cambiado(bool marcado) override;

private:
    // Sends the account being edited; false when the database refused it
    // (the change stays on screen).
    bool enviar();
    void mover(bool adelante);
    // Edits the current account, remembering its flags, and sets the check
    // boxes from it.
    void editar();
    // Moves to the account, fetching packets until it is loaded.
    bool ubicar(const QString& codigo);
    Tfdmcnt::Detalle detalle() const;
    Tfdmcnt::Detalle referencia_; // the flags when editing began
};
