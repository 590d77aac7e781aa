#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program in order when the session ends it: SIGTERM (logout,
// shutdown, systemctl), SIGINT and SIGHUP are written by their handler into a
// pipe that the event loop reads, so the program reacts between two events,
// never in the middle of a save. The embedded database engine catches the
// same signals to shut itself down; that shutdown is refused here, so the
// engine never goes away under a live window: the program closes its
// screens, detaches and ends with status 0 instead.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // Closes every open screen as Esc does (unsaved edits are dropped),
    // every dialog, then the main window, and ends the event loops with 0.
    static void endProgram();

signals:
    void requested(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};
