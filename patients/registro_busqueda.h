#pragma once

// Registers the patient search ("Ftercerostm"), the cities ("Fciudades") and
// the countries ("Fpaises") with the screen registry. Each opens as an MDI
// child owned by the screen that asks for it. The patient search takes its
// mode as payload (ModoBusquedaTerceros): the main window asks for
// maintenance; opened by name alone it selects.
void registrar_busqueda_pacientes();
