/*
 * Defines the cities code table for the shared code-table screen: its names and captions, CIUD_COD
 * as key, code, name and active columns with their widths, and export and print titles. The rows
 * come from the TCiudades statement of the session's third party module.
 */
#include "patients/ciudades.h"

#include "patients/dmter.h"

namespace {
TfTablaCodigos::Definicion definicion() {
    return {
        QStringLiteral("Fciudades"),
        QStringLiteral("Ciudades"),
        QStringLiteral("Ciudades"),
        QStringLiteral("CIUD_COD"),
        {GridColumn::text(QStringLiteral("CIUD_COD"), QStringLiteral("Código"), 60),
         GridColumn::text(QStringLiteral("CIUD_NOM"), QStringLiteral("Nombre"), 240),
         GridColumn::check(QStringLiteral("CIUD_ACTIVA"), QStringLiteral("Activa"), 30)},
        GridSettings{.exportFileName = QStringLiteral("Ciudades"), .printTitle = QStringLiteral("Ciudades")}};
}
} // namespace

Tfciudades::Tfciudades(Origen owner)
    : TfTablaCodigos(definicion(), Tfdmter::de(owner.session()).TCiudades, owner) {}
