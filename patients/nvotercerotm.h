#pragma once

#include "patients/fichatercerotm.h"

// "Nuevo tercero": registers patients one after another. A new record
// starts as a legal person in the suggested city and country 169; the
// identification is checked against the register as it is typed and gets
// its check digit; "F2: Grabar" stores the record (with its client and
// creditor rows) and starts the next one.
class Tfnvotercerotm : public Tffichatercerotm {
    Q_OBJECT
public:
    // `nit`: the identification the first record starts with (sample taking
    // offers to create a patient it did not find); empty for none.
    explicit Tfnvotercerotm(Origen owner, const QString& nit = {});
    ~Tfnvotercerotm() override;

    bool SBGrabarClick() override;
    // Starts the next record with its defaults.
    void nuevo_registro();

    // Identifications take digits only (at most fifteen) and get a computed
    // check digit.
    bool solo_digitos() const { return soloDigitos_; }

protected:
    // The general new third party screen: its own name, the roles and the accounts.
    Tfnvotercerotm(Origen owner, const QString& nit, const QString& name, Clase clase);

    void FormActivate() override;
    void FormClose() override;
    void campo_cambiado(const Field& field) override;

private:
    // Defaults of a new record.
    void CTercerosAfterInsert();
    // The identification just changed: taken already, or its check digit.
    void regla_identificacion();
    bool identificacion_valida() const;

    bool soloDigitos_ = false;
    bool tipoAplicado_ = false; // the type rule already ran once since creation
};

// "Nuevo tercero" for any third party: the same screen with the roles
// ("&Cliente", "&Acreedor", "&Empleado", "&Conductor") and the accounting
// panel, where the expense account is labelled "Gastos:" and a double click
// on any account field opens the account list.
class Tfnvotercero : public Tfnvotercerotm {
    Q_OBJECT
public:
    explicit Tfnvotercero(Origen owner);
    ~Tfnvotercero() override;
};
