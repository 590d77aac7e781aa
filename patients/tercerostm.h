#pragma once

#include "patients/ServicioBusquedaTerceros.h"
#include "ui/GridColumn.h"
#include "ui/ScreenBase.h"

#include <QString>
#include <QStringList>

#include <vector>

class ClientDataSet;
class DataGrid;
class GridFilterSwitch;
class GridServices;
class RecordNavigator;
class Provider;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The patient search: third parties with their clinical-record number, found
// by identification, name, contact or record number; picked, opened for
// modification, created or deleted. Two modes, fixed when it is created (the
// payload its opener passes, ModoBusquedaTerceros):
//  - maintenance (opened by the main window): every third party, inactive
//    ones in red, an "Activo" column; a double click modifies;
//  - selection (opened by sample taking, the agenda, or by name alone):
//    active third parties only; picking a row hands its identification back
//    through handOver().nit_pendiente (read by the opener when it is active
//    again) and closes the window.
// The general third party search (Tfterceros) is the same screen over
// another statement, columns and entry screens (see Variante).
enum class ModoBusquedaTerceros { Seleccion, Mantenimiento };

class Tftercerostm : public ScreenBase {
    Q_OBJECT
public:
    using Modo = ModoBusquedaTerceros;
    explicit Tftercerostm(Origen owner, Modo modo = Modo::Seleccion);
    ~Tftercerostm() override;

    // Where the search looks (the radio group "Buscar en:", in its order);
    // the search statements are planned by ServicioBusquedaTerceros.
    using Columna = CriteriosTerceros::Columna;
    using enum CriteriosTerceros::Columna;

    bool modo_mantenimiento() const { return mantenimiento_; }

    // --- actions
    void sbBuscarClick();
    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SBSelecClick();
    void SBSalirClick();
    // Reads the list again with its current statement.
    void releer();

    ClientDataSet* CTerceros = nullptr;
    Provider* PTerceros = nullptr;

    QButtonGroup* RGBuscar = nullptr; // ids as Columna
    QLineEdit* EBuscar = nullptr;
    QCheckBox* CkDesorden = nullptr;
    QPushButton* sbBuscar = nullptr;
    GridFilterSwitch* ckfiltro = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    RecordNavigator* navegador = nullptr;
    GridServices* servicios = nullptr;
    QPushButton* SBNuevo = nullptr;
    QPushButton* SBModificar = nullptr;
    QPushButton* SBBorrar = nullptr;
    QPushButton* SBSelec = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    // What sets one search screen apart from the other.
    struct Variante {
        QString nombre; // the screen's name
        ServicioBusquedaTerceros::Consulta consulta;
        QStringList opciones; // "Buscar en:", ids as Columna
        std::vector<GridColumn> columnas;
        QString columnaActiva;                    // the field whose column is current on activation
        QString pantallaNueva, pantallaModificar; // the entry screens New and Modify open
    };
    Tftercerostm(Origen owner, const Variante& variante, Modo modo);

    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Variante variante_pacientes();
    void buildLayout();
    void wireSignals();
    void openData();
    QString nit_actual() const;
    Variante variante_;
    const bool mantenimiento_;
};

// The general third party search ("Fterceros"): any third party, with its
// roles (client, creditor, employee), found by identification, name or
// contact; it opens the general entry screens ("Fnvotercero",
// "Fmodtercero").
class Tfterceros : public Tftercerostm {
    Q_OBJECT
public:
    explicit Tfterceros(Origen owner, Modo modo = Modo::Seleccion);
    ~Tfterceros() override;

private:
    static Variante variante_general();
};
