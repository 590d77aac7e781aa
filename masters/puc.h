#pragma once

#include "ui/ScreenBase.h"

#include <QString>

#include <optional>

class ClientDataSet;
class DataGrid;
class GridServices;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class RecordNavigator;

// "Plan Unico de Cuentas": the standard account catalogue of the type the
// company uses, shown modally. The user either picks one row (Enter), which
// the new-account screen copies, or marks several and has an account created
// from each ("Crear Seleccionadas", F11).
class Tfpuc : public ScreenBase {
    Q_OBJECT
public:
    explicit Tfpuc(Origen owner);
    ~Tfpuc() override;

    // One catalogue row as the new-account screen copies it.
    struct Fila {
        QString cod, nom, terc, reten, ctaajus, ctacorr, ajdb;
    };
    // Runs the catalogue modally; the row picked, none when it ended
    // otherwise (Esc, or the marked rows created).
    static std::optional<Fila> seleccione(Origen owner);

    // Catalogue type of the setting "TIPO DE PUC A UTILIZAR".
    static int tipo_puc(const QString& valor);
    int tipo() const { return tipo_; }

    enum Columna { Codigo = 0, Nombre = 1 };

    bool aceptado() const { return aceptado_; }
    Fila fila_actual() const;

    // --- actions
    void sbBuscarClick();
    void titulo(int columna);
    // The navigator's refresh: the rows read again by the statement that
    // listed them (its text and order, a title's included), staying on the
    // current row.
    void releer();
    void SBSelecClick();
    // Creates an account from every marked row, then closes without a pick.
    // Returns how many were created.
    int SpeedButton1Click();
    void SBSalirClick();

    ClientDataSet* CPuc = nullptr;
    QButtonGroup* RGBuscar = nullptr; // ids as Columna
    QLineEdit* EBuscar = nullptr;
    QCheckBox* CkPosicion = nullptr;
    QPushButton* sbBuscar = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    RecordNavigator* navegador = nullptr;
    QToolButton* SBRefrescar = nullptr;
    GridServices* servicios = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBSelec = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void wireSignals();
    void openData();
    // Runs the search statement ordered by `orden`.
    void consultar(const QString& orden);
    int tipo_ = 5;
    bool aceptado_ = false;
    Fila elegida_;
};
