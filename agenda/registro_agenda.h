#pragma once

#include "ui/Origen.h"

#include <QString>

class ScreenBase;

// Registers the agenda's screens: the commitment search, the commitment entry
// and the contact reasons.
void registrar_agenda();

// The third party screens the agenda opens: the general ones when the
// program has them, the patients' otherwise.
void abrir_modificacion_tercero(Origen owner, const QString& nit);
void abrir_busqueda_terceros(Origen owner);
