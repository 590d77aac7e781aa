/*
 * Upgrades an installation's Firebird databases. basesDe finds the general database, each company
 * under datos/ and the template under sop/. actualizarInstalacion then reads every version before
 * writing anything, and only after that backs up and upgrades each outdated database in that
 * order, stopping at the first failure. porServidor splits off an optional server prefix, so file
 * checks, backup names and credentials use the folder while the engine gets the full path.
 */
#include "data/Actualizacion.h"

#include "data/DbError.h"
#include "data/ErrorTranslator.h"
#include "data/FbConnection.h"
#include "data/Installation.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

namespace actualizacion {
namespace {

// "host:/folder" or "host/port:/folder" (a server) or a plain folder; a Windows drive letter
// is no host.
bool porServidor(const QString& ubicacion, QString& host, QString& carpeta) {
    // The host needs two or more characters without ':', '/' or '\', optionally followed by
    // /digits. So "C:/datos" stays a folder, "srv:/datos" gives host "srv", and "srv/3050:/datos"
    // gives host "srv/3050".
    static const QRegularExpression conHost(QStringLiteral("^([^:/\\\\]{2,}(?:/\\d+)?):(.+)$"));
    const auto m = conHost.match(ubicacion);
    if (!m.hasMatch()) {
        carpeta = ubicacion;
        return false;
    }
    host = m.captured(1);
    carpeta = m.captured(2);
    return true;
}

// The path keeps any host prefix, so the engine connects through the server.
void abrir(FbConnection& c, const Base& b, const Credenciales& quien) {
    c.setParam(QStringLiteral("Database"), b.archivo);
    c.setParam(QStringLiteral("User_Name"), quien.usuario);
    c.setParam(QStringLiteral("password"), quien.clave);
    c.open();
}

// Milliseconds as seconds with one decimal: 12345 gives "12.3 s".
QString segundos(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 1) + QStringLiteral(" s"); }

} // namespace

std::vector<Base> basesDe(const QString& ubicacion) {
    QString host, carpeta;
    const bool servidor = porServidor(ubicacion, host, carpeta);
    // b.local is always absolute, and on a server the host is put in front of that absolute path.
    const QString dir = QDir(carpeta).absolutePath();
    auto base = [&](const QString& nombre, const QString& relativo, esquema::TipoBase tipo) {
        Base b;
        b.nombre = nombre;
        b.local = dir + QLatin1Char('/') + relativo;
        b.archivo = servidor ? host + QLatin1Char(':') + b.local : b.local;
        b.tipo = tipo;
        return b;
    };
    std::vector<Base> out;
    // General goes first when present; actualizarInstalacion relies on that position to tell
    // whether there is an installation at all.
    if (QFileInfo::exists(dir + QStringLiteral("/datos/general.fdb")))
        out.push_back(
            base(QStringLiteral("general"), QStringLiteral("datos/general.fdb"), esquema::TipoBase::General));
    const QDir datos(dir + QStringLiteral("/datos"));
    // Companies come in name order from each subfolder of datos that holds zentavo.fdb; other
    // folders are skipped silently.
    for (const QString& compania : datos.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(datos.filePath(compania) + QStringLiteral("/zentavo.fdb")))
            out.push_back(base(QStringLiteral("compañía ") + compania,
                               QStringLiteral("datos/") + compania + QStringLiteral("/zentavo.fdb"),
                               esquema::TipoBase::Compania));
    if (QFileInfo::exists(dir + QStringLiteral("/sop/zentavo.fdb")))
        out.push_back(base(QStringLiteral("plantilla"), QStringLiteral("sop/zentavo.fdb"),
                           esquema::TipoBase::Compania));
    return out;
}

Credenciales credenciales() {
    // ISC_USER alone decides: when it is empty, both user and password come from the installation,
    // even if ISC_PASSWORD is set.
    Credenciales c{qEnvironmentVariable("ISC_USER"), qEnvironmentVariable("ISC_PASSWORD")};
    if (c.usuario.isEmpty()) {
        c.usuario = Installation::adminUser();
        c.clave = Installation::adminPassword();
    }
    return c;
}

