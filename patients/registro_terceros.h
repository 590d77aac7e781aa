#pragma once

// Registers the general third party screens under their names: the search
// "Fterceros" (its mode as payload, ModoBusquedaTerceros: the main window asks
// for maintenance, by name alone it selects), and the entry screens
// "Fnvotercero" (new) and "Fmodtercero" (modify; the payload is the
// identification of the third party it opens on).
// Each opens as an MDI child owned by the screen that asks for it.
void registrar_terceros();
