/*
 * Binds each screen name to a factory lambda in the pantallas registry, and the screens that take
 * data read a QString from pantallas::Datos. The list and article screens are created with new and
 * shown as MDI children. The new-account screen goes through Tfnvacuenta::abrir, and "Fpuc" runs
 * the catalogue modally and discards any pick.
 */
#include "masters/registro_cuentas.h"

#include "masters/articulo.h"
#include "masters/articulos.h"
#include "masters/cuentas.h"
#include "masters/modcuenta.h"
#include "masters/nvacuenta.h"
#include "masters/puc.h"
#include "ui/Pantallas.h"

#include <QMdiSubWindow>

void registrar_cuentas() {
    pantallas::registrar(QStringLiteral("Fcuentas"),
                         [](Origen owner) { (new Tfcuentas(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fnvacuenta"), [](Origen owner, const pantallas::Datos& codigo) {
        Tfnvacuenta::abrir(owner, pantallas::dato<QString>(codigo));
    });
    pantallas::registrar(QStringLiteral("Fpuc"), [](Origen owner) { Tfpuc::seleccione(owner); });
    pantallas::registrar(QStringLiteral("Fmodcuenta"), [](Origen owner, const pantallas::Datos& codigo) {
        // The window is resized only when showAsChild returns a sub-window; a null result leaves
        // nothing to size.
        if (QMdiSubWindow* ventana =
                (new Tfmodcuenta(owner, pantallas::dato<QString>(codigo)))->showAsChild())
            ventana->resize(ventana->sizeHint()); // the frame around the whole fixed-size form
    });
    pantallas::registrar(QStringLiteral("Farticulos"),
                         [](Origen owner) { (new Tfarticulos(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fnvoarticulo"),
                         [](Origen owner) { (new Tfnvoarticulo(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fedtarticulo"), [](Origen owner, const pantallas::Datos& codigo) {
        (new Tfedtarticulo(owner, pantallas::dato<QString>(codigo)))->showAsChild();
    });
}
