#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The program's application object with a net under every event handler: an
// exception that escapes one (a missing protect, a database that went away
// in a paint) goes to the installed handler instead of ending the program,
// and the event loop goes on.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Where escaping exceptions go; without one they are written to the log
    // output. Exceptions of other types arrive as std::runtime_error.
    // Returns the handler it replaces, for whoever installs one to put back.
    static std::function<void(const std::exception&)>
    setHandler(std::function<void(const std::exception&)> handler);
    // Passes an exception to the handler (for code that catches on its own).
    static void report(const std::exception& error);
    static bool hasHandler();
};
