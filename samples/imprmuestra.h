#pragma once

#include "samples/FormatoRotulo.h"
#include "ui/ScreenBase.h"

#include <QList>

#include <functional>
#include <memory>

class ClientDataSet;
class QueryObject;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportSystem;

// "Imprimir rótulo muestra": prints one adhesive label per exam of the sample it is opened
// on, laid out by the label format 99 / "0000" of the company database. Opened modally after
// a save, from the sample search (reprint) and from the format editor.
class Tfimprmuestra : public ScreenBase {
    Q_OBJECT
public:
    // `muestra` is the TOMA_ID whose labels are printed; 0 when there is none.
    Tfimprmuestra(Origen owner, qint64 muestra);
    ~Tfimprmuestra() override;

    // "F2: Imprimir": prints (or not) and closes the window in every case.
    void SBImprimirClick();

    // The set-up step of every print run; by default the print options dialog titled
    // "Opciones". Tests replace it to choose a destination without a dialog.
    static std::function<bool(ReportSystem&)> configurar_salida;

    qint64 muestra() const { return muestra_; }

    QLabel* LMensaje = nullptr;
    QLineEdit* EFijo = nullptr;
    QPushButton* SBImprimir = nullptr;
    QPushButton* SBSalir = nullptr;
    ClientDataSet* CFormatos = nullptr;
    ClientDataSet* CFormatoDatos = nullptr;
    ClientDataSet* CFormatoLineas = nullptr;

private:
    void buildLayout();
    void wireSignals();
    void openData();
    bool imprimir();
    bool leer_formato();
    void antes_de_imprimir(ReportSystem& system, const FormatoRotulo& formato,
                           const QList<FilaRotulo>& filas);

    qint64 muestra_ = 0;
    std::unique_ptr<QueryObject> TFormatos_, TFormatoDatos_, TFormatoLineas_;
};
