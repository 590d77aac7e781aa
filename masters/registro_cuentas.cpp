#include "masters/registro_cuentas.h"

#include "masters/articulo.h"
#include "masters/articulos.h"
#include "masters/cuentas.h"
#include "masters/modcuenta.h"
#include "masters/nvacuenta.h"
#include "masters/puc.h"
#include "ui/Pantallas.h"

void registrar_cuentas() {
    pantallas::registrar(QStringLiteral("Fcuentas"), [](ScreenBase* owner) { (new Tfcuentas(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fnvacuenta"), [](ScreenBase* owner) { Tfnvacuenta::abrir(owner); });
    pantallas::registrar(QStringLiteral("Fpuc"), [](ScreenBase* owner) { Tfpuc::seleccione(owner); });
    pantallas::registrar(QStringLiteral("Fmodcuenta"), [](ScreenBase* owner) { (new Tfmodcuenta(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Farticulos"), [](ScreenBase* owner) { (new Tfarticulos(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fnvoarticulo"),
                         [](ScreenBase* owner) { (new Tfnvoarticulo(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fedtarticulo"),
                         [](ScreenBase* owner) { (new Tfedtarticulo(owner))->showAsChild(); });
}
