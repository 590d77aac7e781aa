/*
 * Keeps a registry from screen names to openers and opens screens through it. registrar() stores
 * an opener, replacing any earlier one under the same name. A plain Opener is wrapped so that it
 * ignores the Datos. abrir() throws PantallaDesconocida for a name that is missing or registered
 * with an empty opener.
 */
#include "ui/Pantallas.h"

#include <QHash>

namespace pantallas {
namespace {
QHash<QString, OpenerConDatos>& table() {
    // Built on the first call, so registration works whenever it happens.
    static QHash<QString, OpenerConDatos> t;
    return t;
}
} // namespace

PantallaDesconocida::PantallaDesconocida(const QString& name)
    : std::logic_error(
          (QStringLiteral("La pantalla \"") + name + QStringLiteral("\" no existe en este programa."))
              .toStdString()),
      name_(name) {}

void registrar(const QString& name, Opener opener) {
    if (!opener) {
        // An empty opener still makes registrada() true, yet abrir() throws for it.
        table().insert(name, {});
        return;
    }
    table().insert(name, [opener = std::move(opener)](Origen origen, const Datos&) { opener(origen); });
}

void registrar(const QString& name, OpenerConDatos opener) { table().insert(name, std::move(opener)); }

bool abrir(const QString& name, Origen origen, const Datos& datos) {
    auto it = table().constFind(name);
    if (it == table().constEnd() || !*it)
        throw PantallaDesconocida(name);
    // A QHash insert can rehash the table and leave the iterator dangling.
    OpenerConDatos opener = *it; // the opener may register others meanwhile
    opener(origen, datos);
    return true;
}

bool registrada(const QString& name) { return table().contains(name); }

QStringList registradas() {
    QStringList names = table().keys();
    names.sort();
    return names;
}

void olvidar_todas() { table().clear(); }

} // namespace pantallas
