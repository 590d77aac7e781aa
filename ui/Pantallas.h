#pragma once

#include "ui/Origen.h"

#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

class ScreenBase;

// Screens open each other by name, so a subsystem does not depend on the
// screens of the subsystems that come after it. The program registers every
// screen at start; asking for a name nobody registered is a programming
// error and fails loudly.
namespace pantallas {

// What the opener hands the screen it opens (its inputs): a value or a small
// struct the receiving screen declares; empty when it needs none.
using Datos = std::any;

// The payload as a T; a default T when there is none (the screen opened by
// name alone). A payload of another type is the opener's programming error
// and throws: a sample number passed as an int must not open sample 0.
template <class T> T dato(const Datos& datos) {
    if (!datos.has_value())
        return T{};
    if (const T* v = std::any_cast<T>(&datos))
        return *v;
    throw std::logic_error(std::string("pantallas::dato: the screen reads a ") + typeid(T).name() +
                           ", the opener passed a " + datos.type().name());
}

// Opens the screen from `origen`: the screen asking for it, or the session
// whose main window asks. Modal screens return when they close.
using Opener = std::function<void(Origen origen)>;
// The same, for a screen that takes inputs.
using OpenerConDatos = std::function<void(Origen origen, const Datos& datos)>;

// Raised by abrir() for a name no screen is registered under.
class PantallaDesconocida : public std::logic_error {
public:
    explicit PantallaDesconocida(const QString& name);
    const QString& name() const { return name_; }

private:
    QString name_;
};

void registrar(const QString& name, Opener opener);
void registrar(const QString& name, OpenerConDatos opener);
// Opens the screen registered under `name`; throws PantallaDesconocida when
// there is none. Always true otherwise (callers may assert on it).
bool abrir(const QString& name, Origen origen, const Datos& datos = {});
bool registrada(const QString& name);
// Every registered name, sorted. (Each one has a line in the table of
// tests/ui/test_screen_access.cpp, which checks how screen readers and the
// keyboard meet the screen.)
QStringList registradas();
void olvidar_todas();

} // namespace pantallas
