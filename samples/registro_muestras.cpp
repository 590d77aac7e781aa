/*
 * Registers, by name, the factory that pantallas uses to open each sample screen. Most factories
 * create the window on the heap and show it as a child. Fimprmuestra runs a modal window on the
 * stack, so the caller resumes only after it closes. The format screens take a FormatoElegido from
 * the data passed to them.
 */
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
                         [](Origen owner) { (new Tftomamuest(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Ftipoexamen"),
                         [](Origen owner) { (new Tftipoexamen(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fcontenedores"),
                         [](Origen owner) { (new Tfcontenedores(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fbuscmuestra"),
                         [](Origen owner) { (new Tfbuscmuestra(owner))->showAsChild(); });
    // modal: the caller goes on once the labels are printed
    pantallas::registrar(QStringLiteral("Fimprmuestra"), [](Origen owner, const pantallas::Datos& datos) {
        // The window lives on the stack. execModal returns when it closes, and the window is
        // destroyed at the end of the lambda. The data carries the sample number as a qint64.
        Tfimprmuestra ventana(owner, pantallas::dato<qint64>(datos));
        ventana.execModal();
    });
    pantallas::registrar(QStringLiteral("Fmodformato"), [](Origen owner, const pantallas::Datos& datos) {
        FormatoElegido formato = pantallas::dato<FormatoElegido>(datos);
        // Without a type there is no format data, so the sample label's format is used.
        if (formato.tipo.isEmpty()) // opened by name alone: the sample label's format
            formato = FormatoElegido::rotulo_muestra();
        auto* s = new Tfmodformato(owner, formato);
        // The window is shown only when its format opened.
        if (s->formato_abierto())
            s->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fmoverforma"), [](Origen owner, const pantallas::Datos& datos) {
        (new TFmoverforma(owner, pantallas::dato<FormatoElegido>(datos)))->showAsChild();
    });
}
