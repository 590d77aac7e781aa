#include "app/ShutdownSignals.h"

#include "ui/ScreenBase.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int fds[2] = {-1, -1};

sigset_t sessionSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, s);
    return set;
}

// True when every session signal is blocked in the calling thread.
bool blockedHere() {
    sigset_t current;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &current) != 0)
        return false;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        if (sigismember(&current, s) != 1)
            return false;
    return true;
}

void onSignal(int signal) {
    // only async-signal-safe calls here
    const int saved = errno;
    const auto b = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &b, 1);
    errno = saved;
}

// Asked by the client library before it shuts the engine down; a shutdown
// because of a signal is refused (the program ends by itself, in order).
int onEngineShutdown(const int reason, const int, void*) {
    if (reason != fb_shutrsn_signal)
        return 0;
    onSignal(SIGTERM);
    return 1;
}
} // namespace

void ShutdownSignals::blockInEveryThread() {
    const sigset_t set = sessionSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
    if (blockedHere()) {
        const sigset_t set = sessionSignals();
        descriptor_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
        if (descriptor_ >= 0) {
            descriptorNotifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
            connect(descriptorNotifier_, &QSocketNotifier::activated, this, [this] {
                signalfd_siginfo info = {};
                while (::read(descriptor_, &info, sizeof info) == ssize_t(sizeof info))
                    emit requested(int(info.ssi_signo));
            });
        }
    }
    if (fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char b = 0;
        if (::read(fds[0], &b, 1) == 1)
            emit requested(int(b));
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, onEngineShutdown, fb_shut_confirmation, nullptr);
}

ShutdownSignals::~ShutdownSignals() {
    // The signals stay blocked where they were: one that comes while the
    // program detaches waits, and is dropped when the program ends.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
    delete descriptorNotifier_;
    if (descriptor_ >= 0)
        ::close(descriptor_);
}
void ShutdownSignals::endProgram() {
    // Inside a modal window's own event loop the code that opened it is still
    // waiting for its answer: the window is closed as if cancelled and the
    // end is taken up again once that code has gone on and returned to the
    // program's event loop. Closing the screens under it would leave it
    // working on datasets that were already dropped.
    if (QThread::currentThread()->loopLevel() > 1) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else if (auto* screen = qobject_cast<ScreenBase*>(modal))
                screen->closeScreen();
            else
                modal->close();
        }
        QTimer::singleShot(20, qApp, [] { endProgram(); });
        return;
    }
    // Every event loop is told to end: a question a closing screen might
    // still ask returns at once (as cancelled) instead of waiting for a user.
    QCoreApplication::exit(0);
    QList<QPointer<ScreenBase>> screens;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* s = qobject_cast<ScreenBase*>(top))
            screens << s;
        for (ScreenBase* s : top->findChildren<ScreenBase*>())
            screens << s;
    }
    for (const QPointer<ScreenBase>& s : screens)
        if (s && s->isVisible())
            s->closeScreen(); // as Esc: what was not saved is dropped
    QApplication::closeAllWindows();
}
