#pragma once

#include <QString>

#include <utility>

// A value one screen hands to the screen it opens (or a picker hands back to
// the screen waiting for it). The opener assigns it just before opening; the
// receiver reads it with take(), which also clears it, or with value() where
// the value is read and kept.
template <class T> class Handed {
public:
    Handed& operator=(T v) {
        value_ = std::move(v);
        return *this;
    }
    const T& value() const { return value_; }
    T take() { return std::exchange(value_, T{}); }
    void clear() { value_ = T{}; }

private:
    T value_{};
};

// The one value screens still hand to each other through the session: the
// third party a search picks, read by the screen that opened it when it is
// active again. Every other input travels as the payload of the screen it opens (pantallas::Datos).
struct HandOver {
    Handed<QString> nit_pendiente;
};
