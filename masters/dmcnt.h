#pragma once

class Tfdm;

#include "data/QueryObject.h"
#include "data/Session.h"

#include <QObject>
#include <QString>

#include <optional>

// The accounts data module: the account check every account field goes
// through, the chart of accounts' statements, and the articles' queries.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    // Lives in the session of `dm`, where the screens find it (de()).
    explicit Tfdmcnt(Tfdm& dm, QObject* parent = nullptr);
    ~Tfdmcnt() override;
    static Tfdmcnt& de(const Session& session) { return session.module<Tfdmcnt>(); }

    // What valide_cuenta_c answers, and NoVerificada for a check the
    // database could not run (already reported to the user).
    enum Resultado {
        NoVerificada = -1,
        Valida = 0,
        NoExiste = 1,
        Incompleta = 2,
        NivelInferior = 3,
        TieneAuxiliares = 4
    };
    // Checks an account code against the chart of accounts: Valida for an
    // account that may take movements. Asks nothing; the screen holding the
    // field explains a refusal (Tfcuentas::acepta_cuenta).
    Resultado valide_cuenta(const QString& codigo);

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

    // --- the statements of the account, catalogue and article lists.
    enum Columna { Codigo = 0, Nombre = 1 };
    // Every account, and none (the new-account screen's empty set).
    static const QString kCuentas, kNingunaCuenta;
    // The account list: all accounts, or from the text on (by code or
    // name), or holding it at any position; the text goes in as the
    // parameter TEXTO (texto_busqueda).
    static QString sentencia_cuentas(Columna c, bool conTexto, bool cualquierPosicion);
    // The catalogue of accounts of one kind of chart, searched the same way
    // and ordered by `orden`.
    static QString sentencia_puc(int tipo, Columna c, bool conTexto, bool cualquierPosicion,
                                 const QString& orden);
    // The article list, all or searched the same way.
    static const QString kArticulos;
    static QString sentencia_articulos(Columna c, bool conTexto, bool cualquierPosicion);
    // The value of TEXTO for a search text.
    static QString texto_busqueda(const QString& texto, bool cualquierPosicion);
    // Deletes the account.
    void borrar_cuenta(const QString& codigo);

private:
    Tfdm& dm_;
};