Credenciales quienActualiza(const QString& archivo, const QString& usuario, const QString& clave) {
    QString host, carpeta;
    if (porServidor(archivo, host, carpeta))
        return {usuario, clave};
    return credenciales();
}

QString archivoLocal(const QString& archivo) {
    QString host, carpeta;
    // The result is ignored, because carpeta holds the whole text when there is no host.
    porServidor(archivo, host, carpeta);
    return carpeta;
}

QString carpetaRespaldos(const QString& instalacion) {
    QString host, carpeta;
    porServidor(instalacion, host, carpeta);
    // Each call stamps the current second, so a run calls it once and reuses the folder.
    return QDir(carpeta).absolutePath() + QStringLiteral("/respaldos/") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

QString nombreRespaldo(const QString& instalacion, const QString& local) {
    QString host, carpeta;
    porServidor(instalacion, host, carpeta);
    // Example: installation /inst and local /inst/datos/001/zentavo.fdb give
    // datos/001/zentavo.fdb, then datos_001_zentavo.fbk. A file outside the installation falls
    // back to its bare file name.
    QString relativo = QDir(QDir(carpeta).absolutePath()).relativeFilePath(local);
    if (relativo.startsWith(QStringLiteral("..")))
        relativo = QFileInfo(local).fileName();
    relativo.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (relativo.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive))
        relativo.chop(4);
    return relativo + QStringLiteral(".fbk");
}

QString respaldar(const QString& archivo, const QString& carpeta, const QString& nombre,
                  const Credenciales& quien) {
    if (!QDir().mkpath(carpeta))
        throw UserError(QStringLiteral("No se pudo crear la carpeta de respaldos ") + carpeta +
                        QStringLiteral(". Revise los permisos y el espacio en disco."));
    const QString destino = carpeta + QLatin1Char('/') + nombre;
    // gbak writes to a .parcial file, which is removed first so a leftover from an interrupted run
    // is never taken for a new backup. Only a finished, successful copy is renamed to the final
    // name.
    const QString parcial = destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    QProcess gbak;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the password travels in the environment, not on a command line others can read
    env.insert(QStringLiteral("ISC_USER"), quien.usuario);
    env.insert(QStringLiteral("ISC_PASSWORD"), quien.clave);
    gbak.setProcessEnvironment(env);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    // a program killed in the middle takes its backup with it; the next run makes a new one
    gbak.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -g: no garbage collection, the copy only reads
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-g"), archivo, parcial});
    if (!gbak.waitForStarted())
        throw UserError(QStringLiteral("No se pudo ejecutar gbak para respaldar ") + archivo +
                        QStringLiteral(". Instale las herramientas de Firebird (firebird3.0-utils)."));
    // The wait has no time limit, and because stderr is merged into the output, salida holds
    // gbak's messages for the error.
    gbak.waitForFinished(-1);
    const QString salida = QString::fromLocal8Bit(gbak.readAll()).trimmed();
    // A zero exit code is not trusted alone: the partial file must also exist.
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0 || !QFileInfo::exists(parcial)) {
        QFile::remove(parcial);
        throw UserError(QStringLiteral("No se pudo respaldar ") + archivo + QStringLiteral(": ") + salida);
    }
    QFile::remove(destino);
    if (!QFile::rename(parcial, destino))
        throw UserError(QStringLiteral("No se pudo guardar el respaldo ") + destino);
    return destino;
}

