/*
 * Adds three screen factories to the registry. When asked for, each factory creates its screen
 * with the requesting screen as owner and shows it as a child straight away.
 */
#include "patients/registro_busqueda.h"

#include "patients/ciudades.h"
#include "patients/paises.h"
#include "patients/tercerostm.h"
#include "ui/Pantallas.h"

void registrar_busqueda_pacientes() {
    // Only the patient search reads a payload, converted to its search mode; the city and country
    // factories take no payload.
    pantallas::registrar(QStringLiteral("Ftercerostm"), [](Origen owner, const pantallas::Datos& modo) {
        (new Tftercerostm(owner, pantallas::dato<ModoBusquedaTerceros>(modo)))->showAsChild();
    });
    pantallas::registrar(QStringLiteral("Fciudades"),
                         [](Origen owner) { (new Tfciudades(owner))->showAsChild(); });
    pantallas::registrar(QStringLiteral("Fpaises"),
                         [](Origen owner) { (new Tfpaises(owner))->showAsChild(); });
}
