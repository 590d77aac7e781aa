#include "agenda/registro_agenda.h"

#include "agenda/busccompromhc.h"
#include "agenda/compromisohc.h"
#include "agenda/motivos.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QPointer>

void registrar_agenda() {
    // the payload: the commitment an alert names (a QString), or nothing
    pantallas::registrar(QStringLiteral("Fbusccompromhc"), [](Origen owner, const pantallas::Datos& alerta) {
        (new Tfbusccompromhc(owner, pantallas::dato<QString>(alerta)))->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fcompromisohc"), [](Origen owner, const pantallas::Datos& pedido) {
        // a commitment that is no longer there closes the screen at once
        QPointer<Tfcompromisohc> screen =
            new Tfcompromisohc(owner, pantallas::dato<CompromisoPedido>(pedido));
        if (screen && screen->abierta())
            screen->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmotivos"),
                         [](Origen owner) { (new Tfmotivos(owner))->showAsChild(); });
}

void abrir_modificacion_tercero(Origen owner, const QString& nit) {
    const QString general = QStringLiteral("Fmodtercero");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Fmodtercerotm"), owner, nit);
}

void abrir_busqueda_terceros(Origen owner) {
    // by name alone the search selects: the pick comes back in nit_pendiente
    const QString general = QStringLiteral("Fterceros");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Ftercerostm"), owner);
}
