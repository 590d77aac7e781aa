#pragma once

#include "ui/ScreenBase.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <utility>

class ClientDataSet;
class FieldBinder;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
struct Field;

// The form the third party screens share: one TERCEROS row edited in
// memory, with its identification, type, name parts, location and
// observations, the type, city and country pickers, the rules that run when
// the type or the city change, the name composition and the checks and batch
// of a save. The new and modify screens add their own creation, rules and
// save steps.
//
// The patient screens edit a patient; the general screens (Clase::General)
// edit any third party and add the role check boxes and the accounting
// panel ("F11:Contabilidad"): five account fields, each checked against the
// chart of accounts as it is given, "?" or a double click picking one from
// the account list.
class Tffichatercerotm : public ScreenBase {
    Q_OBJECT
public:
    enum class Clase { Paciente, General };

    ~Tffichatercerotm() override;

    Clase clase() const { return clase_; }

    // Name of a natural person: first surname, second surname, first given
    // name and second given name joined by single blanks; the three blanks
    // are always there, even around empty parts.
    static QString componer_nombre(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                                   const QString& nombre2);

    // "F2". True when the record reached the database.
    virtual bool SBGrabarClick() = 0;
    // "Esc": drops what was not saved and closes.
    void SBCancelarClick();

    // Value of a setting of the third party screens (module CONTABILIDAD,
    // category TERCEROS).
    QString configuracion(const QString& propiedad) const;

    ClientDataSet* CTerceros = nullptr;
    ClientDataSet* CCiudades = nullptr;
    ClientDataSet* CPaises = nullptr;
    ClientDataSet* Ctipoid = nullptr;
    ClientDataSet* CBorrar = nullptr;

    QGroupBox* GBIdentificacion = nullptr;
    QGroupBox* GBUbicacion = nullptr;
    QGroupBox* GBObservaciones = nullptr;
    QLineEdit* DBEditNit = nullptr;
    QLineEdit* DBEditDv = nullptr;
    QComboBox* DBLookupTipoid = nullptr;
    QLineEdit* DBEditApellido1 = nullptr;
    QLineEdit* DBEditApellido2 = nullptr;
    QLineEdit* DBEditNombre1 = nullptr;
    QLineEdit* DBEditNombre2 = nullptr;
    QLineEdit* DBEditNom = nullptr;
    QLineEdit* DBEditDir = nullptr;
    QComboBox* DBLookupCiudad = nullptr;
    QToolButton* SBCiudades = nullptr;
    QLineEdit* DBEditTel = nullptr;
    QLineEdit* DBEditFax = nullptr;
    QLineEdit* DBEditCel = nullptr;
    QLineEdit* DBEditEmail = nullptr;
    QLineEdit* DBEditContacto = nullptr;
    QDateEdit* DBFechaAniv = nullptr;
    QComboBox* DBLookupPais = nullptr;
    QToolButton* SBPaises = nullptr;
    QPlainTextEdit* DBMemoObs = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;
    QLabel* LNit = nullptr;

    // --- general screens only (null on the patient screens)
    QCheckBox* CKCliente = nullptr;
    QCheckBox* CKAcreedor = nullptr;
    QCheckBox* CKEmpleado = nullptr;
    QCheckBox* CKConductor = nullptr;
    QPushButton* SBContabilidad = nullptr; // "F11:Contabilidad"
    QGroupBox* PContabilidad = nullptr;    // the accounting panel, hidden at opening
    QLineEdit* DBEditCtaCliente = nullptr;
    QLineEdit* DBEditCtaRtfte = nullptr;
    QLabel* LCtaVenta = nullptr; // "Gastos:" or "Ventas:"
    QLineEdit* DBEditCtaVenta = nullptr;
    QLineEdit* DBEditCtaRtiva = nullptr;
    QLineEdit* DBEditCtaRtica = nullptr;
    QCheckBox* CKExento = nullptr;
    QPushButton* SBContinuar = nullptr; // "F2: Continuar": back from the panel

