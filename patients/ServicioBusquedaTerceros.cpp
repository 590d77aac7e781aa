#include "patients/ServicioBusquedaTerceros.h"

#include "common/SqlText.h"
#include "data/BusquedaIndexada.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"

#include <algorithm>

namespace {
constexpr int kPalabras = 4; // search words beyond the fourth are ignored
// The positions the identification and record number indexes start at (see
// IX_TERCEROS_NIT_n and IX_REGISTRO_HICL_n). The identification's last one
// holds the rest of every longer value.
constexpr int kPosicionesIdentificacion = 13;
constexpr int kPosicionesHistoria = 8;
constexpr int kPiezaMinima = 3;

const QString kBasePacientes =
    QStringLiteral("select T.TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, "
                   "TERC_EMPL, TERC_ESTADO, "
                   "HICL_ID from terceros T left OUTER JOIN REGISTRO R ON (R.terc_nit = T.terc_nit)");
const QString kBaseGeneral =
    QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, "
                   "TERC_EMPL, TERC_ESTADO "
                   "from terceros  ");

// Every single blank separates two words: two blanks in a row give an empty word.
QStringList palabras(const QString& texto) {
    return texto.split(QLatin1Char(' '), Qt::KeepEmptyParts).mid(0, kPalabras);
}

// A parameter (`marca`: its :NAME or ?) as a text of its value's length:
// compared as a quoted literal of the same text would be, also when it is
// longer than the column it is compared with.
QString ligado(const QString& marca, const QString& valor) {
    return QStringLiteral("cast(%1 as varchar(%2) character set utf8)")
        .arg(marca)
        .arg(std::max<qsizetype>(1, valor.size()));
}

// Each piece of three characters or more at one of the first `cuantas`
// positions of `columna` (with `resto`, the last position stands for any
// later one), served by the indexes of those positions.
QString posiciones(const QString& columna, const QStringList& piezas, int cuantas, bool resto,
                   ParamList& parametros) {
    QStringList condiciones;
    for (const QString& p : piezas) {
        if (p.size() < kPiezaMinima)
            continue;
        const QString nombre = QStringLiteral("I%1").arg(condiciones.size() + 1);
        parametros.emplace_back(nombre, Value(p));
        const QString valor =
            QStringLiteral(" starting with upper(") + ligado(QLatin1Char(':') + nombre, p) + QLatin1Char(')');
        QStringList alguna;
        const int ultima = resto ? cuantas - 1 : cuantas;
        for (int k = 1; k <= ultima; ++k)
            alguna << QStringLiteral("upper(substring(%1 from %2))").arg(columna).arg(k) + valor;
        if (resto)
            alguna << QStringLiteral("upper(substring(%1 from %2)) > ''").arg(columna).arg(cuantas);
        condiciones << QLatin1Char('(') + alguna.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return condiciones.join(QStringLiteral(" and "));
}

// The words of the search vocabulary that hold `pieza`, at most one more
// than a piece may stand for.
std::vector<Value> palabras_con(FbConnection& conexion, const QString& pieza) {
    const QString patron = QLatin1Char('%') + pieza + QLatin1Char('%');
    FbTransaction tx(conexion, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx,
                   QStringLiteral("select first %1 palabra from busqueda_palabras where palabra like upper(")
                           .arg(busqueda::kPalabrasPorPieza + 1) +
                       ligado(QStringLiteral("?"), patron) + QLatin1Char(')'));
    auto cursor = st.openCursor({Value(patron)});
    std::vector<Value> result;
    while (cursor->fetch())
        result.push_back(cursor->value(0));
    cursor->close();
    tx.commit();
    return result;
}
} // namespace

const ServicioBusquedaTerceros::Consulta& ServicioBusquedaTerceros::pacientes() {
    static const Consulta q{
        kBasePacientes, QStringLiteral("T.terc_nit"), QStringLiteral(" from terceros T left OUTER JOIN"),
        QStringLiteral(" from busqueda_textos b join terceros T on T.%1 = b.texto || '' left OUTER JOIN"),
        QStringLiteral(" from REGISTRO R join terceros T ON (R.terc_nit = T.terc_nit)")};
    return q;
}

const ServicioBusquedaTerceros::Consulta& ServicioBusquedaTerceros::general() {
    // no other table: the identification needs no qualifier
    static const Consulta q{
        kBaseGeneral, QStringLiteral("terc_nit"), QStringLiteral("from terceros  "),
        QStringLiteral("from busqueda_textos b join terceros on terceros.%1 = b.texto || ''  "), QString()};
    return q;
}

ServicioBusquedaTerceros::ServicioBusquedaTerceros(FbConnection& conexion, const Consulta& consulta)
    : conexion_(conexion), consulta_(consulta) {}

QString ServicioBusquedaTerceros::columna(CriteriosTerceros::Columna c) {
    switch (c) {
    case CriteriosTerceros::Identificacion:
        return QStringLiteral("terc_nit");
    case CriteriosTerceros::Nombre:
        return QStringLiteral("terc_nom");
    case CriteriosTerceros::Contacto:
        return QStringLiteral("terc_contacto");
    case CriteriosTerceros::Historia:
        return QStringLiteral("hicl_id");
    }
    return QStringLiteral("terc_nom");
}

