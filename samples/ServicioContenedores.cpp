#include "samples/ServicioContenedores.h"

#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/dm.h"

#include <algorithm>

namespace {
// The six columns leido reads by position, in this order; changing the list means changing the
// offsets in leido.
constexpr const char* kColumnas =
    "c.cont_cod, c.cont_nom, c.cont_color_nom, c.cont_color, c.cont_orden, c.cont_activo";

ServicioContenedores::Contenedor leido(FbCursor& cursor, size_t desde) {
    ServicioContenedores::Contenedor c;
    c.codigo = int(cursor.value(desde).toInt());
    c.nombre = cursor.value(desde + 1).toString().trimmed();
    c.colorNombre = cursor.value(desde + 2).toString().trimmed();
    const QString color = cursor.value(desde + 3).toString().trimmed();
    // An empty colour leaves the default QColor, which is invalid; an unparseable name also gives
    // an invalid QColor.
    if (!color.isEmpty())
        c.color = QColor(color);
    c.orden = int(cursor.value(desde + 4).toInt());
    // Only an exact "N" marks a container inactive; null, empty or "S" read as active, the same
    // rule the coalesce(..., 'S') filter in por_examen applies.
    c.activo = cursor.value(desde + 5).toString() != QLatin1String("N");
    return c;
}

// Sorts by place in the order of draw, with ties broken by code: for example, place 2 code 5 comes
// before place 2 code 7.
bool antes(const ServicioContenedores::Contenedor& a, const ServicioContenedores::Contenedor& b) {
    return a.orden != b.orden ? a.orden < b.orden : a.codigo < b.codigo;
}
} // namespace

// An empty part on either side drops the separator, and both parts empty gives an empty text.
QString ServicioContenedores::Contenedor::texto() const {
    if (colorNombre.isEmpty())
        return nombre;
    if (nombre.isEmpty())
        return colorNombre;
    return colorNombre + QStringLiteral(" · ") + nombre;
}

std::map<int, ServicioContenedores::Contenedor> ServicioContenedores::por_examen() {
    std::map<int, Contenedor> out;
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    // Only exam types whose container is active join; if two rows carried the same exam code, the
    // later fetched one would overwrite the earlier in the map.
    FbStatement st(tx, QStringLiteral("select t.tiex_cod, %1 from tipo_examen t join contenedores c on "
                                      "c.cont_cod = t.cont_cod where coalesce(c.cont_activo, 'S') <> 'N'")
                           .arg(QLatin1String(kColumnas)));
    auto cursor = st.openCursor();
    while (cursor->fetch())
        out[int(cursor->value(0).toInt())] = leido(*cursor, 1);
    cursor->close();
    tx.commit();
    return out;
}

std::vector<ServicioContenedores::Contenedor> ServicioContenedores::todos() {
    std::vector<Contenedor> out;
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(
        tx,
        QStringLiteral("select %1 from contenedores c order by c.cont_cod").arg(QLatin1String(kColumnas)));
    auto cursor = st.openCursor();
    while (cursor->fetch())
        out.push_back(leido(*cursor, 0));
    cursor->close();
    tx.commit();
    return out;
}

QString ServicioContenedores::orden_de_extraccion(const std::vector<std::optional<Contenedor>>& tubos) {
    // Pairs each distinct container (the copy from its first tube) with its count, found by a
    // linear search on the code.
    std::vector<std::pair<Contenedor, int>> cuenta;
    for (const std::optional<Contenedor>& t : tubos) {
        if (!t)
            continue;
        auto it = std::find_if(cuenta.begin(), cuenta.end(),
                               [&](const auto& c) { return c.first.codigo == t->codigo; });
        // For example, tubes Lila(3), none, Lila(3), Rojo(1) become [(Lila, 2), (Rojo, 1)] before
        // sorting.
        if (it == cuenta.end())
            cuenta.emplace_back(*t, 1);
        else
            ++it->second;
    }
    if (cuenta.empty())
        return {};
    std::stable_sort(cuenta.begin(), cuenta.end(),
                     [](const auto& a, const auto& b) { return antes(a.first, b.first); });
    QStringList partes;
    for (const auto& [c, n] : cuenta) {
        // Uses the cap colour name, or the container name when there is none; the name goes in
        // parentheses only when both are given: 2 × Rojo/Suero gives "2 Rojo (Suero)", and 1 ×
        // ""/Suero gives "1 Suero".
        const QString color = c.colorNombre.isEmpty() ? c.nombre : c.colorNombre;
        partes << QString::number(n) + QLatin1Char(' ') + color +
                      (c.colorNombre.isEmpty() || c.nombre.isEmpty()
                           ? QString()
                           : QStringLiteral(" (") + c.nombre + QLatin1Char(')'));
    }
    return QStringLiteral("Extraer en orden: ") + partes.join(QStringLiteral(", "));
}

// The comparison trims and upper-cases the setting first, so " si " counts; any other text reads
// as false.
bool ServicioContenedores::rotulos_en_orden_de_extraccion() {
    return dm_.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                             QStringLiteral("ORDEN DE EXTRACCION EN ROTULOS"))
               .trimmed()
               .toUpper() == QLatin1String("SI");
}

QList<FilaRotulo> ServicioContenedores::con_contenedores(QList<FilaRotulo> filas,
                                                         const std::map<int, Contenedor>& contenedores,
                                                         bool enOrdenDeExtraccion) {
    // Holds each row's container by row index, so the sort below can look it up without searching
    // the map again.
    std::vector<std::optional<Contenedor>> de(size_t(filas.size()));
    for (qsizetype i = 0; i < filas.size(); ++i) {
        FilaRotulo& f = filas[i];
        // A row without an exam code keeps its tube unchanged and has no container, so it sorts
        // last.
        if (!f.codexa)
            continue;
        if (const auto it = contenedores.find(*f.codexa); it != contenedores.end()) {
            f.tubo = it->second.texto();
            de[size_t(i)] = it->second;
        }
    }
    if (!enOrdenDeExtraccion)
        return filas;
    // Sorts row indices, not rows; stable_sort keeps the incoming order among equal places. For
    // example, places [2, none, 1] give indices [2, 0, 1].
    std::vector<qsizetype> orden(size_t(filas.size()));
    for (qsizetype i = 0; i < filas.size(); ++i)
        orden[size_t(i)] = i;
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) {
        const auto& ca = de[size_t(a)];
        const auto& cb = de[size_t(b)];
        // With a container before without; two rows without a container compare equal and keep
        // their order.
        if (!ca || !cb)
            return ca.has_value() && !cb.has_value(); // labels without a container last
        return ca->orden < cb->orden;
    });
    QList<FilaRotulo> ordenadas;
    for (qsizetype i : orden)
        ordenadas << filas[i];
    return ordenadas;
}
