/*
 * Turns DbError, DataSetError and UserError exceptions into Spanish text for the user, chosen by
 * kind rather than by the error's text. rawText gives an exception's own text; providerMessage
 * covers failures while saving and names the table; clientMessage covers dataset edits and lists
 * required or key fields from the dataset's current record; unhandledMessage covers login, file,
 * network and connection failures. Kinds a translator does not handle fall back to the raw text,
 * which unhandledMessage prefixes with kUnexpected. File access messages add the advice
 * groupAdvice builds from the system user's login name.
 */
#include "data/ErrorTranslator.h"

#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/DbError.h"
#include "data/UserError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kUnexpected = QStringLiteral("Se presento el siguiente error: ");

// "TABLE"."COLUMN" of a not-null violation, as the server names it.
QString columnOfNotNull(const DbError& e) {
    // Takes the first argument that starts with a quote and has a dot after its first character,
    // and returns what follows the last dot with quotes removed: "T"."COL" gives COL. Empty when
    // no argument has that form.
    for (const QString& a : e.args()) {
        const int dot = a.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && a.startsWith(QLatin1Char('"'))) {
            QString col = a.mid(dot + 1);
            col.remove(QLatin1Char('"'));
            return col;
        }
    }
    return {};
}

// The name this workstation's user logged in to the computer with, for the administrator's command.
QString systemUser() {
    // Looks up the effective user; with no password entry or no name, a fixed placeholder is used
    // in the command instead.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("SU_USUARIO");
}

} // namespace

QString ErrorTranslator::groupAdvice() {
    return QStringLiteral("Pida al administrador que agregue su usuario al grupo tomamuestras (adduser ") +
           systemUser() + QStringLiteral(" tomamuestras) y vuelva a entrar al equipo.");
}

namespace {

// The installation folder of a database path ("/srv/tm/datos/001/zentavo.fdb" -> "/srv/tm").
QString installationOf(const QString& file) {
    // Cuts at the last "/datos/" segment: "/srv/tm/datos/001/zentavo.fdb" gives "/srv/tm". Without
    // that segment, or when the path starts with it, the file's own folder is used.
    const int datos = file.lastIndexOf(QStringLiteral("/datos/"));
    return datos > 0 ? file.left(datos) : QFileInfo(file).absolutePath();
}

QString osReason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permiso denegado");
    case ENOENT:
        return QStringLiteral("no existe");
    case EROFS:
        return QStringLiteral("sistema de archivos de solo lectura");
    // 0 means no operating system error number came with the failure.
    case 0:
        return QStringLiteral("error del sistema");
    default:
        // Other numbers use the C library's text for the error.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString fileAccessMessage(const DbError& db) {
    // Which argument holds the path is decided by the error's kind in DbError::path.
    const QString file = db.path();
    switch (db.kind()) {
    case DbError::Kind::ServerOnly:
        return QStringLiteral("La base de datos ") + file +
               QStringLiteral(" es del servidor Firebird y no se abre directamente. Elija en Servidor la "
                              "ubicación del servidor (por ejemplo localhost:") +
               installationOf(file) + QStringLiteral(").");
    case DbError::Kind::PermissionDenied:
        return QStringLiteral("No tiene permiso para abrir el archivo ") + file + QStringLiteral(". ") +
               ErrorTranslator::groupAdvice();
    case DbError::Kind::HeldByOtherEngine:
        return QStringLiteral("La base de datos ") + file +
               QStringLiteral(
                   " está abierta por otro motor Firebird (el servidor, o un programa con otra "
                   "carpeta de bloqueos) y no puede abrirse desde aquí al mismo tiempo. Si la "
                   "instalación es de un servidor, elija en Servidor su ubicación (equipo:carpeta); "
                   "si no, cierre el otro programa y vuelva a intentarlo.");
    case DbError::Kind::LockFolder:
        return QStringLiteral("El motor Firebird no puede usar su carpeta de bloqueos ") + file +
               QStringLiteral(" (") + osReason(db.osError()) + QStringLiteral("). ") +
               ErrorTranslator::groupAdvice();
    // Only the four file access kinds have a message here; any other kind gives empty text.
    default:
        return {};
    }
}

// A row another workstation holds (it did not let go within the lock
// timeout) or has just changed: the engine reports both alike.
QString busyRowMessage(const QString& table) {
    // With an empty table name the table phrase is left out.
    return QStringLiteral("Otro usuario está modificando el mismo registro") +
           (table.isEmpty() ? QString() : QStringLiteral(" de la tabla ") + table) +
           QStringLiteral(" y no lo liberó a tiempo, o lo acaba de cambiar. Sus cambios siguen en pantalla: "
                          "intente grabar de nuevo en un momento.");
}
} // namespace

