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

// Every value screens hand to each other, in one place.
struct HandOver {
    // The patient search being opened works in maintenance mode (set by the
    // main window, cleared by every other opener).
    Handed<bool> solo_consulta;
    // The third party picked in a search, or the identification a new one
    // starts with.
    Handed<QString> nit_pendiente;
    // The third party a modification screen opens on.
    Handed<QString> nit_modificar;
    // The third party of a new commitment; the commitment an entry screen
    // opens on.
    Handed<QString> nit_compromiso, id_compromiso;
    Handed<bool> modifica_compromiso;

    void clear() { *this = HandOver{}; }
};
