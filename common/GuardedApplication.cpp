/*
 * Routes exceptions that escape event delivery to one handler shared by the whole process. notify
 * catches them, report passes them to the handler or the log, and setHandler swaps the handler and
 * returns the previous one.
 */
#include "common/GuardedApplication.h"

#include <QtDebug>

#include <stdexcept>
#include <utility>

namespace {
// A function-local static, so every static method of the class reads and writes the same handler.
std::function<void(const std::exception&)>& handler() {
    static std::function<void(const std::exception&)> h;
    return h;
}
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::function<void(const std::exception&)>
GuardedApplication::setHandler(std::function<void(const std::exception&)> h) {
    return std::exchange(handler(), std::move(h));
}

bool GuardedApplication::hasHandler() { return bool(handler()); }

// report never throws: a failing handler is caught and written to the log.
void GuardedApplication::report(const std::exception& error) {
    try {
        if (handler())
            handler()(error);
        else
            qWarning("Unhandled exception: %s", error.what());
    } catch (const std::exception& e) {
        // the handler itself failed: nothing more can be shown
        qWarning("Unhandled exception while reporting one: %s", e.what());
    } catch (...) {
        qWarning("Unhandled exception while reporting one");
    }
}

// When an exception is caught, the event counts as not handled and the event loop keeps running.
bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        report(std::runtime_error("unknown error"));
    }
    return false;
}
