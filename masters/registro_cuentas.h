#pragma once

// Registers the account screens with the screen registry: the account list
// ("Fcuentas", an MDI child in maintenance mode unless seleccion_modal is set),
// the new-account screen ("Fnvacuenta", after the access check), the
// modify-account screen ("Fmodcuenta"), the account catalogue ("Fpuc",
// modal) and the inventory articles ("Farticulos", "Fnvoarticulo",
// "Fedtarticulo").
void registrar_cuentas();