namespace {

// The version of every database, in estados. Stops at the first that cannot be opened
// (Fallo) and, after saying which ones, when any is from a newer program (MasNueva).
Salida leerVersiones(const std::vector<Base>& bases, const Credenciales& quien, const Linea& linea,
                     std::vector<esquema::Estado>& estados) {
    bool masNueva = false;
    for (const Base& b : bases) {
        try {
            FbConnection c;
            abrir(c, b, quien);
            // estados gets one entry per base, in the same order as bases. On Fallo it is left
            // partly filled.
            estados.push_back(esquema::estado(c, b.tipo));
            c.close();
        } catch (const std::exception& e) {
            linea(b.nombre + QStringLiteral(": no se pudo abrir ") + b.archivo + QStringLiteral(": ") +
                  ErrorTranslator::unhandledMessage(e));
            return Fallo;
        }
        if (estados.back().masNueva()) {
            linea(b.nombre + QStringLiteral(": ") + esquema::mensajeBaseMasNueva(b.archivo, estados.back()));
            masNueva = true;
        }
    }
    if (masNueva) {
        linea(QStringLiteral("No se actualizó ninguna base de datos."));
        return MasNueva;
    }
    return Bien;
}

// Backs the database of the installation up into respaldos and brings it to the program's
// version; false when that failed (said in a line).
bool actualizarBase(const QString& ubicacion, const Base& b, const esquema::Estado& antes,
                    const QString& respaldos, const Credenciales& quien, const Linea& linea) {
    QElapsedTimer reloj;
    reloj.start();
    try {
        // The backup is made before the connection opens, so a failed backup leaves the database
        // untouched and the timer covers backup plus upgrade.
        const QString copia = respaldar(b.archivo, respaldos, nombreRespaldo(ubicacion, b.local), quien);
        linea(b.nombre + QStringLiteral(": respaldo en ") + copia + QStringLiteral(" (") +
              segundos(reloj.elapsed()) + QLatin1Char(')'));
        FbConnection c;
        abrir(c, b, quien);
        // Each line of the schema upgrade is indented and prefixed with the database's name.
        esquema::actualizar(c, b.tipo, [&](const QString& l) {
            linea(QStringLiteral("  ") + b.nombre + QStringLiteral(": ") + l);
        });
        const esquema::Estado despues = esquema::estado(c, b.tipo);
        c.close();
        linea(b.nombre + QStringLiteral(": versión %1 → %2 (%3)")
                             .arg(antes.version)
                             .arg(despues.version)
                             .arg(segundos(reloj.elapsed())));
        return true;
    } catch (const UserError& e) {
        linea(b.nombre + QStringLiteral(": ") + e.message());
    } catch (const DbError& e) {
        linea(b.nombre + QStringLiteral(": no se pudo actualizar: ") + e.message());
    } catch (const std::exception& e) {
        linea(b.nombre + QStringLiteral(": no se pudo actualizar: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace

Salida actualizarInstalacion(const QString& ubicacion, const Linea& linea) {
    const std::vector<Base> bases = basesDe(ubicacion);
    // basesDe puts general first whenever datos/general.fdb exists, so checking the front is
    // enough: companies or a template alone are no installation.
    if (bases.empty() || bases.front().tipo != esquema::TipoBase::General) {
        linea(QStringLiteral("No hay una instalación en ") + ubicacion +
              QStringLiteral(": falta datos/general.fdb."));
        return SinInstalacion;
    }
    const Credenciales quien = credenciales();

    // Every version first: a database from a newer program stops the run before anything is written.
    std::vector<esquema::Estado> estados;
    if (const Salida s = leerVersiones(bases, quien, linea, estados); s != Bien)
        return s;

    const QString respaldos = carpetaRespaldos(ubicacion);
    for (size_t i = 0; i < bases.size(); ++i) {
        const Base& b = bases[i];
        // estados[i] belongs to bases[i] because leerVersiones returns Bien only after pushing one
        // entry per base, in order.
        if (estados[i].alDia()) {
            linea(b.nombre + QStringLiteral(": versión %1, al día").arg(estados[i].version));
            continue;
        }
        if (!actualizarBase(ubicacion, b, estados[i], respaldos, quien, linea))
            return Fallo;
    }
    return Bien;
}

} // namespace actualizacion
