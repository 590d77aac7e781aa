#pragma once

#include "ui/ScreenBase.h"

#include <functional>

// Errors raised by grid actions (an edit the dataset refuses, an export file
// that cannot be created) go to the error handling of the screen the grid or
// dataset belongs to, as every control's do (see reportScreenError).
inline void reportGridError(const std::exception& e, QObject* sender = nullptr) {
    reportScreenError(sender, e);
}

// Runs f; an error it raises is reported as above. False when it failed.
inline bool runGridAction(const std::function<void()>& f, QObject* sender = nullptr) {
    return protectIn(sender, f);
}
