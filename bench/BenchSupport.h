#pragma once

// Pieces every benchmark shares: the raw client's status and transaction
// parameters, a stopwatch of elapsed and thread CPU time, the alternating
// rounds that give the medians of both sides, the results table and the
// arguments and errors of a bench's main().

#include "data/FbEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <firebird/Interface.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

namespace bench {

// Firebird dates count days from 17 Nov 1858.
constexpr qint64 kJulianOfMjdZero = 2400001;
inline const unsigned char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                         isc_tpb_rec_version, isc_tpb_wait};
inline const unsigned char kWriteTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                          isc_tpb_rec_version, isc_tpb_wait};

inline Firebird::IMaster* master() { return FbEnvironment::instance().master(); }

// A throwing status for one raw sequence of calls.
class RawStatus {
public:
    RawStatus() : st_(master()->getStatus()), wrapper_(st_) {}
    ~RawStatus() { st_->dispose(); }
    RawStatus(const RawStatus&) = delete;
    RawStatus& operator=(const RawStatus&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    Firebird::IStatus* st_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// Elapsed and CPU time of one side of a round, in nanoseconds.
struct Cost {
    qint64 wall = 0, cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() {
        wall_.start();
        cpu0_ = cpuNow();
    }
    Cost elapsed() const { return {wall_.nsecsElapsed(), cpuNow() - cpu0_}; }

private:
    static qint64 cpuNow() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    QElapsedTimer wall_;
    qint64 cpu0_;
};

// ------------------------------------------------------------ measuring

// Median of the figures; 0 for none.
inline qint64 median(std::vector<qint64> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Medians of our side and of the raw client's.
struct Pair {
    Cost ours, raw;
};

// One warm-up round (round 0), then `runs` rounds; the two sides swap order every round.
// `between` runs after each side, outside the timing. Medians of each figure.
inline Pair measure(int runs, const std::function<Cost(int round)>& ours,
                    const std::function<Cost(int round)>& raw, const std::function<void()>& between = {}) {
    std::vector<qint64> wall[2], cpu[2];
    for (int round = 0; round <= runs; ++round) {
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (round % 2 == 0);
            const Cost c = oursNow ? ours(round) : raw(round);
            if (between)
                between();
            if (round > 0) {
                wall[oursNow ? 0 : 1].push_back(c.wall);
                cpu[oursNow ? 0 : 1].push_back(c.cpu);
            }
        }
    }
    return {{median(wall[0]), median(cpu[0])}, {median(wall[1]), median(cpu[1])}};
}

// The same for sides that do the same work every round.
inline Pair measure(int runs, const std::function<Cost()>& ours, const std::function<Cost()>& raw) {
    return measure(
        runs, [&](int) { return ours(); }, [&](int) { return raw(); });
}

[[noreturn]] inline void fault(const QString& text) {
    throw std::logic_error(("FAULT: " + text).toStdString());
}

// Lets the event loop run what is pending, deferred deletions included.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The load averages of the last 1, 5 and 15 minutes.
inline QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// ------------------------------------------------------------ results table

// One line of a results table: our figure and the raw client's as shown, their ratio, the
// ratio of CPU times (negative: not a time) and the target.
struct Line {
    QString operation, ours, raw;
    double ratio, cpuRatio, target;
    double oursMs = 0;
};

inline Line timeLine(const QString& operation, const Pair& p, double target) {
    const auto ms = [](qint64 ns) { return QStringLiteral("%1 ms").arg(double(ns) / 1e6, 0, 'f', 1); };
    return {operation,
            ms(p.ours.wall),
            ms(p.raw.wall),
            double(p.ours.wall) / double(p.raw.wall),
            double(p.ours.cpu) / double(p.raw.cpu),
            target,
            double(p.ours.wall) / 1e6};
}

// How a bench lays out its table: operation | ours | raw client | ratio | cpu ratio | target.
struct Table {
    int operationWidth;
    const char* ours; // heading of our column
    int valueWidth;   // of our column and the raw client's
    int ratioWidth;
    const char* target;  // heading of the target column
    int ruleTargetWidth; // the target column's part of the rule under the headings; 0: no rule
    QString (*verdict)(const Line&);
};

inline void printTable(const Table& t, const std::vector<Line>& lines) {
    std::printf("\n%-*s | %*s | %*s | %*s | %9s | %s\n", t.operationWidth, "operation", t.valueWidth, t.ours,
                t.valueWidth, "raw client", t.ratioWidth, "ratio", "cpu ratio", t.target);
    if (t.ruleTargetWidth > 0)
        std::printf("%s\n", std::string(size_t(t.operationWidth + 3 + t.valueWidth + 3 + t.valueWidth + 3 +
                                               t.ratioWidth + 3 + 9 + 3 + t.ruleTargetWidth),
                                        '-')
                                .c_str());
    for (const Line& l : lines) {
        const QString cpu = l.cpuRatio < 0 ? QStringLiteral("-") : QString::asprintf("%.3f", l.cpuRatio);
        std::printf("%-*s | %*s | %*s | %*.3f | %9s | %s\n", t.operationWidth, qPrintable(l.operation),
                    t.valueWidth, qPrintable(l.ours), t.valueWidth, qPrintable(l.raw), t.ratioWidth, l.ratio,
                    qPrintable(cpu), qPrintable(t.verdict(l)));
    }
    std::fflush(stdout);
}

// ------------------------------------------------------------ running

// The client library's configuration, and the offscreen platform unless another is chosen;
// before the application object is made.
inline void prepareOffscreen() {
    FbEnvironment::prepareConfiguration();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// PATH [RUNS] of a bench on a database made by bench_make_db (RUNS 7 unless given); false after
// telling what is wrong.
inline bool databaseAndRuns(const QStringList& args, const char* name, QString& path, int& runs) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: %s PATH [RUNS]\n", name);
        return false;
    }
    bool ok = true;
    runs = args.size() > 2 ? args[2].toInt(&ok) : 7;
    if (!ok || runs < 1) {
        std::fprintf(stderr, "RUNS must be a positive number\n");
        return false;
    }
    if (!QFileInfo::exists(args[1])) {
        std::fprintf(stderr, "%s: %s does not exist; make it with bench_make_db\n", name,
                     qPrintable(args[1]));
        return false;
    }
    path = QFileInfo(args[1]).absoluteFilePath();
    return true;
}

// The database of [PATH|-]: an empty PATH or "-" takes `fallback`.
inline QString pathArgument(const QStringList& args, const QString& fallback) {
    return args.size() > 1 && !args[1].isEmpty() && args[1] != QStringLiteral("-")
               ? QFileInfo(args[1]).absoluteFilePath()
               : fallback;
}

// Runs a bench's body; a Firebird error or any other exception is told on stderr after the
// bench's name and gives status 1.
inline int guarded(const char* name, const std::function<int()>& body) {
    try {
        return body();
    } catch (const Firebird::FbException& e) {
        char text[1024];
        FbEnvironment::instance().util()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "%s: %s\n", name, text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}

// main() of a bench on [PATH|-] [COUNT]: an empty PATH or "-" takes `fallback`, COUNT is
// `count` unless given. Runs `run(path, count)` under an application object of type App.
template <typename App>
int benchMain(int argc, char** argv, const char* name, const char* usage, const QString& fallback, int count,
              const std::function<int(const QString& path, int count)>& run) {
    prepareOffscreen();
    App app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = pathArgument(args, fallback);
    const int n = args.size() > 2 ? args[2].toInt() : count;
    if (n < 1) {
        std::fprintf(stderr, "usage: %s %s\n", name, usage);
        return 2;
    }
    return guarded(name, [&] { return run(path, n); });
}

} // namespace bench
