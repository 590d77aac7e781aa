/*
 * Adds the factories for the new-patient and modify-patient entry screens. Both read the payload
 * as a QString identification and show the screen as a child of the screen that asked.
 */
#include "patients/registro_ficha.h"

#include "patients/modtercerotm.h"
#include "patients/nvotercerotm.h"
#include "ui/Pantallas.h"

#include <QPointer>

void registrar_ficha_pacientes() {
    pantallas::registrar(QStringLiteral("Fnvotercerotm"), [](Origen owner, const pantallas::Datos& nit) {
        auto* screen = new Tfnvotercerotm(owner, pantallas::dato<QString>(nit));
        screen->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmodtercerotm"), [](Origen owner, const pantallas::Datos& nit) {
        // a third party that is not there closes the screen at once
        QPointer<Tfmodtercerotm> screen = new Tfmodtercerotm(owner, pantallas::dato<QString>(nit));
        // The QPointer becomes null if the screen is destroyed while it is being constructed, and
        // abierta() is checked as well, so a screen that closed itself is never shown.
        if (screen && screen->abierta())
            screen->showAsChild();
    });
}
