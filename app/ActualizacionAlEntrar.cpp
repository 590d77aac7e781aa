/*
 * Checks, on sign-in, that each database's schema matches the version this program needs, and
 * updates it when an administrator agrees. The general database is checked first, then the
 * company's; the second is checked only when the first passes. An update makes a backup first,
 * then runs the schema update on its own connection under a progress dialog, and any failure is
 * shown to the user and returns false.
 */
#include "app/ActualizacionAlEntrar.h"

#include "common/UserDialogs.h"
#include "data/Actualizacion.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"

namespace {

// Opens a short-lived connection with the user's own credentials just to read the schema state,
// then closes it.
esquema::Estado leerEstado(const QString& archivo, const QString& usuario, const QString& clave,
                           esquema::TipoBase tipo) {
    FbConnection c(QStringLiteral("RevisionEsquema"));
    c.setParam(QStringLiteral("Database"), archivo);
    c.setParam(QStringLiteral("User_Name"), usuario);
    c.setParam(QStringLiteral("password"), clave);
    c.open();
    const esquema::Estado e = esquema::estado(c, tipo);
    c.close();
    return e;
}

QString versiones(const QString& nombre, const esquema::Estado& e) {
    return QStringLiteral("La base de datos %1 tiene la versión %2 del esquema y este programa necesita la "
                          "versión %3.")
        .arg(nombre)
        .arg(e.version)
        .arg(e.versionPrograma);
}

} // namespace

bool revisar_esquema_al_entrar(const BaseAlEntrar& base, const QString& usuario, const QString& clave,
                               bool administrador, UserDialogs& dialogos) {
    // The checks go in order: up to date passes; a newer database is refused; a non-administrator
    // is refused; an administrator must confirm before anything is changed.
    const esquema::Estado e = leerEstado(base.archivo, usuario, clave, base.tipo);
    if (e.alDia())
        return true;
    if (e.masNueva()) {
        dialogos.error(esquema::mensajeBaseMasNueva(base.nombre, e));
        return false;
    }
    if (!administrador) {
        dialogos.error(
            versiones(base.nombre, e) +
            QStringLiteral(" Un administrador debe actualizarla antes de que se pueda trabajar en ella."));
        return false;
    }
    const QString respaldos = actualizacion::carpetaRespaldos(base.instalacion);
    if (!dialogos.confirm(versiones(base.nombre, e) +
                          QStringLiteral(" ¿Desea actualizarla ahora? Antes se hará "
                                         "una copia de respaldo en ") +
                          respaldos + QLatin1Char('.')))
        return false;

    // The backup and the update run with the credentials quienActualiza returns, not necessarily
    // the signed-in user's.
    const actualizacion::Credenciales quien = actualizacion::quienActualiza(base.archivo, usuario, clave);
    QString falla;
    // Each of the three error kinds ends up as a message in falla; an empty falla after the block
    // means the update finished.
    try {
        dialogos.runWithProgress(QStringLiteral("Actualizando la base de datos ") + base.nombre,
                                 [&](const UserDialogs::Report& informe) {
                                     informe(QStringLiteral("Copia de respaldo..."));
                                     const QString local = actualizacion::archivoLocal(base.archivo);
                                     actualizacion::respaldar(
                                         base.archivo, respaldos,
                                         actualizacion::nombreRespaldo(base.instalacion, local), quien);
                                     informe(QStringLiteral("Actualizando el esquema..."));
                                     FbConnection c(QStringLiteral("ActualizacionEsquema"));
                                     c.setParam(QStringLiteral("Database"), base.archivo);
                                     c.setParam(QStringLiteral("User_Name"), quien.usuario);
                                     c.setParam(QStringLiteral("password"), quien.clave);
                                     c.open();
                                     esquema::actualizar(c, base.tipo, informe);
                                     c.close();
                                 });
    } catch (const UserError& err) {
        falla = err.message();
    } catch (const DbError& err) {
        falla = err.message();
    } catch (const std::exception& err) {
        falla = QString::fromUtf8(err.what());
    }
    if (!falla.isEmpty()) {
        dialogos.error(QStringLiteral("No se pudo actualizar la base de datos ") + base.nombre +
                       QStringLiteral(": ") + falla +
                       QStringLiteral("\nLa base de datos sigue como estaba o a medio actualizar; puede "
                                      "volver a intentarlo al entrar de nuevo."));
        return false;
    }
    return true;
}

bool esquemas_al_entrar(const QString& servidor, const QString& compania, const QString& usuario,
                        const QString& clave, UserDialogs& dialogos) {
    // The general database lives at "<servidor>/datos/general.fdb" and a company's at
    // "<servidor>/datos/<compania>/zentavo.fdb"; for company "c01" that is
    // "<servidor>/datos/c01/zentavo.fdb".
    const QString general = servidor + QStringLiteral("/datos/general.fdb");
    bool administrador = false;
    {
        FbConnection c(QStringLiteral("RevisionEsquema"));
        c.setParam(QStringLiteral("Database"), general);
        c.setParam(QStringLiteral("User_Name"), usuario);
        c.setParam(QStringLiteral("password"), clave);
        c.open();
        FbTransaction tx(c, FbTransaction::Mode::ReadOnly);
        FbStatement q(tx, QStringLiteral("select usua_admin from usuario where usua_cod = ?"));
        // The user code is looked up in upper case; a user with no row, or with any flag other
        // than "S", counts as not an administrator.
        auto fila = q.openCursor({Value(usuario.toUpper())});
        administrador = fila->fetch() && fila->value(0).toString() == QStringLiteral("S");
        fila->close();
        tx.commit();
        c.close();
    }
    // The && stops at the first database that fails, so the company database is not checked or
    // updated while the general one is behind.
    return revisar_esquema_al_entrar(
               {QStringLiteral("general"), general, servidor, esquema::TipoBase::General}, usuario, clave,
               administrador, dialogos) &&
           revisar_esquema_al_entrar(
               {QStringLiteral("de la compañía ") + compania,
                servidor + QStringLiteral("/datos/") + compania + QStringLiteral("/zentavo.fdb"), servidor,
                esquema::TipoBase::Compania},
               usuario, clave, administrador, dialogos);
}
