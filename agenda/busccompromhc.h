#pragma once

#include "data/Value.h"
#include "ui/CellStyle.h"
#include "ui/ScreenBase.h"

class ClientDataSet;
class DataGrid;
class FieldBinder;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QTimer;
class QToolButton;
class RecordNavigator;

// "Búsqueda de compromisos": the commitments of one adviser due up to a date,
// pending ones coloured by priority, refreshed every minute and whenever the
// window becomes active. F7 records the fulfilment of the current commitment
// as a follow-up event, optionally rescheduling a new commitment in the same
// save; F3 annuls, F5 and F4 open the commitment entry.
class Tfbusccompromhc : public ScreenBase {
    Q_OBJECT
public:
    // Opened from a commitment alert, the list starts on that commitment.
    explicit Tfbusccompromhc(Origen owner, const QString& alerta = {});
    ~Tfbusccompromhc() override;

    // Runs the search for the adviser named in LAsesor, the date and the
    // check box; with no adviser text the list is left as it is.
    void compone_query();
    // Re-reads the list with the statement last composed, staying on the
    // current commitment.
    void refrescar();

    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SpeedButton1Click();
    bool SBGrabarClick();
    void SBCancelarClick();
    void PngSpeedButton6Click();
    void PngSpeedButton3Click();
    void cknuevoClick();

    bool panelVisible() const;
    const QString& sentencia() const { return sentencia_; }
    const Value& compromiso_en_curso() const { return compromiso_; }
    // The icon of the priority column for a priority code.
    static QIcon icono_prioridad(const QString& codigo);

    // --- top bar
    QComboBox* LAsesor = nullptr;
    QDateEdit* Fecha = nullptr;
    QCheckBox* CkFinalizadas = nullptr;
    // --- the list
    DataGrid* DBGridEh1 = nullptr;
    RecordNavigator* navegador = nullptr;
    QPushButton* SBNuevo = nullptr;
    QPushButton* SBModificar = nullptr;
    QPushButton* SBBorrar = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBSalir = nullptr;
    // --- the fulfilment panel
    QWidget* GroupBox2 = nullptr;
    QComboBox* DBLookupMotivo = nullptr;
    QToolButton* PngSpeedButton6 = nullptr;
    QPlainTextEdit* DBMemoTema = nullptr;
    QComboBox* DBLookupRespuesta = nullptr;
    QPlainTextEdit* DBMemoSolucion = nullptr;
    QCheckBox* cknuevo = nullptr;
    QDateEdit* NFec = nullptr;
    QTimeEdit* NHor = nullptr;
    QComboBox* asesor = nullptr;
    QLineEdit* ENit = nullptr;
    QLineEdit* Nombre = nullptr;
    QToolButton* PngSpeedButton3 = nullptr;
    QLineEdit* Obs = nullptr;
    QComboBox* prioridad = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

    QTimer* Timer1 = nullptr;
    ClientDataSet* CCompromisos = nullptr;
    ClientDataSet* CEventos = nullptr;

protected:
    void FormActivate() override;

private:
    void buildLayout();
    QLayout* buildBar();
    QLayout* buildList();
    QWidget* buildEvent();
    QWidget* buildNext();
    void wireSignals();
    void openData(const QString& alerta);
    void llenar_listas();
    void abrir_lista();
    void habilitar_cumplido();
    void nuevo_evento(ClientDataSet& ds);
    void colorear(int row, CellStyle& style) const;

    FieldBinder* eventoBinder_ = nullptr;
    QString sentencia_;
    Value asesorUbicado_; // CRAS_ID of the adviser the search last located
    Value compromiso_;    // the commitment whose fulfilment is being recorded
    bool primeraActivacion_ = true;
};
