#pragma once

#include "data/DataSetError.h"
#include "ui/ScreenBase.h"

#include <functional>

// Errors raised by grid actions (an edit the dataset refuses, an export file
// that cannot be created) go to the error handling of the screen the grid or
// dataset belongs to, and straight to an error dialog otherwise.
inline void reportGridError(const std::exception& e, QObject* sender = nullptr) {
    if (dynamic_cast<const OperationAborted*>(&e))
        return; // already reported by the dataset's own handler
    reportScreenError(sender, e);
}

// Runs f; an error it raises is reported as above. False when it failed.
inline bool runGridAction(const std::function<void()>& f, QObject* sender = nullptr) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        reportGridError(e, sender);
        return false;
    }
}
