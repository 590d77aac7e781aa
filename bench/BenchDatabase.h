#pragma once

// Making the benches' databases: a company database from the bundled scripts
// with the demo rows, filled by one EXECUTE BLOCK with forced writes off and
// made under another name first, so an interrupted run leaves nothing
// half-filled behind.

#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Installation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <firebird/Interface.h>
#include <functional>
#include <stdexcept>

namespace bench {

inline void say(const QString& text) {
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

inline void openAdmin(FbConnection& conn, const QString& path) {
    conn.setParam(QStringLiteral("Database"), path);
    conn.setParam(QStringLiteral("User_Name"), Installation::adminUser());
    conn.setParam(QStringLiteral("password"), Installation::adminPassword());
    conn.open();
}

// Rows of `table` in the database at `path`.
inline qint64 rowCount(const QString& path, const QString& table) {
    FbConnection conn;
    openAdmin(conn, path);
    FbTransaction tx(conn, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select count(*) from ") + table);
    const qint64 n = st.execute().at(0).toInt();
    tx.commit();
    return n;
}

// Turns synchronous page writes on or off in the database header.
inline void setForcedWrites(const QString& path, bool on) {
    using namespace Firebird;
    FbEnvironment& env = FbEnvironment::instance();
    IStatus* st = env.master()->getStatus();
    ThrowStatusWrapper status(st);
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = env.util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, Installation::adminUser().toUtf8().constData());
        dpb->insertString(&status, isc_dpb_password, Installation::adminPassword().toUtf8().constData());
        dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
        dpb->insertInt(&status, isc_dpb_force_write, on ? 1 : 0);
        IAttachment* att = env.provider()->attachDatabase(
            &status, path.toUtf8().constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        att->detach(&status);
    } catch (const FbException& e) {
        char text[512];
        env.util()->formatStatus(text, sizeof text, e.getStatus());
        if (dpb)
            dpb->dispose();
        st->dispose();
        throw std::runtime_error(text);
    }
    dpb->dispose();
    st->dispose();
}

// What a bench's database holds once made.
struct Filling {
    QString table;     // counted to tell a complete file
    qint64 rows;       // rows of it wanted
    QString noun;      // what they are, for the messages
    const char* block; // the EXECUTE BLOCK that fills a company database with the demo rows
    // said before the fill, given the seconds the company database took
    std::function<QString(double seconds)> announce;
};

// The database at `path`, made when it is missing or holds fewer rows than wanted. Forced
// writes are on again afterwards, as a company database has them.
inline void ensureDatabase(const QString& path, const Filling& f) {
    if (QFileInfo::exists(path)) {
        const qint64 have = rowCount(path, f.table);
        if (have >= f.rows) {
            say(QStringLiteral("%1 holds %2 %3; kept.").arg(path).arg(have).arg(f.noun));
            return;
        }
        say(QStringLiteral("%1 holds %2 %3; made again.").arg(path).arg(have).arg(f.noun));
        QFile::remove(path);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QElapsedTimer timer;
    timer.start();
    Installation::createTemplate(part);
    Installation::runBundledScript(part, QStringLiteral("demo_zentavo.sql"));
    setForcedWrites(part, false);
    say(f.announce(double(timer.elapsed()) / 1000.0));
    {
        FbConnection conn;
        openAdmin(conn, part);
        FbTransaction tx(conn);
        FbStatement(tx, QString::fromLatin1(f.block)).execute();
        tx.commit();
    }
    setForcedWrites(part, true);
    if (rowCount(part, f.table) < f.rows)
        throw std::runtime_error(("the fill left fewer " + f.noun + " than wanted").toStdString());
    if (!QFile::rename(part, path))
        throw std::runtime_error(("Cannot rename " + part + " to " + path).toStdString());
    say(QStringLiteral("Made %1 in %2 s.").arg(path).arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
}

} // namespace bench
