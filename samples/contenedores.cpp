/*
 * Describes the container code table for the generic code-table screen, and gives new rows one
 * default. definicion() gathers the titles, columns, grid services and behaviour settings. The
 * constructor passes them, with the clinical module's TContenedores statement, to TfTablaCodigos.
 */
#include "samples/contenedores.h"

#include "data/ClientDataSet.h"
#include "samples/dmips.h"
#include "ui/DataGrid.h"

#include <QColor>
#include <QHeaderView>

namespace {
TfTablaCodigos::Definicion definicion() {
    GridSettings servicios;
    servicios.exportFileName = QStringLiteral("Contenedores");
    servicios.printTitle = QStringLiteral("Contenedores");
    servicios.selectedCellColouring = false;
    GridColumn color = GridColumn::text(QStringLiteral("CONT_COLOR"), QStringLiteral("Color (#RRGGBB)"), 100);
    // Each cell's text is trimmed and read as a colour, and the cell is decorated with it; for
    // example, " #FF0000 " shows red. Text QColor cannot read gives no decoration.
    color.decoration = [](const QString& valor) -> QVariant {
        const QColor c(valor.trimmed());
        return c.isValid() ? QVariant(c) : QVariant();
    };
    TfTablaCodigos::Definicion d{
        QStringLiteral("Fcontenedores"),
        QStringLiteral("Contenedores"),
        QStringLiteral("Contenedores"),
        QStringLiteral("CONT_COD"),
        {GridColumn::text(QStringLiteral("CONT_COD"), QStringLiteral("Código"), 50),
         GridColumn::text(QStringLiteral("CONT_NOM"), QStringLiteral("Nombre"), 120),
         GridColumn::text(QStringLiteral("CONT_COLOR_NOM"), QStringLiteral("Color"), 90), color,
         GridColumn::text(QStringLiteral("CONT_ADITIVO"), QStringLiteral("Aditivo"), 160),
         GridColumn::text(QStringLiteral("CONT_ORDEN"), QStringLiteral("Orden"), 50),
         GridColumn::check(QStringLiteral("CONT_ACTIVO"), QStringLiteral("Activo"), 50)},
        servicios};
    d.ancho = 700;
    d.alto = 350;
    d.descartarSinCodigo = false;
    d.seguirTrasRechazo = true;
    d.filaNuevaAlFinal = true;
    // Called with the screen's grid, so these settings apply on top of the generic table's own.
    d.ajustarGrid = [](DataGrid& grid) {
        grid.setFitColumnsToWidth(false);
        grid.setAlternateRows(false);
        // A title click sorts only the rows already loaded, without a new query.
        grid.setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    };
    return d;
}
} // namespace

Tfcontenedores::Tfcontenedores(Origen owner)
    : TfTablaCodigos(definicion(), TFdmips::de(owner.session()).TContenedores, owner) {
    // a new container is in use until said otherwise
    filas->afterInsert = [](ClientDataSet& ds) {
        // Runs after each insert, so the Activo check column starts with S for every new
        // container.
        ds.setValue(QStringLiteral("CONT_ACTIVO"), Value(QStringLiteral("S")));
    };
}
