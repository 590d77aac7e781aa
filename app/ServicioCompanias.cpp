/*
 * Serves the company screens over the general connection given at construction. The static methods
 * only set a screen dataset's statement and parameters and leave opening it to the caller. The
 * lookups read one value through primer_valor, each in a read-only transaction of its own.
 * borrar_compania and registrar_compania write in a single transaction, the second spanning the
 * new company's connection and the general one through a UnitOfWork. actualizar_base must run on a
 * new database before registrar_compania writes its first rows there.
 */
#include "app/ServicioCompanias.h"

#include "data/Actualizacion.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/UnitOfWork.h"

// The codes a session carries (its user, its company) are compared as text of
// any length: one longer than its column is nobody's, not a truncation error.

namespace {
// First column of the first row of a select on `conexion`; null when no row.
Value primer_valor(FbConnection& conexion, const QString& sql, const std::vector<Value>& params) {
    // Read-only and committed before returning, so each lookup sees committed data and leaves no
    // transaction open.
    FbTransaction tx(conexion, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, sql);
    auto cursor = st.openCursor(params);
    Value v;
    if (cursor->fetch())
        v = cursor->value(0);
    cursor->close();
    tx.commit();
    return v;
}
} // namespace

void ServicioCompanias::companias_del_usuario(ClientDataSet& companias, const QString& usuario) {
    companias.setCommandText(
        QStringLiteral("select * from compania where comp_cod in (select comp_cod from "
                       "compania_usuario where usua_cod = cast(:USUA_COD as varchar(255)))"));
    companias.setParam(QStringLiteral("USUA_COD"), Value(usuario));
}

void ServicioCompanias::compania(ClientDataSet& compania, const QString& codigo) {
    compania.setCommandText(
        QStringLiteral("select * from compania where comp_cod = cast(:COMP_COD as varchar(255))"));
    compania.setParam(QStringLiteral("COMP_COD"), Value(codigo));
}

void ServicioCompanias::compania_nueva(ClientDataSet& compania) {
    // The condition is never true, so the dataset gets COMPANIA's columns and no row, ready for a
    // new record.
    compania.setCommandText(QStringLiteral("select * from compania where 1 = 0"));
}

void ServicioCompanias::usuarios_compania(ClientDataSet& usuarios, const QString& compania) {
    usuarios.setCommandText(
        QStringLiteral("SELECT C.USUA_COD, USUA_NOMBRE FROM USUARIO U, COMPANIA_USUARIO C WHERE U.USUA_COD = "
                       "C.USUA_COD AND C.COMP_COD = cast(:COMP_COD as varchar(255))"));
    usuarios.setParam(QStringLiteral("COMP_COD"), Value(compania));
}

bool ServicioCompanias::es_administrador(const QString& usuario) const {
    // Only the exact text "S" counts; any other value of USUA_ADMIN gives false.
    return primer_valor(
               general_,
               QStringLiteral("select usua_admin from usuario where usua_cod = cast(? as varchar(255))"),
               {Value(usuario)})
               .toString() == QStringLiteral("S");
}

QString ServicioCompanias::nombre_usuario(const QString& usuario) const {
    return primer_valor(
               general_,
               QStringLiteral("select usua_nombre from usuario where usua_cod = cast(? as varchar(255))"),
               {Value(usuario)})
        .toString();
}

bool ServicioCompanias::compania_registrada(const QString& codigo) const {
    // The code is bound as given, with no cast; a missing row gives a null value and so false.
    return !primer_valor(general_, QStringLiteral("select comp_cod from compania where comp_cod = ?"),
                         {Value(codigo)})
                .isNull();
}

void ServicioCompanias::borrar_compania(const QString& codigo) const {
    FbTransaction tx(general_);
    // The links go first because they refer to the company row; both deletes share one
    // transaction, so a failure in the second undoes the first.
    FbStatement(tx, QStringLiteral("delete from compania_usuario where comp_cod = ?"))
        .execute({Value(codigo)});
    FbStatement(tx, QStringLiteral("delete from compania where comp_cod = ?")).execute({Value(codigo)});
    tx.commit();
}

void ServicioCompanias::actualizar_base(FbConnection& nueva, const QString& usuario) {
    // The file and password are taken from the open connection, and quienActualiza picks the login
    // used for the upgrade from them.
    const QString archivo = nueva.param(QStringLiteral("Database"));
    const auto quien =
        actualizacion::quienActualiza(archivo, usuario, nueva.param(QStringLiteral("password")));
    // The upgrade runs on a separate connection under that login and is closed when it ends; nueva
    // itself stays open as it was.
    FbConnection admin(QStringLiteral("ActualizacionCompania"));
    admin.setParam(QStringLiteral("Database"), archivo);
    admin.setParam(QStringLiteral("User_Name"), quien.usuario);
    admin.setParam(QStringLiteral("password"), quien.clave);
    admin.open();
    esquema::actualizar(admin, esquema::TipoBase::Compania);
    admin.close();
}

bool ServicioCompanias::registrar_compania(FbConnection& nueva, ClientDataSet& compania,
                                           const DatosCompania& d, const QString& usuario) const {
    UnitOfWork uow(nueva);
    uow.addConnection(general_);
    // One statement serves both settings: the name goes under module GENERAL and property NOMBRE
    // COMPAÑIA, the tax code under CONTABILIDAD and NIT COMPAÑIA.
    const QString ajuste = QStringLiteral("update configuracion set conf_valor = ? where conf_modulo = ? and "
                                          "conf_categoria = 'GENERAL' and conf_propiedad = ?");
    uow.execute(
        ajuste, &nueva,
        {Value(d.nombre), Value(QStringLiteral("GENERAL")), Value(QStringLiteral("NOMBRE COMPAÑIA"))});
    uow.execute(ajuste, &nueva,
                {Value(d.nit), Value(QStringLiteral("CONTABILIDAD")), Value(QStringLiteral("NIT COMPAÑIA"))});
    // The new company's first branch always gets id 1.
    uow.execute(QStringLiteral("insert into sucursales(sucu_id, sucu_nombre, sucu_direccion, sucu_telefonos) "
                               "values (1, ?, ?, ?)"),
                &nueva, {Value(d.nombre), Value(d.direccion), Value(d.telefonos)});
    uow.execute(QStringLiteral("insert into terceros(terc_nit, terc_nom, terc_dir, terc_tel, ciud_cod, "
                               "terc_clie, terc_prov, terc_empl, terc_exento) values (?, ?, ?, ?, "
                               "'11001','N','N','N','N')"),
                &nueva, {Value(d.nit), Value(d.nombre), Value(d.direccion), Value(d.telefonos)});
    // The creating user's profile in the new company.
    const Value usuaCod =
        uow.value(QStringLiteral("select usua_cod, usua_nombre from usuario where usua_cod = ?"), &general_,
                  {Value(usuario)});
    // The code read from the general database, not the one typed, goes into the new profile; an
    // unknown user gives a null value there.
    uow.execute(
        QStringLiteral("insert into usuario (user_cod, user_anocnt, user_percnt) values (?, 2006, 1)"),
        &nueva, {Value(usuaCod.toString())});
    // The COMPANIA row goes in before the user's link (the link refers to it).
    if (uow.apply(compania, 0) == 0)
        uow.execute(QStringLiteral("insert into compania_usuario (comp_cod, usua_cod) values (?, ?)"),
                    &general_, {Value(d.codigo), Value(usuario)});
    return uow.commit(); // a refused COMPANIA row is told once this has ended
}
