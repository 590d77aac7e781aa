/*
 * Builds the code-table definition for exam types (code, name and a container pick column) and
 * opens it over TTipoexamen, adding a button to the containers screen. contenedor reads every
 * container once, when the screen is built, inside dm.protect. Each container's colour goes into a
 * shared map that the column's decoration captures, so a cell can show the colour of the code it
 * holds.
 */
#include "samples/tipoexamen.h"

#include "data/dm.h"
#include "samples/ServicioContenedores.h"
#include "samples/dmips.h"
#include "ui/DataGrid.h"
#include "ui/Pantallas.h"

#include <QColor>
#include <QHeaderView>
#include <QPushButton>

#include <map>
#include <memory>

namespace {
// The "Contenedor" column: a pick list of the containers ("Lila · EDTA K2", with a square of the
// colour), empty for none. A container out of use still names the exams that have it.
GridColumn contenedor(Tfdm& dm) {
    // The first entry is an empty code with an empty label: the "none" choice.
    std::vector<std::pair<QString, QString>> items{{QString(), QString()}};
    // Shared, so the map lives on inside the decoration lambda after this function returns and the
    // column is copied.
    auto colores = std::make_shared<std::map<QString, QColor>>();
    // If the read fails, protect reports it, and the list keeps only what was added before the
    // failure (at least the empty choice).
    dm.protect([&] {
        for (const ServicioContenedores::Contenedor& c : ServicioContenedores(dm).todos()) {
            const QString codigo = QString::number(c.codigo);
            // The code is the pick value and also the key in the colour map. An inactive container
            // gets " (inactivo)" after its label.
            items.emplace_back(codigo, c.texto() + (c.activo ? QString() : QStringLiteral(" (inactivo)")));
            (*colores)[codigo] = c.color;
        }
    });
    GridColumn columna =
        GridColumn::pick(QStringLiteral("CONT_COD"), QStringLiteral("Contenedor"), std::move(items), 130);
    columna.decoration = [colores](const QString& codigo) -> QVariant {
        const auto it = colores->find(codigo);
        // An empty code, an unknown code or an invalid colour gives no decoration.
        return it != colores->end() && it->second.isValid() ? QVariant(it->second) : QVariant();
    };
    return columna;
}

TfTablaCodigos::Definicion definicion(Tfdm& dm) {
    TfTablaCodigos::Definicion d{QStringLiteral("Ftipoexamen"),
                                 QStringLiteral("Tipos de exámen"),
                                 QStringLiteral("Tipoexamen"),
                                 QStringLiteral("TIEX_COD"),
                                 {GridColumn::text(QStringLiteral("TIEX_COD"), QStringLiteral("Código"), 60),
                                  GridColumn::text(QStringLiteral("TIEX_NOM"), QStringLiteral("Nombre"), 170),
                                  contenedor(dm)},
                                 GridSettings{.exportFileName = QStringLiteral("Tipoexamen"),
                                              .printTitle = QStringLiteral("Definición de Marcas"),
                                              .selectedCellColouring = false}};
    d.ancho = 380;
    d.alto = 350;
    d.descartarSinCodigo = false;
    d.seguirTrasRechazo = true;
    d.filaNuevaAlFinal = true;
    d.ajustarGrid = [](DataGrid& grid) {
        grid.setFitColumnsToWidth(false);
        grid.horizontalHeader()->setStretchLastSection(true); // the container takes the rest
        // plain rows, so the highlighted current row stands out
        grid.setAlternateRows(false);
        // Clicking a title sorts only the rows already loaded.
        grid.setTitleClicks(DataGrid::TitleClicks::SortLoadedRows);
    };
    return d;
}
} // namespace

// definicion runs with the owner's services before the base class is built, so the container list
// is fixed when the screen opens.
Tftipoexamen::Tftipoexamen(Origen owner)
    : TfTablaCodigos(definicion(owner.session().services()), TFdmips::de(owner.session()).TTipoexamen,
                     owner) {
    SBContenedores = new QPushButton(QStringLiteral("Co&ntenedores"));
    SBContenedores->setObjectName(QStringLiteral("SBContenedores"));
    agregar_boton(SBContenedores);
    connect(SBContenedores, &QPushButton::clicked, this,
            [this] { pantallas::abrir(QStringLiteral("Fcontenedores"), this); });
}
