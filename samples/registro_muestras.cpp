#include "samples/registro_muestras.h"

#include "data/dm.h"
#include "samples/buscmuestra.h"
#include "samples/contenedores.h"
#include "samples/imprmuestra.h"
#include "samples/modformato.h"
#include "samples/moverforma.h"
#include "samples/tipoexamen.h"
#include "samples/tomamuest.h"
#include "ui/Pantallas.h"

void registrar_pantallas_muestras() {
    pantallas::registrar(QStringLiteral("Ftomamuest"),
                         [](ScreenBase* owner) { (new Tftomamuest(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Ftipoexamen"),
                         [](ScreenBase* owner) { (new Tftipoexamen(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fcontenedores"),
                         [](ScreenBase* owner) { (new Tfcontenedores(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fbuscmuestra"),
                         [](ScreenBase* owner) { (new Tfbuscmuestra(owner))->showAsChild(); });
    // modal: the caller goes on once the labels are printed
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [](ScreenBase* owner) {
        Tfimprmuestra ventana(owner);
        ventana.execModal();
    });
    pantallas::registrar(QStringLiteral("Fmodformato"), [](ScreenBase* owner) {
        if (fdm->session.handOver.tipo_formato.value()
                .isEmpty()) { // opened by name alone: the sample label's format
            fdm->session.handOver.tipo_formato = QStringLiteral("99");
            fdm->session.handOver.prefijo_formato = QStringLiteral("0000");
        }
        auto* s = new Tfmodformato(owner);
        if (s->formato_abierto())
            s->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmoverforma"),
                         [](ScreenBase* owner) { (new TFmoverforma(owner))->showAsChild(); });
}
