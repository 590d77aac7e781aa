// bench_make_db PATH [N] [--muestras]
//
// Creates a company database at PATH from the bundled scripts and fills it
// with N third parties (default 1000000), each with its clinical record, by
// running bench/sql/gen_terceros.sql with its count set to N. With
// --muestras it then adds the demo company's rows and N samples of those
// patients (bench/sql/gen_muestras.sql): the database of the patient and
// sample search benches. A file that
// already holds at least N third parties is kept as it is; one with fewer is
// made again from scratch. Forced writes are left off on the file: the bench
// measures the data layer against the raw client, not the disk.

#include "bench/BenchDatabase.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/Installation.h"
#include "data/ScriptRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <exception>
#include <firebird/Interface.h>

#ifndef TM_BENCH_SQL_DIR
#define TM_BENCH_SQL_DIR "bench/sql"
#endif

using bench::say;
using bench::setForcedWrites;

namespace {

qint64 thirdParties(const QString& path) { return bench::rowCount(path, QStringLiteral("TERCEROS")); }

// A generator script with each of its counts set to n.
QString generatorScript(const char* name, const QStringList& counts, qint64 n) {
    const QString file = QStringLiteral(TM_BENCH_SQL_DIR "/") + QLatin1String(name);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot read " + file).toStdString());
    QString script = QString::fromUtf8(f.readAll());
    for (const QString& c : counts) {
        const QRegularExpression count(QStringLiteral("(DECLARE\\s+%1\\s+INTEGER\\s*=\\s*)\\d+").arg(c),
                                       QRegularExpression::CaseInsensitiveOption);
        if (!count.match(script).hasMatch())
            throw std::runtime_error(("No 'DECLARE " + c + " INTEGER = n' in " + file).toStdString());
        script.replace(count, QStringLiteral("\\1%1").arg(n));
    }
    return script;
}

} // namespace

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool muestras = args.removeAll(QStringLiteral("--muestras")) > 0;
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: bench_make_db PATH [N] [--muestras]\n");
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    bool ok = true;
    const qint64 wanted = args.size() > 2 ? args[2].toLongLong(&ok) : 1000000;
    if (!ok || wanted < 1 || wanted > 99999999) {
        std::fprintf(stderr, "N must be between 1 and 99999999\n");
        return 2;
    }
    try {
        if (QFileInfo::exists(path)) {
            const qint64 have = thirdParties(path);
            const qint64 samples = muestras ? bench::rowCount(path, QStringLiteral("TOMA_MUESTRA")) : wanted;
            if (have >= wanted && samples >= wanted) {
                say(QStringLiteral("%1 already holds %2 third parties; kept.").arg(path).arg(have));
                return 0;
            }
            say(QStringLiteral("%1 holds %2 third parties and %3 samples, fewer than %4; made again.")
                    .arg(path)
                    .arg(have)
                    .arg(samples)
                    .arg(wanted));
            if (!QFile::remove(path))
                throw std::runtime_error(("Cannot remove " + path).toStdString());
        }
        const QString script = generatorScript("gen_terceros.sql", {QStringLiteral("CANTIDAD")}, wanted);

        QElapsedTimer total;
        total.start();
        Installation::createTemplate(path);
        setForcedWrites(path, false);
        const qint64 templateMs = total.elapsed();

        QElapsedTimer fill;
        fill.start();
        {
            FbConnection conn;
            bench::openAdmin(conn, path);
            ScriptRunner(conn).run(script);
        }
        const qint64 fillMs = fill.elapsed();
        const qint64 have = thirdParties(path);
        if (have < wanted)
            throw std::runtime_error(QStringLiteral("The generator left %1 third parties, %2 wanted")
                                         .arg(have)
                                         .arg(wanted)
                                         .toStdString());
        say(QStringLiteral("Created %1: template %2 s, %3 third parties in %4 s (%5 rows/s).")
                .arg(path)
                .arg(templateMs / 1000.0, 0, 'f', 1)
                .arg(have)
                .arg(fillMs / 1000.0, 0, 'f', 1)
                .arg(fillMs > 0 ? qint64(double(have) * 1000.0 / double(fillMs)) : have));
        if (muestras) {
            QElapsedTimer samples;
            samples.start();
            Installation::runBundledScript(path, QStringLiteral("demo_zentavo.sql"));
            FbConnection conn;
            bench::openAdmin(conn, path);
            ScriptRunner(conn).run(generatorScript(
                "gen_muestras.sql", {QStringLiteral("CANTIDAD"), QStringLiteral("PACIENTES")}, wanted));
            say(QStringLiteral("Added the demo rows and %1 samples in %2 s.")
                    .arg(bench::rowCount(path, QStringLiteral("TOMA_MUESTRA")))
                    .arg(samples.elapsed() / 1000.0, 0, 'f', 1));
        }
        say(QStringLiteral("Total %1 s.").arg(total.elapsed() / 1000.0, 0, 'f', 1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_make_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
