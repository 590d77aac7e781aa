#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class ReportSystem;

// The print options shown before every print run: destination (printer, preview or file
// with its format), copies, collate and duplex. Works on the run's settings; OK writes
// the choices into them, Cancel leaves them untouched and aborts the run.
class TdtSetupForm : public QDialog {
    Q_OBJECT
public:
    // The printers listed are the run's (ReportSystem::printers).
    explicit TdtSetupForm(ReportSystem& system, QWidget* parent = nullptr);

    // The system's printer set-up dialog opened on a printer: returns the printer chosen
    // there, empty when cancelled. Replaceable (tests).
    std::function<QString(const QString& impresora, QWidget* parent)> configurar_impresora;

    // "Impresora seleccionada": "<printer> en <port>", the printer alone without a port,
    // or "No hay impresoras instaladas!".
    QString texto_impresora() const;

    // The filter of the save dialog, one entry per format in the order of "Formato:".
    QString filtro_archivos() const { return filtro_; }

    QGroupBox* GBImpresora = nullptr;
    QLabel* LImpresora = nullptr;
    QPushButton* BConfigurar = nullptr;
    QGroupBox* GBDestino = nullptr;
    QRadioButton* RBImpresora = nullptr;
    QRadioButton* RBPreliminar = nullptr;
    QRadioButton* RBArchivo = nullptr;
    QLineEdit* EArchivo = nullptr;
    QToolButton* SBArchivo = nullptr;
    QLabel* LFormato = nullptr;
    QComboBox* CBFormato = nullptr;
    QGroupBox* GBOpciones = nullptr;
    QLabel* LCopias = nullptr;
    QLineEdit* ECopias = nullptr;
    QCheckBox* CHIntercalar = nullptr;
    QCheckBox* CHDuplex = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancelar = nullptr;

    void BConfigurarClick();
    void SBArchivoClick();
    void BOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildPrinter();
    void buildDestination();
    void buildOptions();
    void wireSignals();
    void FormShow();
    void elige_impresora_o_vista();
    void elige_archivo();
    void EArchivoChange();
    void muestra_impresora();

    ReportSystem& system_;
    QString filtro_;
    bool hay_impresora_ = false;
};
