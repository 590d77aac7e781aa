#include "patients/registro_terceros.h"

#include "patients/modtercerotm.h"
#include "patients/nvotercerotm.h"
#include "patients/tercerostm.h"
#include "ui/Pantallas.h"

#include <QPointer>

void registrar_terceros() {
    pantallas::registrar(QStringLiteral("Fterceros"),
                         [](Origen owner) { (new Tfterceros(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fnvotercero"),
                         [](Origen owner) { (new Tfnvotercero(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fmodtercero"), [](Origen owner) {
        // a third party that is not there closes the screen at once
        QPointer<Tfmodtercero> screen = new Tfmodtercero(owner);
        if (screen && screen->abierta())
            screen->showAsChild();
    });
}
