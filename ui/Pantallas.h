#pragma once

#include "ui/Origen.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class ScreenBase;

// Screens open each other by name, so a subsystem does not depend on the
// screens of the subsystems that come after it. The program registers every
// screen at start; asking for a name nobody registered is a programming
// error and fails loudly.
namespace pantallas {

// Opens the screen from `origen`: the screen asking for it, or the session
// whose main window asks. Modal screens return when they close.
using Opener = std::function<void(Origen origen)>;

// Raised by abrir() for a name no screen is registered under.
class PantallaDesconocida : public std::logic_error {
public:
    explicit PantallaDesconocida(const QString& name);
    const QString& name() const { return name_; }

private:
    QString name_;
};

void registrar(const QString& name, Opener opener);
// Opens the screen registered under `name`; throws PantallaDesconocida when
// there is none. Always true otherwise (callers may assert on it).
bool abrir(const QString& name, Origen origen);
bool registrada(const QString& name);
// Every registered name, sorted. (Each one has a line in the table of
// tests/ui/test_screen_access.cpp, which checks how screen readers and the
// keyboard meet the screen.)
QStringList registradas();
void olvidar_todas();

} // namespace pantallas
