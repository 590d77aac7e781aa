#pragma once

#include "ui/ScreenBase.h"

#include <QString>

#include <functional>

class ClientDataSet;
class DataGrid;
class Provider;
class QButtonGroup;
class QCheckBox;
class QLayout;
class QLineEdit;
class QPushButton;

// The chart of accounts ("Mantenimiento de cuentas"). Two modes, fixed when
// it is created:
//  - maintenance (an MDI child): accounts are created, modified and deleted
//    from it;
//  - picker (modal): the new, modify and delete buttons are hidden and their
//    keys do nothing; Enter or a double click picks the current code
//    (elegida()).
// Given a text to search for, the list opens on the first account whose code
// begins with it.
class Tfcuentas : public ScreenBase {
    Q_OBJECT
public:
    enum class Modo { Mantenimiento, Selector };
    explicit Tfcuentas(Origen owner, Modo modo = Modo::Mantenimiento, const QString& buscada = {});
    ~Tfcuentas() override;

    // What a screen holding an account field does to let the user pick one:
    // opens the list as a modal picker positioned on `buscada`; when an
    // account was picked, writes its code into `campo` and returns true. Esc
    // writes nothing.
    static bool seleccione(Origen owner, const QString& buscada,
                           const std::function<void(const QString&)>& campo);

    // What a screen holding an account field (`desde`) does with the code
    // written into it: yes for an account that may take movements. A missing
    // account is offered for creation: on yes the new-account screen opens
    // from the main window with the code and the answer is yes at once,
    // before the account exists. Every other refusal is explained and
    // answered no; so is a check the database could not run. Callers empty
    // the field on no.
    static bool acepta_cuenta(Origen desde, const QString& codigo);

    // ids of the search choices: as the accounts data module's columns
    enum Columna { Codigo = 0, Nombre = 1 };

    bool es_selector() const { return selector_; }
    // True once the picker ended with a selection, which is elegida().
    bool aceptado() const { return aceptado_; }
    const QString& elegida() const { return elegida_; }

    // --- actions
    void SBBuscarClick();
    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SBSelecClick();
    void SBSalirClick();
    // Reads the rows again, staying on the current account when it is still there.
    void releer();
    // The find dialog (Ctrl+F): asks for a text and moves to the next
    // account, after the current one and round to the first, showing it in
    // any column (case ignored); a beep when none does.
    void buscar_texto();
    bool buscar_texto(const QString& texto);

    ClientDataSet* CCuentas = nullptr;
    Provider* PCuentas = nullptr;

    QButtonGroup* RGBuscar = nullptr; // ids as Columna
    QLineEdit* EBuscar = nullptr;
    QCheckBox* CkPosicion = nullptr;
    QPushButton* SBBuscar = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QPushButton* SBNuevo = nullptr;
    QPushButton* SBBorrar = nullptr;
    QPushButton* SBModificar = nullptr;
    QPushButton* SBSelec = nullptr;
    QPushButton* SBSalir = nullptr;

protected:
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QLayout* buildSearchBar();
    void wireSignals();
    void openData(const QString& buscada);
    QString codigo_actual() const;
    // Moves to the first row `coincide` accepts, fetching further packets
    // while none of the loaded rows does. False when there is none.
    bool ubicar(const std::function<bool(const QString&)>& coincide);
    bool selector_ = false;
    bool aceptado_ = false;
    QString elegida_;
};
