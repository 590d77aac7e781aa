#pragma once

// Registers the account screens with the screen registry: the account list
// ("Fcuentas", an MDI child in maintenance mode unless seleccion_modal is set)
// and the new-account screen ("Fnvacuenta", after the access check).
void registrar_cuentas();