SentenciaTerceros ServicioBusquedaTerceros::sentencia_inicial() const {
    return {consulta_.base + QStringLiteral("order by terc_nom"), {}};
}

QString ServicioBusquedaTerceros::condiciones(const CriteriosTerceros& criterios,
                                              ParamList& parametros) const {
    // The order may name the identification alone (it is a column of the
    // list); a condition may not where a joined table has one too.
    const QString col =
        criterios.columna == CriteriosTerceros::Identificacion ? consulta_.nit : columna(criterios.columna);
    const bool cualquiera = criterios.cualquierPosicion;
    const QStringList lista = palabras(criterios.texto);
    QString sql;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString& p = lista[i];
        if (i > 0 && p.isEmpty())
            continue;
        const QString nombre = QStringLiteral("P%1").arg(i + 1);
        const QString valor = cualquiera ? QLatin1Char('%') + p + QLatin1Char('%') : p;
        parametros.emplace_back(nombre, Value(valor));
        sql += (i > 0 ? QStringLiteral("and upper(") : QStringLiteral("upper(")) + col +
               (cualquiera ? QStringLiteral(") like upper(") : QStringLiteral(") >= upper(")) +
               ligado(QLatin1Char(':') + nombre, valor) + QStringLiteral(") ");
    }
    return sql;
}

SentenciaTerceros ServicioBusquedaTerceros::sentencia_busqueda(const CriteriosTerceros& criterios) const {
    SentenciaTerceros s;
    const QString orden = QStringLiteral("order by ") + columna(criterios.columna);
    if (criterios.texto.isEmpty())
        s.sql = consulta_.base + orden;
    else
        s.sql = consulta_.base + QStringLiteral(" where ") + condiciones(criterios, s.parametros) + orden;
    return s;
}

SentenciaTerceros ServicioBusquedaTerceros::sentencia_lista(const CriteriosTerceros& criterios) const {
    SentenciaTerceros directa = sentencia_busqueda(criterios);
    const QString& texto = criterios.texto;
    // an empty first word matches every value
    if (!criterios.cualquierPosicion || texto.isEmpty() || texto.startsWith(QLatin1Char(' ')) ||
        !consulta_.base.contains(consulta_.desde))
        return directa;
    const std::optional<QStringList> piezas = busqueda::piezas(palabras(texto).join(QLatin1Char(' ')));
    if (!piezas)
        return directa;
    SentenciaTerceros lista;
    QString base = consulta_.base;
    QString orden = QStringLiteral("order by ") + columna(criterios.columna);
    const QString indice = condicion_indice(criterios.columna, *piezas, base, orden, lista.parametros);
    if (indice.isEmpty())
        return directa;
    // the search statement's own conditions, after those of the index
    lista.sql = base + QStringLiteral(" where ") + indice + QStringLiteral(" and ") +
                condiciones(criterios, lista.parametros) + orden;
    return lista;
}

QString ServicioBusquedaTerceros::condicion_indice(CriteriosTerceros::Columna c, const QStringList& piezas,
                                                   QString& base, QString& orden,
                                                   ParamList& parametros) const {
    switch (c) {
    case CriteriosTerceros::Nombre:
    case CriteriosTerceros::Contacto:
        // The texts in order bring their third parties in the same order as
        // the list's own index, those of one text in the order it keeps them.
        base.replace(consulta_.desde, consulta_.desdeTextos.arg(columna(c)));
        orden = QStringLiteral("order by b.texto");
        return condicion_textos(piezas);
    case CriteriosTerceros::Identificacion:
        return posiciones(consulta_.nit, piezas, kPosicionesIdentificacion, true, parametros);
    case CriteriosTerceros::Historia:
        // the record number leads: the third parties without one have no match
        if (consulta_.desdeHistoria.isEmpty())
            return {};
        base.truncate(base.indexOf(consulta_.desde));
        base += consulta_.desdeHistoria;
        return posiciones(QStringLiteral("R.hicl_id"), piezas, kPosicionesHistoria, false, parametros);
    }
    return {};
}

// A condition on BUSQUEDA_TEXTOS (alias b) met by every text that holds each
// piece inside one of its words, served by the indexes of its six words: the
// words are those the vocabulary holds, written as the database gave them.
// Empty when no piece narrows the texts, or when the vocabulary cannot be
// read (the search statement itself then meets the same refusal, and
// reports it).
QString ServicioBusquedaTerceros::condicion_textos(const QStringList& piezas) const {
    QStringList condiciones;
    for (const QString& p : piezas) {
        std::vector<Value> vocabulario;
        try {
            vocabulario = palabras_con(conexion_, p);
        } catch (const DbError&) {
            return {};
        }
        if (vocabulario.size() > std::size_t(busqueda::kPalabrasPorPieza))
            continue; // a piece such as "a" is in most words
        condiciones << busqueda::condicion_palabras(vocabulario);
    }
    return condiciones.join(QStringLiteral(" and "));
}
