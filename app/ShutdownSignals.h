#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program in order when the session ends it: SIGTERM (logout,
// shutdown, systemctl), SIGINT and SIGHUP are read by the event loop, so the
// program reacts between two events, never in the middle of a save: it closes
// its screens, detaches and ends with status 0.
//
// The program blocks the three signals in every thread before it starts any
// (blockInEveryThread(), first thing in main) and reads them from a signal
// descriptor. No handler then runs and no system call of any thread is cut
// short by them: the embedded engine never meets an interrupted call (it
// reads errno after some successful calls, and a stale EINTR there makes it
// loop for ever while it opens its shared files), and its own handler, which
// would shut the engine down under a live window, never runs.
//
// Where the signals were not blocked (a test that builds this object late),
// a handler writes them into a pipe the event loop reads instead, and the
// engine's own shutdown on a signal is refused.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread and so in
    // every thread it starts afterwards. Call it before any thread exists;
    // the signals then wait for the descriptor an instance reads.
    static void blockInEveryThread();

    // Closes every open screen as Esc does (unsaved edits are dropped),
    // every dialog, then the main window, and ends the event loops with 0.
    // A modal window waiting for the user is first closed as cancelled, and
    // the rest follows once the code that opened it has gone on.
    static void endProgram();

signals:
    void requested(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
    QSocketNotifier* descriptorNotifier_ = nullptr;
    int descriptor_ = -1;
};
