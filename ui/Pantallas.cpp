#include "ui/Pantallas.h"

#include <QHash>

namespace pantallas {
namespace {
QHash<QString, Opener>& table() {
    static QHash<QString, Opener> t;
    return t;
}
} // namespace

PantallaDesconocida::PantallaDesconocida(const QString& name)
    : std::logic_error(
          (QStringLiteral("La pantalla \"") + name + QStringLiteral("\" no existe en este programa."))
              .toStdString()),
      name_(name) {}

void registrar(const QString& name, Opener opener) { table().insert(name, std::move(opener)); }

bool abrir(const QString& name, Origen origen) {
    auto it = table().constFind(name);
    if (it == table().constEnd() || !*it)
        throw PantallaDesconocida(name);
    Opener opener = *it; // the opener may register others meanwhile
    opener(origen);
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
