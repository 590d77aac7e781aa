// Desks saving samples while the Firebird server dies. N desk processes (estacion_caidas) each
// save M samples through the sample-taking screen against one database on the private test
// server; K times during the run the server is killed with SIGKILL and started again. Then:
//   - every save a desk reported as done is stored exactly once, under its number, with its tag;
//   - the sample numbers are distinct;
//   - no record is stored that no desk reported (a save stored twice under two numbers);
//   - every desk saved again within the recovery limit of the server answering again.
// Prints the saves per second and the recovery times; exits 0 when everything holds, 1 when
// not, 2 when it cannot run, 77 when no private server is configured.
//
//   bench_caidas [--desks N] [--saves M] [--kills K] [--down-ms D] [--recovery-ms R]
//
// Environment (scripts/services start prints it): TM_FB_SERVER, TM_FB_SYSDBA_PASSWORD,
// TM_FB_SERVER_DIR, TM_FB_PID, and TM_SERVICES_DIR, the folder the services were started in.
#include "data/Esquema.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Installation.h"
#include "data/dm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

qint64 ahora() { return QDateTime::currentMSecsSinceEpoch(); }

struct Grabada {
    qint64 id;
    QString tag;
    qint64 ms;
};

struct Escritorio {
    std::unique_ptr<QProcess> proceso;
    QByteArray pendiente; // a line not yet complete
    std::vector<Grabada> grabadas;
    int fallas = 0;
    QHash<QString, int> motivos; // messages of the refused saves
    QString error;
};

void leer(Escritorio& e) {
    e.pendiente += e.proceso->readAllStandardOutput();
    qsizetype fin;
    while ((fin = e.pendiente.indexOf('\n')) >= 0) {
        const QList<QByteArray> campos = e.pendiente.left(fin).trimmed().split(' ');
        e.pendiente.remove(0, fin + 1);
        if (campos.value(0) == "GRABADA" && campos.size() == 4)
            e.grabadas.push_back(
                {campos[1].toLongLong(), QString::fromUtf8(campos[2]), campos[3].toLongLong()});
        else if (campos.value(0) == "FALLA") {
            ++e.fallas;
            ++e.motivos[QString::fromUtf8(campos.mid(2).join(' '))];
        }
    }
}

int fallar(const char* texto) {
    std::fprintf(stderr, "bench_caidas: %s\n", texto);
    return 2;
}

QString servicios() {
    const QString dir = qEnvironmentVariable("TM_SERVICES_DIR");
    if (!dir.isEmpty())
        return dir;
    // TM_FB_SERVER_DIR is DIR/fb/data
    QDir d(qEnvironmentVariable("TM_FB_SERVER_DIR"));
    d.cdUp();
    d.cdUp();
    return d.absolutePath();
}

