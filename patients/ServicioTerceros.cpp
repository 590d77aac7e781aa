/*
 * Changes third parties through the company connection. borrar deletes one by its identification
 * in its own transaction and commits at once. agregar_roles adds client and supplier rows inside a
 * unit of work the caller supplies.
 */
#include "patients/ServicioTerceros.h"

#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/UnitOfWork.h"

ServicioTerceros::ServicioTerceros(FbConnection& conexion) : conexion_(conexion) {}

void ServicioTerceros::borrar(const QString& nit) const {
    FbTransaction tx(conexion_);
    FbStatement st(tx, QStringLiteral("delete from terceros where terc_nit = ?"));
    st.execute({Value(nit)});
    tx.commit();
}

void ServicioTerceros::agregar_roles(UnitOfWork& uow, const QString& nit, bool cliente, bool proveedor,
                                     const QString& grupo) const {
    // Each role is inserted only when the select finds no row for the identification, so a
    // repeated call adds no duplicate. A new client's code is the identification itself, and new
    // client and supplier rows start with 'A' and 'N'.
    if (cliente &&
        uow.value(QStringLiteral("select 1 from clientes where TERC_NIT = ?"), &conexion_, {Value(nit)})
            .isNull())
        uow.execute(
            QStringLiteral("insert into clientes (TERC_NIT, CLIE_COD, CLIE_ESTADO) VALUES (?, ?, 'A')"),
            &conexion_, {Value(nit), Value(nit)});
    if (proveedor &&
        uow.value(QStringLiteral("select 1 from proveedores where TERC_NIT = ?"), &conexion_, {Value(nit)})
            .isNull())
        uow.execute(QStringLiteral(
                        "insert into proveedores (TERC_NIT, GRPR_COD, PROV_SIMPLIFICADO) VALUES (?, ?, 'N')"),
                    &conexion_, {Value(nit), Value(grupo)});
}
