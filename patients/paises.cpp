/*
 * Builds the countries screen as a generic code table: a fixed definition of the Paises table with
 * a code and a name column, bound to the TPaises table of the owner's session.
 */
#include "patients/paises.h"

#include "patients/dmter.h"

namespace {
TfTablaCodigos::Definicion definicion() {
    return {
        QStringLiteral("Fpaises"),
        QStringLiteral("Paises"),
        QStringLiteral("Pais"),
        QStringLiteral("PAIS_ID"),
        {GridColumn::text(QStringLiteral("PAIS_ID"), QStringLiteral("Cód."), 38),
         GridColumn::text(QStringLiteral("PAIS_NOM"), QStringLiteral("Nombre"), 275)},
        GridSettings{.exportFileName = QStringLiteral("Paises"), .printTitle = QStringLiteral("Ciudades")}};
}
} // namespace

// Tfdmter::de(owner.session()) supplies the data module of the owner's session, so the screen
// reads that session's TPaises.
Tfpaises::Tfpaises(Origen owner)
    : TfTablaCodigos(definicion(), Tfdmter::de(owner.session()).TPaises, owner) {}
