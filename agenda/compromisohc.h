#pragma once

#include "data/Field.h"
#include "ui/ScreenBase.h"

class ClientDataSet;
class DataGrid;
class FieldBinder;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QToolButton;
class RecordNavigator;

// What the commitment screen opens on (its payload): an existing commitment
// to show, or a new one, listing beside it the pending commitments of a third
// party when the search had one in its current row.
struct CompromisoPedido {
    QString id;  // the commitment shown; empty for a new one
    QString nit; // a new one's third party whose pending commitments are listed
};

// "Nuevo Compromiso": a new commitment, or an existing one shown (then it
// cannot be saved from here). Shows the third party's name and earlier
// commitments; opened from the commitment search with a current row, it also
// lists that third party's pending commitments, each of which "Cumplido"
// marks fulfilled; Ctrl+F in their grid finds a text in them.

class Tfcompromisohc : public ScreenBase {
    Q_OBJECT
public:
    Tfcompromisohc(Origen owner, const CompromisoPedido& pedido = {});
    ~Tfcompromisohc() override;

    // False when the commitment to show was not found (the window closes).
    bool abierta() const { return abierta_; }
    bool viendo() const { return viendo_; }

    bool SBGrabarClick();
    void SBCancelarClick();
    void PngSpeedButton3Click();
    void PngSpeedButton4Click();
    void PngBitBtn1Click();
    void refrescar_pendientes();

    QComboBox* DBLookupTipo = nullptr;
    QDateEdit* DBDateFecha = nullptr;
    QTimeEdit* DBTimeHora = nullptr;
    QComboBox* DBLookupAsesor = nullptr;
    QLineEdit* ENit = nullptr;
    QLineEdit* NomCli = nullptr;
    QToolButton* PngSpeedButton3 = nullptr;
    QToolButton* PngSpeedButton4 = nullptr;
    QComboBox* Lanterior = nullptr;
    QLineEdit* DBEditObs = nullptr;
    QComboBox* DBPrioridad = nullptr;
    QLabel* LUsuario = nullptr;
    QLabel* LFecreg = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    DataGrid* DBGridPendientes = nullptr;
    RecordNavigator* navegador = nullptr;
    QToolButton* SBRefrescar = nullptr;
    QPushButton* PngBitBtn1 = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

    ClientDataSet* CCompromiso = nullptr;
    ClientDataSet* CPendientes = nullptr;

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildContact();
    QWidget* buildPending();
    void wireSignals();
    void openData(const CompromisoPedido& pedido);
    void bindFields();
    void campo_cambiado(ClientDataSet& ds, const Field& f);
    void tercero_cambiado(const QString& nit);
    void valores_nuevos(ClientDataSet& ds);
    void mostrar_registro();

    FieldBinder* binder_ = nullptr;
    QString pendientesDe_;
    bool abierta_ = true;
    bool viendo_ = false;
};
