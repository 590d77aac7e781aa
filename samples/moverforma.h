#pragma once

#include "samples/modformato.h"
#include "ui/ScreenBase.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Moves or scales every element of a format at once: the format it is opened
// on, the elements whose vertical position lies between "Empezando en:" and
// "Terminando en:".
class TFmoverforma : public ScreenBase {
    Q_OBJECT
public:
    TFmoverforma(Origen owner, const FormatoElegido& formato);
    ~TFmoverforma() override;

    // "F2: Grabar": runs the chosen action on the database and closes. A text
    // that is not a whole number is reported and the window stays open.
    // True when the action ran.
    bool SBGrabarClick();
    void SBCancelarClick();

    // The letter the chosen option sends.
    QChar accion() const;
    const FormatoElegido& formato() const { return formato_; }

    QGroupBox* RGOpciones = nullptr;
    QButtonGroup* opciones = nullptr;
    QRadioButton* RBOpcion[8] = {};
    QLineEdit* EPosiciones = nullptr;
    QLineEdit* EDesde = nullptr;
    QLineEdit* EHasta = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

    static constexpr int kAncho = 443, kAlto = 261;

private:
    void buildLayout();
    void wireSignals();
    void RGOpcionesClick(int opcion);

    FormatoElegido formato_;
};