QString ErrorTranslator::rawText(const std::exception& e) {
    // Each of these types keeps its own message; anything else falls back to what().
    if (auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    if (auto* ds = dynamic_cast<const DataSetError*>(&e))
        return ds->message();
    if (auto* u = dynamic_cast<const UserError*>(&e))
        return u->message();
    return QString::fromUtf8(e.what());
}

QString ErrorTranslator::providerMessage(const std::exception& e, const QString& table,
                                         const ColumnNamer& namer) {
    if (auto* db = dynamic_cast<const DbError*>(&e)) {
        switch (db->kind()) {
        case DbError::Kind::PrimaryKey:
            return QStringLiteral("Ya existe el registro en la tabla ") + table;
        case DbError::Kind::ForeignKey:
            return QStringLiteral("Está borrando o insertando un registro en la tabla ") + table +
                   QStringLiteral(" que tiene una relación con otra tabla.");
        case DbError::Kind::Truncation:
            return QStringLiteral("Un texto es más largo de lo que admite su campo en la tabla ") + table +
                   QStringLiteral(". Acórtelo y grabe de nuevo.");
        case DbError::Kind::NotNull: {
            const QString col = columnOfNotNull(*db);
            return QStringLiteral("Los campos ") +
                   (col.isEmpty() ? QString() : namer(col) + QStringLiteral(", ")) +
                   QStringLiteral(" son obligatorios.");
        }
        case DbError::Kind::UpdateConflict:
        case DbError::Kind::LockConflict:
        case DbError::Kind::LockTimeout:
            return busyRowMessage(table);
        default:
            break;
        }
        // Kinds without a translation show the database's own formatted text.
        return db->message();
    }
    if (auto* ds = dynamic_cast<const DataSetError*>(&e)) {
        // Only a row that no longer matches what was fetched gets its own text; other dataset
        // errors keep their message.
        if (ds->kind() == DataSetError::Kind::RecordChanged)
            return QStringLiteral("El registro de la tabla ") + table +
                   QStringLiteral(" fue modificado o borrado por otro usuario. Consúltelo de nuevo.");
        return ds->message();
    }
    return rawText(e);
}

QString ErrorTranslator::clientMessage(const std::exception& e, const ClientDataSet& ds,
                                       const ColumnNamer& namer) {
    // Only dataset errors are translated; any other exception gives its raw text.
    auto* de = dynamic_cast<const DataSetError*>(&e);
    if (!de)
        return rawText(e);
    switch (de->kind()) {
    case DataSetError::Kind::MasterHasDetails:
        return QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
    case DataSetError::Kind::RequiredField: {
        QString list;
        // Lists each required field of the current record that is null or holds empty text, named
        // through namer by its origin column when it has one, else by its field name.
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const Field& f = ds.field(i);
            const Value v = ds.value(i);
            if (f.required && (v.isNull() || (v.type() == ValueType::Text && v.toString().isEmpty())))
                list += namer(f.origin.isEmpty() ? f.name : f.origin) + QStringLiteral(", ");
        }
        return QStringLiteral("Los campos ") + list + QStringLiteral(" son obligatorios.");
    }
    case DataSetError::Kind::KeyViolation: {
        QString list;
        // The key fields are listed whether or not their values caused the violation.
        for (const QString& k : ds.keyFields())
            list += namer(k) + QStringLiteral(" ");
        return QStringLiteral("Ya existe un registro con el mismo ") + list;
    }
    default:
        return de->message();
    }
}

QString ErrorTranslator::unhandledMessage(const std::exception& e) {
    // A UserError is checked first, so its text is shown without the unexpected-error prefix.
    if (auto* u = dynamic_cast<const UserError*>(&e))
        return u->message();
    if (auto* db = dynamic_cast<const DbError*>(&e)) {
        switch (db->kind()) {
        case DbError::Kind::LoginRefused:
            return QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
        case DbError::Kind::FileNotFound:
            return QStringLiteral("No se encontró el archivo o la ruta ") + db->path();
        case DbError::Kind::PermissionDenied:
        case DbError::Kind::HeldByOtherEngine:
        case DbError::Kind::LockFolder:
        case DbError::Kind::ServerOnly:
            return fileAccessMessage(*db);
        case DbError::Kind::HostNotFound:
            return QStringLiteral("No se encontró el equipo servidor con nombre ") + db->host();
        case DbError::Kind::ServerUnreachable:
            return QStringLiteral(
                "No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de "
                "control y puerto TCP 3050.");
        case DbError::Kind::UpdateConflict:
        case DbError::Kind::LockConflict:
        case DbError::Kind::LockTimeout:
            // No table is known here, so the message names none.
            return busyRowMessage({});
        case DbError::Kind::ConnectionLost:
            return QStringLiteral(
                "Se perdió la conexión con la base de datos. Verifique el servidor y vuelva a "
                "intentarlo; los datos en pantalla no se han perdido.");
        default:
            break;
        }
        // Database errors with no translation are shown with the unexpected-error prefix and the
        // database's text.
        return kUnexpected + db->message();
    }
    return kUnexpected + rawText(e);
}
