#include "data/BusquedaIndexada.h"

#include "common/SqlText.h"
#include "data/DbError.h"
#include "data/dm.h"

namespace busqueda {

namespace {
// The positions the identification and record number indexes start at (see
// IX_TERCEROS_NIT_n and IX_REGISTRO_HICL_n). The identification's last one
// holds the rest of every longer value.
constexpr int kPosicionesIdentificacion = 13;
constexpr int kPosicionesHistoria = 8;
constexpr int kPiezaMinima = 3;

// A piece as the condition compares it: written in, or bound when `valores`
// is given, as long as a text the database takes in a statement.
QString pieza(const QString& p, ParamList* valores) {
    if (!valores)
        return QStringLiteral(" starting with upper(") + sqltext::quoted(p) + QLatin1Char(')');
    const QString nombre = QStringLiteral("PIEZA%1").arg(valores->size() + 1);
    valores->emplace_back(nombre, Value(p));
    return QStringLiteral(" starting with upper(cast(:") + nombre + QStringLiteral(" as varchar(8191)))");
}

QString posiciones(const QString& columna, const QStringList& piezas, int cuantas, bool resto,
                   ParamList* valores = nullptr) {
    QStringList condiciones;
    for (const QString& p : piezas) {
        if (p.size() < kPiezaMinima)
            continue;
        QStringList alguna;
        const QString literal = pieza(p, valores);
        const int ultima = resto ? cuantas - 1 : cuantas;
        for (int k = 1; k <= ultima; ++k)
            alguna << QStringLiteral("upper(substring(%1 from %2))").arg(columna).arg(k) + literal;
        if (resto)
            alguna << QStringLiteral("upper(substring(%1 from %2)) > ''").arg(columna).arg(cuantas);
        condiciones << QLatin1Char('(') + alguna.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return condiciones.join(QStringLiteral(" and "));
}
} // namespace

std::optional<QStringList> piezas(const QString& texto) {
    QStringList result = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : result)
        if (p.contains(QLatin1Char('%')) || p.contains(QLatin1Char('_')))
            return std::nullopt;
    return result;
}

QString condicion_textos(Tfdm& dm, const QStringList& piezas) {
    QStringList condiciones;
    for (const QString& p : piezas) {
        std::vector<Value> palabras;
        try {
            palabras =
                dm.valores(QStringLiteral("select first %1 palabra from busqueda_palabras "
                                          "where palabra like upper(")
                               .arg(kPalabrasPorPieza + 1) +
                           sqltext::quoted(QLatin1Char('%') + p + QLatin1Char('%')) + QLatin1Char(')'));
        } catch (const DbError&) {
            // The search statement itself meets the same refusal, and reports it.
            return QString();
        }
        if (palabras.size() > std::size_t(kPalabrasPorPieza))
            continue;
        condiciones << condicion_palabras(palabras);
    }
    return condiciones.join(QStringLiteral(" and "));
}

QString condicion_palabras(const std::vector<Value>& palabras) {
    // A text of more than six words may hold the piece beyond the sixth.
    QStringList alguna;
    if (!palabras.empty()) {
        QStringList lista;
        for (const Value& v : palabras)
            lista << sqltext::quoted(v.toString());
        const QString en = QStringLiteral(" in (") + lista.join(QLatin1Char(',')) + QLatin1Char(')');
        for (int k = 1; k <= 6; ++k)
            alguna << QStringLiteral("b.p%1").arg(k) + en;
    }
    alguna << QStringLiteral("b.mas = 'S'");
    return QLatin1Char('(') + alguna.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString condicion_identificacion(const QString& columna, const QStringList& piezas) {
    return posiciones(columna, piezas, kPosicionesIdentificacion, true);
}

QString condicion_identificacion(const QString& columna, const QStringList& piezas, ParamList& valores) {
    return posiciones(columna, piezas, kPosicionesIdentificacion, true, &valores);
}

QString condicion_historia(const QString& columna, const QStringList& piezas) {
    return posiciones(columna, piezas, kPosicionesHistoria, false);
}

qint64 cuenta(Tfdm& dm, const QString& desde, qint64 tope) {
    try {
        return dm
            .valor(QStringLiteral("select count(*) from (select first %1 1 as x ").arg(tope + 1) + desde +
                   QLatin1Char(')'))
            .toInt();
    } catch (const DbError&) {
        return tope + 1; // as many as the walk in order is for; it reports the refusal
    }
}

QList<QDate> fechas(const QString& texto, QDate desde, QDate hasta, int tope) {
    QList<QDate> result;
    const QString buscado = texto.toUpper();
    if (!desde.isValid() || !hasta.isValid())
        return result;
    for (QDate d = desde; d <= hasta && result.size() <= tope; d = d.addDays(1))
        if (d.toString(QStringLiteral("yyyy-MM-dd")).contains(buscado))
            result << d;
    return result;
}

} // namespace busqueda
