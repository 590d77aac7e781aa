#pragma once

#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "ui/ScreenBase.h"

#include <functional>

class QPushButton;
class Tffichacompania;

// The dialog the company screens share: a COMPANIA dataset of its own over
// the general database, the company record's fields (Tffichacompania) bound to
// it, and the commands "F2: &Grabar" and "ESC: &Salir" at the bottom right,
// in a window of fixed size centred on the screen. The new-company and the
// company record screens say how the dataset is opened and what a save does.
class Tfdialogocompania : public ScreenBase {
    Q_OBJECT
public:
    ~Tfdialogocompania() override;

    // "F2: &Grabar".
    virtual void SBGrabarClick() = 0;
    // "ESC: &Salir": drops what was typed and closes.
    void SBSalirClick();
    // True once the save went through.
    bool grabado() const { return grabado_; }

    Provider PCompania;
    ClientDataSet CCompania;
    Tffichacompania* Ficha = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    Tfdialogocompania(Origen owner, const QString& name, const QString& caption);

    // The fields above the commands; `izquierda`, when given, is a command of
    // the screen's own at the left of the row.
    void buildLayout(QPushButton* izquierda = nullptr);
    // The commands' buttons and keys.
    void wireSignals();
    // Binds the fields to CCompania (its statement already set), runs
    // `abrir` (opening it) inside the error handling, then sizes and places
    // the window with the focus in `foco`.
    void openData(const std::function<void()>& abrir, QWidget* foco);

    bool grabado_ = false;
};
