/*
 * Adds the factories for the general third party search and its new and modify entry screens. Each
 * builds its screen with the requester as owner; only the modify screen is checked before it is
 * shown.
 */
#include "patients/registro_terceros.h"

#include "patients/modtercerotm.h"
#include "patients/nvotercerotm.h"
#include "patients/tercerostm.h"
#include "ui/Pantallas.h"

#include <QPointer>

void registrar_terceros() {
    pantallas::registrar(QStringLiteral("Fterceros"), [](Origen owner, const pantallas::Datos& modo) {
        (new Tfterceros(owner, pantallas::dato<ModoBusquedaTerceros>(modo)))->showAsChild();
    });
    // The new third party screen takes no payload and always opens empty.
    pantallas::registrar(QStringLiteral("Fnvotercero"),
                         [](Origen owner) { (new Tfnvotercero(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fmodtercero"), [](Origen owner, const pantallas::Datos& nit) {
        // a third party that is not there closes the screen at once
        QPointer<Tfmodtercero> screen = new Tfmodtercero(owner, pantallas::dato<QString>(nit));
        // A null pointer (screen already destroyed) or a screen that is not abierta() is skipped,
        // so nothing half-closed reaches the MDI area.
        if (screen && screen->abierta())
            screen->showAsChild();
    });
}