    // Shows the accounting panel in place of the location and the
    // observations, with the focus in its first field; hides it again.
    void SBContabilidadClick();
    void SBContinuarClick();

protected:
    // Builds the controls and the datasets; the screen then calls ready()
    // and runs its own creation steps.
    Tffichatercerotm(Origen owner, const QString& name, const QString& caption, const QString& grabar,
                     const QString& cancelar, Clase clase = Clase::Paciente);

    // The account fields a double click opens the account list from (all
    // five unless a screen says otherwise).
    void cuentas_con_doble_clic(const QList<QLineEdit*>& editores) { dobleClic_ = editores; }

    // The row of buttons, where a screen may add controls before them.
    QHBoxLayout* fila_botones() const { return botones_; }

    // Check-digit editor read-only when the setting says so.
    void proteger_dv();
    // Opens the country, city and type pickers.
    void abrir_selectores();
    // (Re)reads the cities; only active ones are offered.
    void cargar_ciudades();
    // Ties the controls to CTerceros once it is open, and its field changes
    // to campo_cambiado.
    void enlazar();
    // Shows the record's current values in every control.
    void mostrar();
    // Writes what is being typed in the focused control into the record.
    // The save stops afterwards when an account given that way was refused
    // (componer_y_validar).
    void tomar_edicion();

    // A field of CTerceros changed.
    virtual void campo_cambiado(const Field& field);
    // Type rule: "J" empties and disables the four name parts, any other
    // type enables them; the focus goes to the name or to the first surname.
    void regla_tipo(bool moverFoco);
    // City rule: the city's name follows its code.
    void regla_ciudad();

    // Account rule (general screens): an account given is checked against
    // the chart of accounts and emptied when refused; one beginning with "?"
    // opens the account list positioned on the rest, and takes the account
    // picked (checked in turn) or keeps its text when none was.
    void regla_cuenta(const QString& campo);
    // Opens the account list as a picker positioned on `buscada`; the
    // account picked goes into `campo`. False when none was picked.
    bool elegir_cuenta(const QString& campo, const QString& buscada);
    // True once after the account list closed: the activation that follows
    // leaves the focus where the user was.
    bool volviendo_de_lista() { return std::exchange(trasLista_, false); }

    // Save steps shared by both screens: name composition for a natural
    // person, then the checks (identification only when asked; no account
    // left waiting for its pick). False with the message shown when
    // something is missing.
    bool componer_y_validar(bool exigirNit);
    // Posts the record and sends it, with the client and creditor rows its
    // roles call for and that do not exist yet, in one transaction and with
    // no error allowed. False when the database refused it (reported once the
    // transaction has ended); a failing statement throws. Either way nothing
    // is stored and the change stays pending.
    bool enviar();

    // Puts the record into edit mode when it is browsing (a record kept
    // after a refused save).
    void editar();
    bool editando() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout(const QString& grabar, const QString& cancelar);
    QWidget* buildIdentification();
    QWidget* buildLocation();
    QWidget* buildObservations();
    void setTabOrders();
    void wireSignals();
    void construir_general();
    void construir_roles();
    void construir_contabilidad();
    // The editor of an account column, with its label's text.
    QLineEdit* editor_cuenta(const QString& campo) const;
    QString nombre_cuenta(const QString& campo) const;

    void mostrar_fecha();
    void guardar_fecha();
    void borrar_fecha();

    FieldBinder* binder_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
    QHash<QString, QString> nombresCiudad_; // every city, active or not: code -> name
    bool mostrandoFecha_ = false;
    bool fechaTocada_ = false; // the anniversary was changed since the editor got the focus
    Clase clase_ = Clase::Paciente;
    QList<QLineEdit*> dobleClic_;
    QPointer<QWidget> focoAntesPanel_;
    bool cuentaRechazada_ = false; // an account given was refused since the last tomar_edicion
    bool trasLista_ = false;
};
