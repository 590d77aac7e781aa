#include "app/ShutdownSignals.h"

#include "ui/ScreenBase.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int fds[2] = {-1, -1};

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

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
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
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
}

void ShutdownSignals::endProgram() {
    // First every event loop is told to end: a dialog a closing screen might
    // still open returns at once (as cancelled) instead of waiting for a user.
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
