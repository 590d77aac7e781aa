#pragma once

#include "data/Esquema.h"

#include <QString>

#include <functional>
#include <vector>

// Brings a whole installation's databases to the program's schema: the
// general database, every company under datos/ and the company template,
// each backed up first.
namespace actualizacion {

struct Base {
    QString nombre;  // as the lines name it: "general", "compañía 001", "plantilla"
    QString archivo; // the path the engine opens ("host:/path" through a server)
    QString local;   // the file itself, on this machine
    esquema::TipoBase tipo = esquema::TipoBase::Compania;
};

// The databases of the installation at `ubicacion`: a folder, or
// "host:folder" to reach them through the Firebird server on host (the folder
// must be visible from this machine too, to list the companies).
std::vector<Base> basesDe(const QString& ubicacion);

// Who runs the upgrade: ISC_USER / ISC_PASSWORD when set, else the
// installation's administrator (Installation::adminUser).
struct Credenciales {
    QString usuario;
    QString clave;
};
Credenciales credenciales();
// Who upgrades the database `archivo` for a user logged in with usuario / clave: through a
// server, the user himself (the server decides what he may change); on an embedded
// installation, credenciales(), as the objects belong to the administrator who created them.
Credenciales quienActualiza(const QString& archivo, const QString& usuario, const QString& clave);
// The file itself of a database path, without the server's "host:".
QString archivoLocal(const QString& archivo);

// The folder a run keeps its backups in: <installation>/respaldos/<date-time>.
QString carpetaRespaldos(const QString& instalacion);

// Backs up a database with gbak into `carpeta` (created when missing), as
// <name>.fbk; the file appears only once gbak has finished it. Returns its
// path; throws UserError with gbak's own words when it fails.
QString respaldar(const QString& archivo, const QString& carpeta, const QString& nombreRespaldo,
                  const Credenciales& quien);

// The file name a database's backup takes in the folder of a run.
QString nombreRespaldo(const QString& instalacion, const QString& local);

using Linea = std::function<void(const QString& linea)>;

// Exit statuses of actualizarInstalacion.
enum Salida { Bien = 0, Fallo = 1, SinInstalacion = 2, MasNueva = 3 };

// Upgrades every database of the installation at `ubicacion`, telling what
// it does line by line (from more than one thread). Reads every database's
// version first: when one comes from a newer program, nothing is written to
// any and MasNueva is returned. A database already current is neither backed
// up nor touched; another is backed up, then upgraded.
Salida actualizarInstalacion(const QString& ubicacion, const Linea& linea);

} // namespace actualizacion
