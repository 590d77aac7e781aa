#pragma once

#include "ui/ScreenBase.h"

#include <QStringList>

#include <memory>

class ClientDataSet;
class DataGrid;
class FieldBinder;
class GridFilterSwitch;
class GridServices;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RecordNavigator;
class QueryObject;
class VistaRotulo;

// A format: its document type (TIDO_COD) and prefix (PREF_PRE).
struct FormatoElegido {
    QString tipo, prefijo;
    // The sample label's format.
    static FormatoElegido rotulo_muestra() { return {QStringLiteral("99"), QStringLiteral("0000")}; }
};

// The layout of a printed document (the sample label: document type 99,
// prefix "0000"), edited element by element: the header's printer, font,
// spacing and paper, the data elements taken from the sample and the fixed
// lines, boxes, texts and pictures. Header and elements are one nested set
// sent back in one batch. Beside the grids a live picture of the label,
// drawn by the label printing code, follows every edit.
class Tfmodformato : public ScreenBase {
    Q_OBJECT
public:
    Tfmodformato(Origen owner, const FormatoElegido& formato);
    ~Tfmodformato() override;

    // False when the requested format was not found (the screen closed).
    bool formato_abierto() const { return abierto_; }

    // "F2: Grabar": sends every change in a batch that goes on past refused
    // rows; closes when none was refused. True when the screen closed.
    bool SBGrabarClick();
    // "Esc: Cancelar": drops every pending change and closes.
    void SBCancelarClick();
    // "F5: Mover": stores the changes and opens "Mover Formato" on this format.
    void SBMoverClick();
    // "F8: Vista previa": stores the changes and prints the newest sample's labels.
    void SBVistaClick();

    // Running numbers of the elements: the highest item given so far.
    int item_datos() const { return itemDatos_; }
    int item_lineas() const { return itemLineas_; }

    // "Gráfico" panel over the fixed elements' grid.
    void mostrar_grafico();
    void cargar_grafico();
    void ocultar_grafico();

    ClientDataSet* CFormatos = nullptr;
    ClientDataSet* CFormato_datos = nullptr;
    ClientDataSet* CFormato_lineas = nullptr;
    ClientDataSet* CTipodoc = nullptr;

    QLineEdit* EDocumento = nullptr;
    QLineEdit* DBEditPrefijo = nullptr;
    QComboBox* DBImpresora = nullptr;
    QComboBox* DBFont = nullptr;
    QLineEdit* DBEditFsize = nullptr;
    QLineEdit* DBEditNroitems = nullptr;
    QLineEdit* DBEditEntrelinea = nullptr;
    QCheckBox* DBCheckPaginas = nullptr;
    QLineEdit* DBEditPapelan = nullptr;
    QLineEdit* DBEditPapelal = nullptr;

    QGroupBox* GBDatos = nullptr;
    DataGrid* DBGridDatos = nullptr;
    GridFilterSwitch* ckfildat = nullptr;
    QGroupBox* GBLineas = nullptr;
    QStackedWidget* PLineas = nullptr;
    DataGrid* DBGridLineas = nullptr;
    GridFilterSwitch* ckfiltex = nullptr;
    GridServices* servicios = nullptr;

    QGroupBox* PGrafico = nullptr;
    QLabel* DBImagen = nullptr;
    QPushButton* SBContinuar = nullptr;

    // Navigators: first, prior, next, last, insert, delete, cancel.
    RecordNavigator* NavDatos = nullptr;
    RecordNavigator* NavLineas = nullptr;

    QPushButton* SBGrabar = nullptr;
    QPushButton* SBMover = nullptr;
    QPushButton* SBVista = nullptr;
    QPushButton* SBCancelar = nullptr;

    VistaRotulo* Vista = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose() override;

private:
    void buildLayout();
    QGridLayout* buildHeader();
    QGroupBox* buildDataGroup();
    QGroupBox* buildLinesGroup();
    // The grids' shared settings: edited in place, Enter to the next cell, filtered locally.
    void prepareGrid(DataGrid* grid);
    // A grid's navigator with its filter switch at the other end.
    static QHBoxLayout* gridFooter(RecordNavigator* navigator, QWidget* filterSwitch);
    void wireSignals();
    void openData();
    RecordNavigator* construir_navegador(ClientDataSet* ds, DataGrid* grid);
    // Writes what is being typed in a grid cell or header editor into its record.
    void terminar_edicion();
    // Sends the pending changes; `errores` as applyUpdates takes it. True when
    // everything was stored; the header goes on being edited either way.
    bool enviar_cambios(int errores);
    void abrir_formato();
    int fila_formato();
    void mostrar_documento();
    void enlazar_cabecera();
    void leer_consecutivos();
    void llenar_listas();
    void cargar_vista();
    void mostrar_imagen();
    void CFormato_datosAfterInsert(ClientDataSet& ds);
    void CFormato_lineasAfterInsert(ClientDataSet& ds);

    std::unique_ptr<QueryObject> TFormato_datos_, TFormato_lineas_;
    FieldBinder* binder_ = nullptr;
    QStringList fuentes_;
    int itemDatos_ = 0;
    int itemLineas_ = 0;
    bool abierto_ = false;
    FormatoElegido formato_;
};
