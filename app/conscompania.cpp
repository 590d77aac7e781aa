#include "app/conscompania.h"

#include "app/ServicioCompanias.h"
#include "app/fichacompania.h"
#include "app/principal.h"
#include "data/dm.h"

#include <QLineEdit>
#include <QPushButton>

Tfconscompania::Tfconscompania(Origen owner)
    : Tfdialogocompania(owner, QStringLiteral("fconscompania"), QStringLiteral("Consulta de compañías")) {
    SBSucursales = new QPushButton(QStringLiteral("F4: &Sucursales"));
    SBSucursales->setObjectName(QStringLiteral("SBSucursales"));
    // The branches of a company are kept elsewhere; the button has no action.
    SBSucursales->setEnabled(false);
    buildLayout(SBSucursales);
    wireSignals();
    ServicioCompanias::compania(CCompania, session().has<TFprincipal>() ? session().cod_compania : QString());
    openData(
        [this] {
            CCompania.open();
            if (!CCompania.isEmpty())
                CCompania.edit();
        },
        Ficha->ENombre);
    ready();
}

Tfconscompania::~Tfconscompania() = default;

void Tfconscompania::SBGrabarClick() {
    services().protect([this] {
        Ficha->guarda();
        if (!CCompania.active())
            return;
        // A refusal is reported by ManejarError and the changes stay here.
        if (CCompania.applyUpdates(0) > 0)
            return;
        grabado_ = true;
        closeScreen();
    });
}
