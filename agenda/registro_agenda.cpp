#include "agenda/registro_agenda.h"

#include "agenda/busccompromhc.h"
#include "agenda/compromisohc.h"
#include "agenda/motivos.h"
#include "data/HandOver.h"
#include "ui/Pantallas.h"
#include "ui/ScreenBase.h"

#include <QPointer>

void registrar_agenda() {
    pantallas::registrar(QStringLiteral("Fbusccompromhc"),
                         [](Origen owner) { (new Tfbusccompromhc(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fcompromisohc"), [](Origen owner) {
        // a commitment that is no longer there closes the screen at once
        QPointer<Tfcompromisohc> screen = new Tfcompromisohc(owner);
        if (screen && screen->abierta())
            screen->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmotivos"),
                         [](Origen owner) { (new Tfmotivos(owner))->showAsChild(); });
}

void abrir_modificacion_tercero(Origen owner, const QString& nit) {
    owner.session().handOver().nit_modificar = nit;
    const QString general = QStringLiteral("Fmodtercero");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Fmodtercerotm"), owner);
}

void abrir_busqueda_terceros(Origen owner) {
    owner.session().handOver().solo_consulta = false; // selection mode: the pick comes back in nit_pendiente
    const QString general = QStringLiteral("Fterceros");
    pantallas::abrir(pantallas::registrada(general) ? general : QStringLiteral("Ftercerostm"), owner);
}
