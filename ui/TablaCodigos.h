#pragma once

#include "ui/GridColumn.h"
#include "ui/GridSettings.h"
#include "ui/ScreenBase.h"

#include <functional>
#include <memory>
#include <vector>

class ClientDataSet;
class DataGrid;
class GridServices;
class RecordNavigator;
class Provider;
class QPushButton;
class QueryObject;

// A small code table edited whole in a grid (cities, countries, exam types):
// every row of the table, a navigator with insert and delete, "F2: Grabar"
// sending every change in one batch and "Esc: Cancelar" dropping them. By
// default a row whose code is empty is dropped, without a message, when it
// would be stored, and the batch stops at the first refusal.
class TfTablaCodigos : public ScreenBase {
    Q_OBJECT
public:
    struct Definicion {
        QString nombre; // object name of the window ("Fciudades")
        QString titulo; // caption
        QString raiz;   // stem of the provider and dataset ("Ciudades": PCiudades, CCiudades)
        QString codigo; // the code column
        std::vector<GridColumn> columnas;
        GridSettings servicios;
        int ancho = kAncho;
        int alto = kAlto;
        // A row without code is dropped silently (true) or refused as any
        // row missing a required column (false).
        bool descartarSinCodigo = true;
        // The batch goes on past refused rows, each one reported.
        bool seguirTrasRechazo = false;
        // Where the navigator's insert puts the new row.
        bool filaNuevaAlFinal = false;
        // Extra settings of the grid.
        std::function<void(DataGrid&)> ajustarGrid = nullptr;
        // The table, for a screen that reads it itself (every row, on the
        // company database): a code table is then only its definition, given
        // where its screen is registered.
        QString tabla{};
    };

    TfTablaCodigos(const Definicion& definicion, QueryObject& filas, Origen owner);
    // The table of the definition, read through a query of the screen's own.
    TfTablaCodigos(const Definicion& definicion, Origen owner);
    ~TfTablaCodigos() override;

    // "F2: Grabar": true when every change was stored (the window closes).
    bool SBGrabarClick();
    // "Esc: Cancelar": drops every pending change and closes the window.
    void SBCancelarClick();

    Provider* proveedor = nullptr;
    ClientDataSet* filas = nullptr;
    DataGrid* DBGrid1 = nullptr;
    RecordNavigator* navegador = nullptr;
    GridServices* servicios = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

    static constexpr int kAncho = 372;
    static constexpr int kAlto = 265;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A button of the screen's own in the footer, before "F2: Grabar"; it takes no focus from
    // the grid.
    void agregar_boton(QPushButton* boton);

private:
    void construir(const Definicion& definicion, QueryObject& filas);
    // The row check before a row is stored.
    void antes_de_grabar_fila(ClientDataSet& ds);
    std::unique_ptr<QueryObject> consulta_;
    QString codigo_;
    class QHBoxLayout* pie_ = nullptr;
    bool descartarSinCodigo_ = true;
    bool seguirTrasRechazo_ = false;
};
