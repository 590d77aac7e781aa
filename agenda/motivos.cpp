/*
 * Sets up the contact reasons table screen over the shared TMotivos statement, writing to
 * CRM_EVENTO_MOTIVO and marking each new row active.
 */
#include "agenda/motivos.h"

#include "agenda/dmcrm.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"

namespace {
TfTablaCodigos::Definicion definicion() {
    TfTablaCodigos::Definicion d{
        QStringLiteral("Fmotivos"),
        QStringLiteral("Motivos comunicación"),
        QStringLiteral("Motivos"),
        QStringLiteral("CREM_ID"),
        {GridColumn::text(QStringLiteral("CREM_ID"), QStringLiteral("Cód.")),
         GridColumn::text(QStringLiteral("CREM_NOMBRE"), QStringLiteral("Nombre"), 250),
         GridColumn::check(QStringLiteral("CREM_ACTIVO"), QStringLiteral("Activo"), 35)},
        GridSettings{.exportFileName = QStringLiteral("Motivos"),
                     .printTitle = QStringLiteral("Definición de Marcas"),
                     .selectedCellColouring = false}};
    // The window size, and the choice to keep applying the batch past refused rows.
    d.ancho = 292;
    d.alto = 350;
    d.seguirTrasRechazo = true;
    return d;
}
} // namespace

Tfmotivos::Tfmotivos(Origen owner)
    : TfTablaCodigos(definicion(), Tfdmcrm::de(owner.session()).TMotivos, owner) {
    proveedor->updateTable = QStringLiteral("CRM_EVENTO_MOTIVO");
    // New rows start active ("S"), so the check column appears ticked at once.
    filas->afterInsert = [](ClientDataSet& ds) {
        ds.setValue(QStringLiteral("CREM_ACTIVO"), Value(QStringLiteral("S")));
    };
}
