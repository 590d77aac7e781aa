#pragma once

#include "data/QueryObject.h"

#include <QObject>
#include <QString>

#include <optional>

// The accounts data module: the account check every account field goes
// through, the chart of accounts' statements, and the articles' queries.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject* parent = nullptr);
    ~Tfdmcnt() override;

    // Checks an account code against the chart of accounts. Yes for an
    // account that may take movements. A missing account is offered for
    // creation: on yes the new-account screen opens with the code
    // (handOver().codigo_cuenta) and the answer is yes at once, before the
    // account exists. Every other refusal is explained and answered no; so
    // is a check the database could not run. Callers empty their field on no.
    bool valide_cuenta(const QString& codigo);

    // --- the chart of accounts, for the account screens. Codes go in as
    // parameters; a statement that fails throws (callers protect).
    // True when the account exists.
    bool existe_cuenta(const QString& codigo);
    // The three detail flags of an account: third parties, cost centres,
    // withholding ("S"/"N").
    struct Detalle {
        QString tercero, centro, retencion;
    };
    // The flags of the account's parent (as the database names it); none
    // when the account has no parent or the parent does not exist.
    std::optional<Detalle> detalle_padre(const QString& codigo);
    // True when vouchers carry movements of the account.
    bool tiene_movimientos(const QString& codigo);
    // Gives the account and every account whose code begins with its code
    // the three flags; returns how many accounts changed.
    int aplicar_a_subcuentas(const QString& codigo, const Detalle& detalle);
    // Creates the company account of a catalogue code (and the parents it
    // lacks) through the database.
    void cree_cuenta_puc(const QString& codigo);

    // --- the inventory articles: the list's statement, which the list sets,
    // and one article by its code (parameter COD).
    QueryObject QArticulos, QArticulo;
    void borrar_articulo(const QString& codigo);

    // What valide_cuenta_c answers.
    enum Resultado { Valida = 0, NoExiste = 1, Incompleta = 2, NivelInferior = 3, TieneAuxiliares = 4 };
};

extern Tfdmcnt* fdmcnt;
