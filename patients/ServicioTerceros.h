#pragma once

#include <QString>

class FbConnection;
class UnitOfWork;

// The database work of the third party screens that is not a plain read or
// save of their datasets. Errors travel as exceptions to the caller's error
// handling.
class ServicioTerceros {
public:
    // Works on `conexion` (the company database).
    explicit ServicioTerceros(FbConnection& conexion);

    // Deletes the third party with this identification, in a transaction of
    // its own; its clinical record goes with it. A third party other rows
    // still refer to (samples, accounts) is refused by the database.
    void borrar(const QString& nit) const;

    // Inside a save (`uow`, on this service's database): the client row of a
    // third party that is a client and the creditor row (`grupo`: the
    // creditors' group) of one that is a creditor, each unless it is there
    // already (a save repeated after a failure here).
    void agregar_roles(UnitOfWork& uow, const QString& nit, bool cliente, bool proveedor,
                       const QString& grupo) const;

private:
    FbConnection& conexion_;
};
