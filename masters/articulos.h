#pragma once

#include "ui/ScreenBase.h"

#include <QString>

class ClientDataSet;
class DataGrid;
class GridFilterSwitch;
class GridServices;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class RecordNavigator;

// "Artículos del inventario": the article list, with search, new, modify,
// delete and select. Enter selects the current article from anywhere in the
// window (the search runs from "&Buscar"); the code picked is announced by
// articulo_elegido before the list closes.
class Tfarticulos : public ScreenBase {
    Q_OBJECT
public:
    explicit Tfarticulos(Origen owner);
    ~Tfarticulos() override;

    enum Columna { Codigo = 0, Descripcion = 1 };

    // --- actions
    void SpeedButton1Click(); // "&Buscar"
    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SBSelecClick();
    // Reads the rows again, staying on the current article when it is still there.
    void releer();

    ClientDataSet* CArticulos = nullptr;
    QButtonGroup* RGBuscar = nullptr; // ids as Columna
    QLineEdit* EBuscar = nullptr;
    QCheckBox* CkOrden = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    GridFilterSwitch* CkFiltros = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    RecordNavigator* navegador = nullptr;
    QToolButton* SBRefrescar = nullptr;
    GridServices* servicios = nullptr;
    QPushButton* SBNuevo = nullptr;
    QPushButton* SBModificar = nullptr;
    QPushButton* SBBorrar = nullptr;
    QPushButton* SBSaldos = nullptr;
    QPushButton* SBSelec = nullptr;

signals:
    void articulo_elegido(const QString& codigo);

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void wireSignals();
    void openData();
    QString codigo_actual() const;
};
