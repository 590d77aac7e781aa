#include "samples/registro_muestras.h"

#include "data/HandOver.h"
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
                         [](Origen owner) { (new Tftomamuest(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Ftipoexamen"),
                         [](Origen owner) { (new Tftipoexamen(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fcontenedores"),
                         [](Origen owner) { (new Tfcontenedores(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fbuscmuestra"),
                         [](Origen owner) { (new Tfbuscmuestra(owner))->showAsChild(); });
    // modal: the caller goes on once the labels are printed
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [](Origen owner) {
        Tfimprmuestra ventana(owner);
        ventana.execModal();
    });
    pantallas::registrar(QStringLiteral("Fmodformato"), [](Origen owner) {
        if (owner.session().handOver().tipo_formato.value().isEmpty()) { // opened by name alone: the sample
                                                                         // label's format
            owner.session().handOver().tipo_formato = QStringLiteral("99");
            owner.session().handOver().prefijo_formato = QStringLiteral("0000");
        }
        auto* s = new Tfmodformato(owner);
        if (s->formato_abierto())
            s->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmoverforma"),
                         [](Origen owner) { (new TFmoverforma(owner))->showAsChild(); });
}
