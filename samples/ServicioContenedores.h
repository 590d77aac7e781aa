#pragma once

#include "samples/FormatoRotulo.h"

#include <QColor>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class Tfdm;

// The sample containers (tubes, bottles, cups) and the order of draw: which container each exam
// type is drawn into, how the desk names it, the tubes of a sample in the order they are drawn,
// and the labels of a sample in that order. An exam type without a container, or with a
// container taken out of use, has none: it shows nothing extra and blocks nothing.
// Errors travel as exceptions to the caller's error handling.
class ServicioContenedores {
public:
    explicit ServicioContenedores(Tfdm& dm) : dm_(dm) {}

    struct Contenedor {
        int codigo = 0;
        QString nombre;      // "EDTA K2"
        QString colorNombre; // the cap colour as people say it: "Lila"
        QColor color;        // invalid when none was given
        int orden = 0;       // place in the order of draw
        bool activo = true;

        // "Lila · EDTA K2": what the desk shows beside the exam and the label prints.
        QString texto() const;
    };

    // Every exam type with an active container: exam type code → its container.
    std::map<int, Contenedor> por_examen();
    // Every container, active or not, by code (the exam types' pick list).
    std::vector<Contenedor> todos();

    // "Extraer en orden: 1 Azul claro (Citrato), 2 Rojo (Suero), 1 Lila (EDTA K2)": the tubes of
    // the exams given (one per exam, exams without a container left out), counted per container
    // and listed in the order of draw; empty when none has a container.
    static QString orden_de_extraccion(const std::vector<std::optional<Contenedor>>& tubos);

    // Whether the labels print in the order of draw ("ORDEN DE EXTRACCION EN ROTULOS" is "SI").
    bool rotulos_en_orden_de_extraccion();
    // Fills each label's container and, when asked, puts the labels in the order of draw: by the
    // containers' places, labels without one last, and otherwise as they came.
    static QList<FilaRotulo> con_contenedores(QList<FilaRotulo> filas,
                                              const std::map<int, Contenedor>& contenedores,
                                              bool enOrdenDeExtraccion);

private:
    Tfdm& dm_;
};
