#pragma once

#include "ui/TablaCodigos.h"

// The reasons for contacting a third party ("Motivos comunicación"), offered
// by the fulfilment of a commitment while active. A new reason starts active;
// a row left without code is dropped without a word, and "F2: Grabar" sends
// every change in one batch that goes on past refused rows, closing only when
// none was refused.
class Tfmotivos : public TfTablaCodigos {
    Q_OBJECT
public:
    explicit Tfmotivos(Origen owner);
};
