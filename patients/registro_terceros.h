#pragma once

// Registers the general third party screens under their names: the search
// "Fterceros" (its mode from the hand-over value solo_consulta as it stands:
// the main window sets it, every other opener clears it), and the entry
// screens "Fnvotercero" (new) and "Fmodtercero" (modify, on nit_modificar).
// Each opens as an MDI child owned by the screen that asks for it.
void registrar_terceros();
