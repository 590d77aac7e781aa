#pragma once

#include "samples/ServicioContenedores.h"
#include "ui/ScreenBase.h"

#include <map>
#include <optional>

class ClientDataSet;
class FieldBinder;
class Provider;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// Sample taking, the desk's main screen: the patient, the number of tubes
// and the exam type of each, saved under a new sample number; then the
// labels are printed and a new record starts.
class Tftomamuest : public ScreenBase {
    Q_OBJECT
public:
    explicit Tftomamuest(Origen owner);
    ~Tftomamuest() override;

    // "F2: Grabar". True when the sample was stored.
    bool SBGrabarClick();
    // The number of the last sample stored; 0 before the first.
    qint64 muestra_grabada() const { return grabada_; }
    void SBCancelarClick();

    // Starts a new record with its defaults.
    void nuevo_registro();
    // Shows rows 2 to 8 according to the number of samples.
    void CBNromuesChange(const QString& text);
    // Puts an identification into TOMA_NIT as if typed (runs the lookup).
    void poner_identificacion(const QString& nit);
    // Shows each visible picker's tube and the order of draw of them all.
    void mostrar_tubos();

    ClientDataSet* CTomamuest = nullptr;
    ClientDataSet* CTipoexamen = nullptr;

    QLineEdit* DBEditNit = nullptr;
    QLineEdit* DBEditNom = nullptr;
    QLineEdit* DBEditIdhis = nullptr;
    QDateEdit* DBFecha = nullptr;
    QComboBox* CBNromues = nullptr;
    QComboBox* CBExamen[8] = {};
    QLabel* LExamen[8] = {};
    // Beside each exam picker, the tube it is drawn into: a swatch of the cap colour and its
    // words ("Lila · EDTA K2"); hidden for an exam without a container.
    QWidget* Tubo[8] = {};
    QLabel* LTubo[8] = {};
    // Under the pickers: the tubes to draw, counted, in the order of draw.
    QLabel* LOrdenExtraccion = nullptr;
    QPlainTextEdit* DBObs = nullptr;
    QToolButton* SBPaciente = nullptr;
    QToolButton* SBMuestras = nullptr;
    QToolButton* SBTipoexamen = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormActivate() override;
    void FormClose() override;

private:
    void buildLayout();
    QGroupBox* buildPatient();
    QGridLayout* buildSampleData();
    void wireSignals();
    void openData();
    // Opens the patient search to pick a patient.
    void buscar_paciente();
    void buscar_identificacion();
    // buscar_identificacion(), with a failure told and the patient's name and history cleared.
    void buscar_con_aviso();
    void cargar_tipos();
    FieldBinder* binder_ = nullptr;
    std::map<int, ServicioContenedores::Contenedor> contenedores_; // by exam type
    bool limpiando_ = false;
    // The number of a save cut off by an error other than a refusal: its commit may have
    // reached the server before the answer was lost.
    std::optional<qint64> intento_;
    qint64 grabada_ = 0;
};
