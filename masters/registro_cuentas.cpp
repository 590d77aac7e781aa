#include "masters/registro_cuentas.h"

#include "masters/cuentas.h"
#include "ui/Pantallas.h"

void registrar_cuentas() {
    pantallas::registrar(QStringLiteral("Fcuentas"), [](ScreenBase* owner) { (new Tfcuentas(owner))->showAsChild(); });
}
