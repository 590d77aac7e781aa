#pragma once

#include "ui/ScreenBase.h"

#include <QString>

class ClientDataSet;
class FieldBinder;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
struct Field;

// The form the new-account and modify-account screens share: one CUENTAS row
// with its code, name, type, detail flags, withholding and inflation
// adjustment, and the rules of the adjustment accounts and of the two check
// boxes. Each screen adds its creation, its buttons and its save.
class Tffichacuenta : public ScreenBase {
    Q_OBJECT
public:
    ~Tffichacuenta() override;

    // Values of the type and adjustment-nature radio groups, by button id.
    static const QStringList kTipos;      // "N", "I", "C", "A"
    static const QStringList kNaturaleza; // "S", "N"
    // Characters the code and name edits take. A text longer than its column
    // is refused before it is sent (validar_largos).
    static constexpr int kLargoCodigo = 22;
    static constexpr int kLargoNombre = 62;

    ClientDataSet* CCuentas = nullptr;

    QLineEdit* DBEditCod = nullptr;
    QLineEdit* DBEditNom = nullptr;
    QGroupBox* RGTipo = nullptr;
    QButtonGroup* BGTipo = nullptr;
    QCheckBox* DBCkTercero = nullptr;
    QCheckBox* DBCkCentro = nullptr;
    QCheckBox* DBCkRetencion = nullptr;
    QLineEdit* DBEditPorc = nullptr;
    QLineEdit* DBEditBase = nullptr;
    QCheckBox* CkAjustable = nullptr;
    QLineEdit* DBEditAjuste = nullptr;
    QLineEdit* DBEditCorreccion = nullptr;
    QGroupBox* RGNaturaleza = nullptr;
    QButtonGroup* BGNaturaleza = nullptr;
    QPushButton* SBInventario = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

    // "Inventario" (F11): the article list, owned by this screen.
    void SBInventarioClick();

protected:
    Tffichacuenta(Origen owner, const QString& name, const QString& caption);

    // Row beside the code and row beside the name, where each screen puts
    // its own buttons.
    QHBoxLayout* fila_codigo() const { return filaCodigo_; }
    QHBoxLayout* fila_nombre() const { return filaNombre_; }
    QHBoxLayout* fila_botones() const { return botones_; }

    // Ties the controls to CCuentas once it is open, and its field changes to
    // campo_cambiado.
    void enlazar();
    void mostrar();
    // Writes what is being typed in the focused control into the record.
    void tomar_edicion();
    bool editando() const;

    virtual void campo_cambiado(const Field& field);
    // An adjustment or correction account the check refuses is emptied.
    void regla_cuenta_ajuste(const QString& campo);
    // The check boxes' rules as the user clicks them.
    virtual void ajustable_cambiado(bool marcado);
    virtual void retencion_cambiada(bool marcada);
    // Controls that follow the check boxes.
    void habilitar_ajustes(bool si);
    void habilitar_retencion(bool si);
    // The two radio groups.
    void habilitar_grupos(bool si);

    // The save's first checks: name, and both or none of the adjustment pair.
    // False with the message shown.
    bool validar_nombre_y_ajustes();
    // A code or name longer than its column: false with the message shown
    // and the focus in that edit, which keeps the text.
    bool validar_largos();
    bool validar_largo_codigo();

private:
    void buildLayout();
    QLayout* buildHead();
    QWidget* buildDetail();
    QWidget* buildWithholding();
    QWidget* buildAdjustments();
    void wireSignals();
    FieldBinder* binder_ = nullptr;
    QHBoxLayout* filaCodigo_ = nullptr;
    QHBoxLayout* filaNombre_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
};
