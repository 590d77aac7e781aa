#include "masters/dmcnt.h"

#include "common/SqlText.h"
#include "common/UserDialogs.h"
#include "data/dm.h"
#include "ui/Pantallas.h"

Tfdmcnt* fdmcnt = nullptr;

Tfdmcnt::Tfdmcnt(QObject* parent) : QObject(parent) { fdmcnt = this; }

Tfdmcnt::~Tfdmcnt() {
    if (fdmcnt == this)
        fdmcnt = nullptr;
}

bool Tfdmcnt::valide_cuenta(const QString& codigo) {
    int error = -1;
    // The statement ends before any message is shown; a check that could not
    // run was already reported and accepts nothing.
    if (!fdm->protect([&] {
            const Value v = fdm->valor(QStringLiteral("select * from valide_cuenta_c(") + sqltext::quoted(codigo) +
                                       QStringLiteral(")"));
            error = v.isNull() ? -1 : int(v.toInt());
        }))
        return false;
    UserDialogs& dialogos = UserDialogs::current();
    switch (error) {
    case Valida: return true;
    case NoExiste:
        // Without the new-account screen in this program there is nothing to offer.
        if (!pantallas::registrada(QStringLiteral("Fnvacuenta"))) {
            dialogos.information(QStringLiteral("La cuenta especificada no existe."));
            return false;
        }
        if (!dialogos.confirm(QStringLiteral("La cuenta especificada no existe. Desea Crearla?")))
            return false;
        fdm->session.handOver.codigo_cuenta = codigo;
        pantallas::abrir(QStringLiteral("Fnvacuenta"), nullptr);
        return true;
    case Incompleta:
        dialogos.information(QStringLiteral("El código de cuenta está incompleto o demasiado largo."));
        return false;
    case NivelInferior:
        dialogos.information(QStringLiteral("La cuenta es de nivel inferior al mínimo afectable."));
        return false;
    case TieneAuxiliares:
        dialogos.information(QStringLiteral("La cuenta indicada tiene auxiliares definidos."));
        return false;
    default: return false;
    }
}
