#pragma once

#include "patients/fichatercerotm.h"

class QButtonGroup;
class QFrame;
class QRadioButton;

// "Modificar tercero": changes the third party it is opened on. The
// record stays in edit mode, signed with the user who saves it; each
// "F2: Guardar" sends the changes made since the last one. Saving needs
// option 10 of the user's module.
class Tfmodtercerotm : public Tffichatercerotm {
    Q_OBJECT
public:
    Tfmodtercerotm(Origen owner, const QString& nit);
    ~Tfmodtercerotm() override;

    bool SBGrabarClick() override;

    // False when the third party was not found: the screen closed itself at
    // creation and must not be shown.
    bool abierta() const { return abierta_; }

    QFrame* RGEstado = nullptr; // "Estado ": active or inactive
    QRadioButton* RBActivo = nullptr;
    QRadioButton* RBInactivo = nullptr;

protected:
    // The general modify screen: its own name, the roles and the accounts.
    Tfmodtercerotm(Origen owner, const QString& nit, const QString& name, Clase clase);

    void FormActivate() override;
    void FormClose() override;

private:
    void construir_estado();
    bool leer_tercero(const QString& nit);
    void mostrar_estado();
    void guardar_estado();

    QButtonGroup* estados_ = nullptr;
    bool abierta_ = true;
};

// "Modificar tercero" for any third party: the same screen with the roles
// and the accounting panel, where the sales account is labelled "Ventas:" and
// only the third party's own account ("Tercero:") opens the account list on
// a double click. The commitment screens open it too.
class Tfmodtercero : public Tfmodtercerotm {
    Q_OBJECT
public:
    Tfmodtercero(Origen owner, const QString& nit);
    ~Tfmodtercero() override;
};
