#pragma once

#include "ui/ScreenBase.h"

class ClientDataSet;
class FieldBinder;
class QLineEdit;
class QPushButton;

// The form of the new-article and modify-article screens: code, description
// and unit of one ARTICULO row. F2 saves and closes; Esc drops what was typed
// and stays ("Salir" closes). A save the database refuses keeps the window
// open with what was typed.
class Tffichaarticulo : public ScreenBase {
    Q_OBJECT
public:
    ~Tffichaarticulo() override;

    // "F2". True when the article reached the database (the window closes).
    bool SBGrabarClick();
    // "Esc": drops what was typed and starts again.
    void SBCancelarClick();

    ClientDataSet* CArticulo = nullptr;
    QLineEdit* DBEditCod = nullptr;
    QLineEdit* DBEditDes = nullptr;
    QLineEdit* DBEditUnidad = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    Tffichaarticulo(Origen owner, const QString& name, const QString& caption);
    // Opens the one-article query on `codigo` and ties the controls to it.
    void abrir(const QString& codigo);
    void mostrar();
    // Starts the screen's record again: a new article, or the handed one in edit.
    virtual void empezar() = 0;

private:
    FieldBinder* binder_ = nullptr;
};

// "Nuevo artículo": articles entered with the defaults of a new one.
class Tfnvoarticulo : public Tffichaarticulo {
    Q_OBJECT
public:
    explicit Tfnvoarticulo(Origen owner);

protected:
    void empezar() override;
};

// "Modificar artículo": the article `codigo`; the user is recorded in
// ARTI_USUARIO as soon as editing starts.
class Tfedtarticulo : public Tffichaarticulo {
    Q_OBJECT
public:
    Tfedtarticulo(Origen owner, const QString& codigo);

protected:
    void empezar() override;
};
