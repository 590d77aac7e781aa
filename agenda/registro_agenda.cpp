#include "agenda/registro_agenda.h"

#include "agenda/busccompromhc.h"
#include "agenda/compromisohc.h"
#include "agenda/motivos.h"
#include "ui/Pantallas.h"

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
