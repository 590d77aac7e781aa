#pragma once

// Registers the account screens with the screen registry: the account list
// ("Fcuentas", an MDI child in maintenance mode), the new-account screen
// ("Fnvacuenta", after the access check; given a code to start with, a
// QString), the modify-account screen ("Fmodcuenta", given the account's
// code), the account catalogue ("Fpuc", modal) and the inventory articles
// ("Farticulos", "Fnvoarticulo", and "Fedtarticulo" given the article's
// code).
void registrar_cuentas();