// Starts the private server again in its folder (same port, same password); its new process id.
qint64 arrancar(const QString& script) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FB_KEEP_PORT"), QStringLiteral("1")); // the desks know only this port
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {script, QStringLiteral("start"), servicios(), QStringLiteral("firebird")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return 0;
    for (const QByteArray& linea : p.readAllStandardOutput().split('\n'))
        if (linea.startsWith("TM_FB_PID="))
            return linea.mid(10).trimmed().toLongLong();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    QCoreApplication app(argc, argv);
    int desks = 8, saves = 500, kills = 2, downMs = 2000, recoveryMs = 15000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int v = args[i + 1].toInt();
        if (args[i] == QLatin1String("--desks"))
            desks = v;
        else if (args[i] == QLatin1String("--saves"))
            saves = v;
        else if (args[i] == QLatin1String("--kills"))
            kills = v;
        else if (args[i] == QLatin1String("--down-ms"))
            downMs = v;
        else if (args[i] == QLatin1String("--recovery-ms"))
            recoveryMs = v;
    }
    const QString host = qEnvironmentVariable("TM_FB_SERVER");
    const QString password = qEnvironmentVariable("TM_FB_SYSDBA_PASSWORD");
    // the pid file is the newest word: an earlier run may have started the server again
    QFile pidFile(servicios() + QStringLiteral("/fb/pid"));
    qint64 pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong()
                                                   : qEnvironmentVariable("TM_FB_PID").toLongLong();
    if (host.isEmpty() || password.isEmpty()) {
        fallar("no private Firebird server (TM_FB_SERVER, TM_FB_SYSDBA_PASSWORD)");
        return 77;
    }
    if (kills > 0 && pid <= 0) {
        fallar("the server's process id is unknown (TM_FB_PID): it is not a private server to kill");
        return 77;
    }

    const QString file =
        qEnvironmentVariable("TM_FB_SERVER_DIR") + QStringLiteral("/caidas_%1.fdb").arg(app.applicationPid());
    const QString path = host + QLatin1Char(':') + file;
    QFile::remove(file);
    esquema::crear(path, esquema::TipoBase::Compania, QStringLiteral("SYSDBA"), password);
    for (const char* script : {"zentavo_seed.sql", "demo_zentavo.sql"})
        Installation::runBundledScript(path, QLatin1String(script));
    Tfdm dm;
    dm.Zentavo.setParam(QStringLiteral("Database"), path);
    dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    dm.Zentavo.setParam(QStringLiteral("password"), password);
    const qint64 antes = dm.valor(QStringLiteral("select count(*) from toma_muestra")).toInt();
    dm.Zentavo.close();

    const QString estacion = QStringLiteral(TM_ESTACION_CAIDAS);
    const QString script = QStringLiteral(TM_SCRIPT_SERVICIOS);
    std::vector<Escritorio> escritorios(static_cast<size_t>(desks));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TM_FB_PASSWORD"), password);
    QElapsedTimer reloj;
    reloj.start();
    for (int d = 0; d < desks; ++d) {
        auto& e = escritorios[size_t(d)];
        e.proceso = std::make_unique<QProcess>();
        e.proceso->setProcessEnvironment(entorno);
        e.proceso->start(estacion,
                         {path, QStringLiteral("SYSDBA"), QString::number(d), QString::number(saves)});
    }

    // kill when the saves reach 1/(K+1), 2/(K+1), ... of the total
    const qint64 total = qint64(desks) * saves;
    std::vector<qint64> vueltas; // when the server answered again after each kill
    int hechas = 0;
    const qint64 limite = ahora() + 30 * 60 * 1000;
    for (;;) {
        bool vivos = false;
        bool todas = true; // every desk is at its screen: it has saved once
        qint64 grabadas = 0;
        for (auto& e : escritorios) {
            e.proceso->waitForReadyRead(20);
            leer(e);
            grabadas += qint64(e.grabadas.size());
            todas = todas && !e.grabadas.empty();
            vivos = vivos || e.proceso->state() != QProcess::NotRunning;
        }
        if (!vivos)
            break;
        if (ahora() > limite) {
            std::fprintf(stderr, "bench_caidas: the desks did not finish in 30 minutes\n");
            for (auto& e : escritorios)
                e.proceso->kill();
            return 1;
        }
        // A desk still logging in when the server dies would be a login refused, not a save:
        // the kills wait until every desk works at its screen.
        if (hechas < kills && todas && grabadas >= total * (hechas + 1) / (kills + 1)) {
            ::kill(pid_t(pid), SIGKILL);
            const qint64 muerto = ahora();
            std::printf("kill %d: server killed after %lld saves\n", hechas + 1,
                        static_cast<long long>(grabadas));
            while (ahora() - muerto < downMs)
                for (auto& e : escritorios) {
                    e.proceso->waitForReadyRead(20);
                    leer(e);
                }
            pid = arrancar(script);
            if (pid <= 0)
                return fallar("the server could not be started again");
            vueltas.push_back(ahora());
            std::printf("kill %d: server back after %lld ms\n", hechas + 1,
                        static_cast<long long>(ahora() - muerto));
            ++hechas;
        }
    }
    const double segundos = reloj.elapsed() / 1000.0;
    for (auto& e : escritorios) {
        leer(e);
        e.error = QString::fromLocal8Bit(e.proceso->readAllStandardError());
    }

    bool bien = true;
    auto mal = [&](const QString& texto) {
        std::printf("FAIL: %s\n", qPrintable(texto));
        bien = false;
    };
    QSet<qint64> numeros;
    QHash<QString, qint64> porTag;
    qint64 reportadas = 0;
    for (size_t d = 0; d < escritorios.size(); ++d) {
        const auto& e = escritorios[d];
        if (e.proceso->exitCode() != 0)
            mal(QStringLiteral("desk %1 ended with %2: %3")
                    .arg(d)
                    .arg(e.proceso->exitCode())
                    .arg(e.error.trimmed()));
        if (int(e.grabadas.size()) != saves)
            mal(QStringLiteral("desk %1 reported %2 of %3 saves").arg(d).arg(e.grabadas.size()).arg(saves));
        for (const Grabada& g : e.grabadas) {
            ++reportadas;
            if (numeros.contains(g.id))
                mal(QStringLiteral("sample number %1 reported twice").arg(g.id));
            numeros.insert(g.id);
            porTag.insert(g.tag, g.id);
        }
    }

    // what the database holds, read once the server is back for good
    dm.Zentavo.open();
    qint64 guardadas = 0;
    QHash<QString, QList<qint64>> enBase;
    {
        FbTransaction tx(dm.Zentavo);
        FbStatement stmt(
            tx, QStringLiteral("select toma_id, cast(substring(toma_obs from 1 for 40) as varchar(40)) "
                               "from toma_muestra where toma_obs starting with 'E'"));
        auto cursor = stmt.openCursor();
        while (cursor->fetch()) {
            enBase[cursor->value(1).toString()] << cursor->value(0).toInt();
            ++guardadas;
        }
        cursor->close();
        tx.commit();
    }
    for (auto it = porTag.cbegin(); it != porTag.cend(); ++it) {
        const QList<qint64> ids = enBase.value(it.key());
        if (ids.size() != 1 || ids.first() != it.value())
            mal(QStringLiteral("save %1 reported as sample %2 is stored %3 times")
                    .arg(it.key())
                    .arg(it.value())
                    .arg(ids.size()));
    }
    for (auto it = enBase.cbegin(); it != enBase.cend(); ++it)
        if (!porTag.contains(it.key()))
            mal(QStringLiteral("record %1 is stored but no desk reported it").arg(it.key()));
    const qint64 despues = dm.valor(QStringLiteral("select count(*) from toma_muestra")).toInt();
    if (despues - antes != guardadas)
        mal(QStringLiteral("%1 records stored besides the desks' own").arg(despues - antes - guardadas));
    dm.Zentavo.close();

    // recovery: from the server answering again to each desk's first save after it
    qint64 peor = 0;
    for (size_t k = 0; k < vueltas.size(); ++k) {
        const qint64 vuelta = vueltas[k];
        for (size_t d = 0; d < escritorios.size(); ++d) {
            const auto& g = escritorios[d].grabadas;
            const auto primera =
                std::find_if(g.begin(), g.end(), [&](const Grabada& x) { return x.ms >= vuelta; });
            if (primera == g.end())
                continue; // the desk had finished
            const qint64 espera = primera->ms - vuelta;
            peor = std::max(peor, espera);
            if (espera > recoveryMs)
                mal(QStringLiteral("desk %1 saved again %2 ms after restart %3")
                        .arg(d)
                        .arg(espera)
                        .arg(k + 1));
        }
    }

    int fallas = 0;
    QHash<QString, int> motivos;
    for (const auto& e : escritorios) {
        fallas += e.fallas;
        for (auto it = e.motivos.cbegin(); it != e.motivos.cend(); ++it)
            motivos[it.key()] += it.value();
    }
    for (auto it = motivos.cbegin(); it != motivos.cend(); ++it)
        std::printf("refused %d times: %s\n", it.value(), qPrintable(it.key()));
    std::printf(
        "desks %d, saves each %d, kills %d: %lld saves reported in %.1f s, %.1f saves/s; %d refused saves; "
        "slowest recovery %lld ms\n",
        desks, saves, kills, static_cast<long long>(reportadas), segundos, reportadas / segundos, fallas,
        static_cast<long long>(peor));
    std::printf("%s\n", bien ? "PASS" : "FAIL");
    if (bien)
        QFile::remove(file);
    else
        std::printf("database kept for a look: %s\n", qPrintable(path));
    return bien ? 0 : 1;
}
