#pragma once

// Registers the account screens with the screen registry: the account list
// ("Fcuentas", an MDI child in maintenance mode unless seleccion_modal is set).
void registrar_cuentas();
