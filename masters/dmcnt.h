#pragma once

#include <QObject>
#include <QString>

// The accounts data module: the account check every account field goes
// through.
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

    // What valide_cuenta_c answers.
    enum Resultado { Valida = 0, NoExiste = 1, Incompleta = 2, NivelInferior = 3, TieneAuxiliares = 4 };
};

extern Tfdmcnt* fdmcnt;
