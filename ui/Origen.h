#pragma once

#include <cstddef>

class ScreenBase;
class Session;

// Where a screen opens from: the screen that opens it (the new one shares its
// session and closes with it), or a session's main window (no owner). Every
// screen is given one, so it always knows its session without any global.
class Origen {
public:
    Origen(ScreenBase* owner); // never null: the main window passes its session
    Origen(ScreenBase& owner) : Origen(&owner) {}
    Origen(Session& session) : session_(&session) {}
    Origen(std::nullptr_t) = delete;

    Session& session() const { return *session_; }
    ScreenBase* owner() const { return owner_; }

private:
    Session* session_ = nullptr;
    ScreenBase* owner_ = nullptr;
};
