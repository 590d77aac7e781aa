#pragma once

// Registers the patient entry screens under their names: "Fnvotercerotm"
// (new patient; the payload, a QString, is the identification it starts
// with) and "Fmodtercerotm" (modify patient; the payload is the
// identification of the patient it opens on).
void registrar_ficha_pacientes();
