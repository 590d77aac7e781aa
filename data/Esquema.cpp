/*
 * Keeps a database schema up to date with numbered SQL steps stored as Qt resources, one folder
 * per base type. pasos reads and sorts each folder once; estado compares those steps with the ones
 * recorded in VERSION_ESQUEMA to find pending and unknown steps; actualizar refuses a base
 * reported as newer, then runs each pending step through ScriptRunner and records it in a
 * transaction of its own. crear makes a new database, runs the base script and then calls
 * actualizar. While steps run, a Vigia thread reports through the Progreso callback which
 * statement is running, for how long, and the row counts of the upgrading connection.
 */
#include "data/Esquema.h"

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#ifndef TM_VERSION
// A build that does not define TM_VERSION records "0" as the program version of each applied step.
#define TM_VERSION "0"
#endif

// Q_INIT_RESOURCE must be called from outside any namespace.
static void initRecursosEsquema() { Q_INIT_RESOURCE(db); }

namespace esquema {
namespace {

QString carpeta(TipoBase tipo) {
    return tipo == TipoBase::General ? QStringLiteral(":/db/pasos/general")
                                     : QStringLiteral(":/db/pasos/zentavo");
}

std::vector<Paso> leerPasos(TipoBase tipo) {
    // The resources are registered before the folder is listed; otherwise the listing would find
    // no files.
    initRecursosEsquema();
    // Only names with a leading number, an underscore and the .sql ending are steps:
    // "012_indices.sql" is step 12.
    static const QRegularExpression numero(QStringLiteral("^(\\d+)_.*\\.sql$"));
    static const QRegularExpression titulo(QStringLiteral("^--\\s*Paso:\\s*(.*)$"));
    std::vector<Paso> out;
    const QDir dir(carpeta(tipo));
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = numero.match(f);
        if (!m.hasMatch())
            continue;
        Paso p;
        p.numero = m.captured(1).toInt();
        p.recurso = dir.filePath(f);
        QFile file(p.recurso);
        if (file.open(QIODevice::ReadOnly)) {
            // The name comes from a first line of the form "-- Paso: text", otherwise from the
            // file name; if the file cannot be opened, the name stays empty.
            const auto t = titulo.match(QString::fromUtf8(file.readLine()).trimmed());
            p.nombre = t.hasMatch() ? t.captured(1).trimmed() : f;
        }
        out.push_back(p);
    }
    // Sorted by number, since the name order puts "10_..." before "9_...".
    std::sort(out.begin(), out.end(), [](const Paso& a, const Paso& b) { return a.numero < b.numero; });
    return out;
}

QString textoDe(const Paso& p) {
    QFile f(p.recurso);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("No se pudo leer el paso " + p.recurso).toStdString());
    return QString::fromUtf8(f.readAll());
}

