#pragma once

#include <QProcessEnvironment>

// The environment for the program started by a test. Under the sanitizers a test process that
// starts the program checks no leaks itself (LeakSanitizer's tracer crashes now and then at the
// exit of such a process); the program still does, with the options the build gives for it.
inline QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("TM_PROGRAM_LSAN_OPTIONS")))
        env.insert(QStringLiteral("LSAN_OPTIONS"), env.value(QStringLiteral("TM_PROGRAM_LSAN_OPTIONS")));
    return env;
}
