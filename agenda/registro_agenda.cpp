#include "agenda/registro_agenda.h"

#include "agenda/busccompromhc.h"
#include "agenda/compromisohc.h"
#include "agenda/motivos.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QPointer>

void registrar_agenda() {
    pantallas::registrar(QStringLiteral("Fbusccompromhc"),
                         [](ScreenBase* owner) { (new Tfbusccompromhc(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fcompromisohc"), [](ScreenBase* owner) {
        // a commitment that is no longer there closes the screen at once
        QPointer<Tfcompromisohc> screen = new Tfcompromisohc(owner);
        if (screen && screen->abierta())
            screen->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmotivos"),
                         [](ScreenBase* owner) { (new Tfmotivos(owner))->showAsChild(); });
}

void abrir_modificacion_tercero(ScreenBase* owner, const QString& nit) {
    owner->handOver().nit_modificar = nit;
    const QString general = QStringLiteral("Fmodtercero");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Fmodtercerotm"), owner);
}

void abrir_busqueda_terceros(ScreenBase* owner) {
    owner->handOver().solo_consulta = false; // selection mode: the pick comes back in nit_pendiente
    const QString general = QStringLiteral("Fterceros");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Ftercerostm"), owner);
}