// What a statement of a step does, for the progress lines.
QString descripcion(const QString& sentencia) {
    // Recognizes CREATE with optional OR ALTER, UNIQUE and a sort order: "CREATE UNIQUE INDEX IX_A
    // ON T" gives "índice IX_A". SEQUENCE is the one type left for the last return.
    static const QRegularExpression objeto(
        QStringLiteral(
            "^CREATE\\s+(?:OR\\s+ALTER\\s+)?(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?"
            "(INDEX|TABLE|SEQUENCE|PROCEDURE|TRIGGER)\\s+(\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = objeto.match(sentencia);
    if (m.hasMatch()) {
        const QString tipo = m.captured(1).toUpper();
        const QString nombre = m.captured(2);
        if (tipo == QLatin1String("INDEX"))
            return QStringLiteral("índice ") + nombre;
        if (tipo == QLatin1String("TABLE"))
            return QStringLiteral("tabla ") + nombre;
        if (tipo == QLatin1String("PROCEDURE"))
            return QStringLiteral("procedimiento ") + nombre;
        if (tipo == QLatin1String("TRIGGER"))
            return QStringLiteral("disparador ") + nombre;
        return QStringLiteral("secuencia ") + nombre;
    }
    if (sentencia.startsWith(QStringLiteral("EXECUTE BLOCK"), Qt::CaseInsensitive))
        return QStringLiteral("llenado de datos");
    // Any other statement is shown as its first 40 characters, with whitespace collapsed.
    return sentencia.simplified().left(40);
}

// Watches a long statement from a connection of its own and tells, every few
// seconds, what runs, for how long and how many rows the upgrading
// connection has read and written so far. It connects only once a statement
// has run for a while, so a short upgrade never opens a second connection.
class Vigia {
public:
    // The attachment id is read on the upgrading connection itself, so the watcher can ask for
    // that connection's statistics later; if the query fails it stays -1 and only the time is
    // reported. Without a callback no thread is started.
    Vigia(FbConnection& conexion, const Progreso& progreso) : conexion_(conexion), progreso_(progreso) {
        if (!progreso_)
            return;
        try {
            FbTransaction tx(conexion_, FbTransaction::Mode::ReadOnly);
            FbStatement q(tx, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
            auto c = q.openCursor();
            if (c->fetch())
                adjunto_ = c->value(0).toInt();
            tx.commit();
        } catch (const std::exception&) {
            adjunto_ = -1;
        }
        // Started last, after adjunto_ is set, since the thread reads it.
        hilo_ = std::thread([this] { vigilar(); });
    }
    ~Vigia() {
        // A Vigia without a callback has no thread to stop.
        if (!hilo_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            // fin_ is set under the mutex so the waiting predicate cannot miss it; join then waits
            // for the thread to close its own connection.
            fin_ = true;
        }
        cambio_.notify_all();
        hilo_.join();
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    void empieza(const QString& sentencia) {
        if (!progreso_)
            return;
        std::lock_guard lock(mutex_);
        // An empty statement clears actual_, which stops reports between steps.
        actual_ = descripcion(sentencia);
        // The elapsed time is counted from the start of the current statement.
        desde_ = std::chrono::steady_clock::now();
    }

private:
    static constexpr auto kIntervalo = std::chrono::seconds(5);

    void vigilar() {
        std::unique_ptr<FbConnection> propia;
        std::unique_lock lock(mutex_);
        // The wait returns false on each timeout while fin_ is unset, so the body runs every 5
        // seconds until the destructor sets fin_.
        while (!cambio_.wait_for(lock, kIntervalo, [this] { return fin_; })) {
            const QString actual = actual_;
            const auto segundos =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - desde_)
                    .count();
            // A statement is reported only after 4 seconds, at the first wake-up from then on.
            if (actual.isEmpty() || segundos < 4)
                continue;
            // Unlocked during the query and the callback, so empieza on the upgrading thread is
            // never blocked by them.
            lock.unlock();
            QString linea = actual + QStringLiteral(": ") + QString::number(segundos) + QStringLiteral(" s");
            try {
                if (adjunto_ > 0) {
                    // The second connection is opened once, on the first report, with the same
                    // database, user and password.
                    if (!propia) {
                        propia = std::make_unique<FbConnection>();
                        for (const char* p : {"Database", "User_Name", "password"})
                            propia->setParam(QLatin1String(p), conexion_.param(QLatin1String(p)));
                        propia->open();
                    }
                    FbTransaction tx(*propia, FbTransaction::Mode::ReadOnly);
                    FbStatement q(tx,
                                  QStringLiteral("SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS, "
                                                 "R.MON$RECORD_INSERTS FROM MON$ATTACHMENTS A "
                                                 "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                                 "WHERE A.MON$ATTACHMENT_ID = ?"));
                    auto c = q.openCursor({Value(adjunto_)});
                    if (c->fetch()) {
                        const QLocale es(QLocale::Spanish, QLocale::Colombia);
                        linea += QStringLiteral(", ") + es.toString(c->value(0).toInt()) +
                                 QStringLiteral(" filas leídas, ") + es.toString(c->value(1).toInt()) +
                                 QStringLiteral(" escritas");
                    }
                    c->close();
                    tx.commit();
                }
            } catch (const std::exception&) {
                // the counts are a courtesy: the time alone still tells the work goes on
                adjunto_ = -1;
            }
            // The callback runs on the watcher thread, not on the thread that called actualizar.
            progreso_(linea);
            lock.lock();
        }
        lock.unlock();
        // The watcher closes its own connection, ignoring any error in doing so.
        if (propia) {
            try {
                propia->close();
            } catch (const std::exception&) {
            }
        }
    }

    FbConnection& conexion_;
    Progreso progreso_;
    qint64 adjunto_ = -1;
    std::thread hilo_;
    std::mutex mutex_;
    std::condition_variable cambio_;
    bool fin_ = false;
    QString actual_;
    std::chrono::steady_clock::time_point desde_ = std::chrono::steady_clock::now();
};

} // namespace

// Each folder is read once, on the first call; later calls return the same vectors.
const std::vector<Paso>& pasos(TipoBase tipo) {
    static const std::vector<Paso> general = leerPasos(TipoBase::General);
    static const std::vector<Paso> compania = leerPasos(TipoBase::Compania);
    return tipo == TipoBase::General ? general : compania;
}

int versionDelPrograma(TipoBase tipo) {
    const auto& p = pasos(tipo);
    // The program's version is the highest step number, 0 when a folder holds no steps.
    return p.empty() ? 0 : p.back().numero;
}

QString versionDelEjecutable() { return QStringLiteral(TM_VERSION); }

Estado estado(FbConnection& conexion, TipoBase tipo) {
    Estado e;
    e.versionPrograma = versionDelPrograma(tipo);
    std::set<int> aplicados;
    FbTransaction tx(conexion, FbTransaction::Mode::ReadOnly);
    {
        // Checks the system tables first, so a base without VERSION_ESQUEMA counts as version 0
        // with every step pending.
        FbStatement q(
            tx, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSION_ESQUEMA'"));
        e.conVersiones = q.openCursor()->fetch();
    }
    if (e.conVersiones) {
        FbStatement q(tx, QStringLiteral("SELECT VERS_PASO FROM VERSION_ESQUEMA"));
        auto c = q.openCursor();
        while (c->fetch())
            aplicados.insert(int(c->value(0).toInt()));
    }
    tx.commit();
    // The version is the highest applied step, not a count: applied {1, 2, 5} with known steps 1
    // to 6 gives version 5 and pending 3, 4 and 6.
    e.version = aplicados.empty() ? 0 : *aplicados.rbegin();
    std::set<int> conocidos;
    for (const Paso& p : pasos(tipo)) {
        conocidos.insert(p.numero);
        if (!aplicados.count(p.numero))
            e.pendientes.push_back(p.numero);
    }
    // Applied steps that this program does not have are listed as unknown.
    for (int a : aplicados)
        if (!conocidos.count(a))
            e.desconocidos.push_back(a);
    return e;
}

QString mensajeBaseMasNueva(const QString& nombre, const Estado& e) {
    return QStringLiteral("La base de datos %1 tiene la versión %2 del esquema, más nueva que la versión %3 "
                          "que conoce este programa: la actualizó un programa más reciente. No se modifica; "
                          "use la versión más reciente del programa para trabajar en ella.")
        .arg(nombre)
        .arg(e.version)
        .arg(e.versionPrograma);
}

void actualizar(FbConnection& conexion, TipoBase tipo, const Progreso& progreso) {
    const Estado e = estado(conexion, tipo);
    // Stops before any change when the state says the base is newer than this program.
    if (e.masNueva())
        throw BaseMasNueva(mensajeBaseMasNueva(conexion.param(QStringLiteral("Database")), e));
    // Created after the check, so refusing a newer base never starts the watcher thread.
    Vigia vigia(conexion, progreso);
    for (const Paso& p : pasos(tipo)) {
        if (std::find(e.pendientes.begin(), e.pendientes.end(), p.numero) == e.pendientes.end())
            continue;
        ScriptRunner::Options opciones;
        opciones.skipExisting = true;
        opciones.additionsOnly = true;
        // The watcher is told each statement just before it runs.
        opciones.beforeStatement = [&vigia](const QString& s) { vigia.empieza(s); };
        ScriptRunner(conexion).run(textoDe(p), opciones);
        // Cleared after the script, so nothing is reported while the step is recorded.
        vigia.empieza(QString());
        // A step is recorded only after its script ran without throwing, in a separate
        // transaction; a failure ends the loop with earlier steps recorded and later ones still
        // pending.
        FbTransaction tx(conexion);
        FbStatement ins(tx, QStringLiteral("INSERT INTO VERSION_ESQUEMA (VERS_PASO, VERS_NOMBRE, VERS_FECHA, "
                                           "VERS_PROGRAMA) VALUES (?, ?, CURRENT_TIMESTAMP, ?)"));
        // The name and the program version are cut to 100 and 20 characters before being stored.
        ins.execute({Value(p.numero), Value(p.nombre.left(100)), Value(versionDelEjecutable().left(20))});
        tx.commit();
    }
}

void crear(const QString& archivo, TipoBase tipo, const QString& usuario, const QString& clave) {
    initRecursosEsquema();
    // The new file is created first; then a connection with the same user and password runs the
    // full base script, and actualizar applies whatever steps it then finds pending, with no
    // progress callback passed.
    FbConnection::createDatabase(archivo, usuario, clave);
    FbConnection conexion;
    conexion.setParam(QStringLiteral("Database"), archivo);
    conexion.setParam(QStringLiteral("User_Name"), usuario);
    conexion.setParam(QStringLiteral("password"), clave);
    conexion.open();
    ScriptRunner(conexion).runFile(tipo == TipoBase::General ? QStringLiteral(":/db/general.sql")
                                                             : QStringLiteral(":/db/zentavo.sql"));
    actualizar(conexion, tipo);
    conexion.close();
}

} // namespace esquema
