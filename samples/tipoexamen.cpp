#include "samples/tipoexamen.h"

#include "samples/dmips.h"
#include "ui/DataGrid.h"

#include <QHeaderView>

namespace {
TfTablaCodigos::Definicion definicion() {
    TfTablaCodigos::Definicion d{
        QStringLiteral("Ftipoexamen"),
        QStringLiteral("Tipos de exámen"),
        QStringLiteral("Tipoexamen"),
        QStringLiteral("TIEX_COD"),
        {GridColumn::text(QStringLiteral("TIEX_COD"), QStringLiteral("Código"), 60),
         GridColumn::text(QStringLiteral("TIEX_NOM"), QStringLiteral("Nombre"), 250)},
        GridSettings::tipoExamen()};
    d.ancho = 380;
    d.alto = 350;
    d.descartarSinCodigo = false;
    d.seguirTrasRechazo = true;
    d.filaNuevaAlFinal = true;
    d.ajustarGrid = [](DataGrid& grid) {
        grid.setFitColumnsToWidth(false);
        grid.horizontalHeader()->setStretchLastSection(true); // the name takes the rest
        // plain rows, so the highlighted current row stands out
        grid.setAlternateRows(false);
        grid.setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    };
    return d;
}
} // namespace

Tftipoexamen::Tftipoexamen(ScreenBase* owner) : TfTablaCodigos(definicion(), Fdmips->TTipoexamen, owner) {}
