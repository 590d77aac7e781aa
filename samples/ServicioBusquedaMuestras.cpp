#include "samples/ServicioBusquedaMuestras.h"

#include "data/BusquedaIndexada.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/dm.h"

#include <optional>

namespace {
const QString kSelect = QStringLiteral(
    "select toma_id, toma_fecha, toma_nom, toma_nit, toma_idhis, tiex_nom from toma_muestra m, tipo_examen e "
    "where m.toma_examen = e.tiex_cod ");
// The same rows in a form the optimiser walks from an index in the order asked
// for: the sample table leads (an outer join with the exam type, whose missing
// rows are then dropped, as the inner join drops them), every column is
// qualified so the order matches a descending index on the sample table, and
// the number does not repeat as a second key when it is the first. With it come
// how many times each sample's labels were printed.
const QString kColumnas =
    QStringLiteral("select m.toma_id, m.toma_fecha, m.toma_nom, m.toma_nit, m.toma_idhis, e.tiex_nom, "
                   "(select count(*) from impresion_rotulos i where i.toma_id = m.toma_id) as impresiones ");
const QString kDesde =
    QStringLiteral("from toma_muestra m left join tipo_examen e on e.tiex_cod = m.toma_examen "
                   "where e.tiex_cod is not null");
// The text searched, as long as a text the database takes in a statement: it
// is compared as that text would be, whatever the column it is compared with.
const QString kTexto = QStringLiteral("upper(cast(:TEXTO as varchar(8191)))");
// Patients, texts or dates at most beyond which a text anywhere is common
// enough for the list in order to show its first rows soon.
constexpr qint64 kPocos = 5000;
constexpr int kPocasFechas = 60;

// A column of the list as the indexed form names it.
QString calificada(const QString& columna) {
    const QString c = columna.toLower();
    if (c == QLatin1String("tiex_nom"))
        return QStringLiteral("e.tiex_nom");
    if (c == QLatin1String("impresiones"))
        return QStringLiteral("impresiones");
    return QStringLiteral("m.") + c;
}

// The same order, but by an expression no index serves: the rows are sorted.
QString sin_indice(const QString& columna) {
    if (columna == QLatin1String("impresiones"))
        return columna;
    if (columna == QLatin1String("m.toma_id") || columna == QLatin1String("m.toma_fecha"))
        return columna + QStringLiteral(" + 0");
    return columna + QStringLiteral(" || ''");
}

// The identifications or names that hold a text anywhere, as the search
// indexes find them: `desde` reads them, `valor` names each. `desde` writes
// the pieces of the text in, as the procedure's select needs them; `ligada`
// reads the same with them bound to `parametros`.
struct Valores {
    QString desde, valor;
    QString clase; // for MUESTRAS_DE_VALORES: 'I' identifications, 'N' names
    QString ligada;
    ParamList parametros;
};
std::optional<Valores> valores(Tfdm& dm, const QString& columna, const QString& texto) {
    const std::optional<QStringList> piezas = busqueda::piezas(texto);
    if (!piezas || piezas->isEmpty())
        return std::nullopt;
    if (columna == QLatin1String("toma_nit")) {
        // every sample's identification is a third party's
        const QString nit = QStringLiteral("T.terc_nit");
        const QString cond = busqueda::condicion_identificacion(nit, *piezas);
        if (cond.isEmpty())
            return std::nullopt;
        const QString desde = QStringLiteral("from terceros T where ");
        Valores v{desde + cond, nit, QStringLiteral("'I'"), {}, {}};
        v.ligada = desde + busqueda::condicion_identificacion(nit, *piezas, v.parametros);
        return v;
    }
    if (columna == QLatin1String("toma_nom")) {
        // the words of the vocabulary that hold the pieces, read from the database
        const QString cond = busqueda::condicion_textos(dm, *piezas);
        if (cond.isEmpty())
            return std::nullopt;
        const QString desde = QStringLiteral("from busqueda_textos b where ") + cond;
        return Valores{desde, QStringLiteral("b.texto"), QStringLiteral("'N'"), desde, {}};
    }
    return std::nullopt;
}

// Rows of "select 1 <desde>", counted up to tope + 1 (tope + 1 when refused:
// as many as the walk in order is for, which reports the refusal).
qint64 cuenta(Tfdm& dm, const QString& desde, const ParamList& parametros, qint64 tope) {
    const SentenciaMuestras s{QStringLiteral("select count(*) from (select first %1 1 as x ").arg(tope + 1) +
                                  desde + QLatin1Char(')'),
                              parametros};
    try {
        FbTransaction tx(dm.Zentavo, FbTransaction::Mode::ReadOnly);
        FbStatement st(tx, s.posicional());
        const qint64 n = st.execute(s.valores()).at(0).toInt();
        tx.commit();
        return n;
    } catch (const DbError&) {
        return tope + 1;
    }
}

// How the indexed form reads the samples: the from clause and its values.
struct Lectura {
    QString desde;
    ParamList parametros;
};

// The values, listed by their column: walked in order, they bring their
// samples newest first (MUESTRAS_DE_VALORES), in the very order of the list,
// without reading the samples of any other value. Returns the from clause
// that reads them (the statement has no order of its own: it is the
// procedure's), or nothing when the procedure cannot take the select.
constexpr int kValoresMaximo = 8000; // the procedure's select, in characters
std::optional<Lectura> en_orden(const Valores& v) {
    const QString select = QStringLiteral("select ") + v.valor + QLatin1Char(' ') + v.desde +
                           QStringLiteral(" order by ") + v.valor + QStringLiteral(" desc");
    if (select.size() > kValoresMaximo)
        return std::nullopt;
    return Lectura{
        QStringLiteral("from muestras_de_valores(") + v.clase +
            QStringLiteral(
                ", :VALORES) p join toma_muestra m on m.toma_id = p.toma_id "
                "left join tipo_examen e on e.tiex_cod = m.toma_examen where e.tiex_cod is not null"),
        {{QStringLiteral("VALORES"), Value(select)}}};
}

// Few values (patients or names): their samples are read and sorted, instead
// of walking the list in order through all of them. Returns the from clause
// that reads them, or nothing when the values are common.
std::optional<Lectura> pocas(Tfdm& dm, const Valores& v, const QString& columna) {
    if (cuenta(dm, v.ligada, v.parametros, kPocos) > kPocos)
        return std::nullopt;
    return Lectura{QStringLiteral("from (select distinct ") + v.valor + QStringLiteral(" as valor ") +
                       v.ligada + QStringLiteral(") c join toma_muestra m on m.") + columna +
                       QStringLiteral(" = c.valor left join tipo_examen e on e.tiex_cod = m.toma_examen "
                                      "where e.tiex_cod is not null"),
                   v.parametros};
}

// The first and last day any sample was taken on; invalid dates when none
// was, or when the database refuses the look-up (the search statement then
// meets the same refusal and reports it).
std::pair<QDate, QDate> dias_con_muestras(Tfdm& dm) {
    try {
        FbTransaction tx(dm.Zentavo, FbTransaction::Mode::ReadOnly);
        FbStatement primera(tx, QStringLiteral("select first 1 toma_fecha from toma_muestra "
                                               "where toma_fecha is not null order by toma_fecha"));
        FbStatement ultima(
            tx, QStringLiteral("select first 1 toma_fecha from toma_muestra order by toma_fecha desc"));
        const auto dia = [](FbStatement& st) {
            auto cursor = st.openCursor();
            const QDate d = cursor->fetch() ? cursor->value(0).toDate() : QDate();
            cursor->close();
            return d;
        };
        const std::pair<QDate, QDate> dias{dia(primera), dia(ultima)};
        tx.commit();
        return dias;
    } catch (const DbError&) {
        return {};
    }
}

// A date anywhere that names few days: their samples are read by the date's
// index and sorted. Returns the from clause, or nothing for many days.
std::optional<Lectura> pocos_dias(Tfdm& dm, const QString& texto) {
    const std::optional<QStringList> piezas = busqueda::piezas(texto);
    if (!piezas || piezas->isEmpty())
        return std::nullopt;
    const auto [primera, ultima] = dias_con_muestras(dm);
    QList<QDate> dias = busqueda::fechas(texto, primera, ultima, kPocasFechas);
    if (!primera.isValid() || dias.size() > kPocasFechas)
        return std::nullopt;
    if (dias.isEmpty()) // no day has it: one day's samples show that none matches
        dias << primera;
    Lectura l;
    QStringList lista;
    for (const QDate& d : dias) {
        const QString nombre = QStringLiteral("DIA%1").arg(lista.size() + 1);
        lista << QLatin1Char(':') + nombre;
        l.parametros.emplace_back(nombre, Value(d));
    }
    l.desde =
        kDesde + QStringLiteral(" and m.toma_fecha in (") + lista.join(QLatin1Char(',')) + QLatin1Char(')');
    return l;
}

// The condition of the text typed, which decides the rows whatever read them.
void condicion_texto(SentenciaMuestras& s, const QString& columna, const CriteriosMuestras& c) {
    if (c.texto.isEmpty())
        return;
    s.sql += QStringLiteral(" and upper(") + columna +
             (c.cualquier_posicion ? QStringLiteral(") like ") : QStringLiteral(") >= ")) + kTexto;
    s.parametros.emplace_back(QStringLiteral("TEXTO"),
                              c.cualquier_posicion ? Value(QLatin1Char('%') + c.texto + QLatin1Char('%'))
                                                   : Value(c.texto));
}
} // namespace

SentenciaMuestras ServicioBusquedaMuestras::sentencia(const CriteriosMuestras& c, Forma forma) const {
    const QString por = c.orden.isEmpty() ? c.columna : c.orden;
    SentenciaMuestras s;
    if (forma == Forma::Directa) {
        s.sql = kSelect;
        condicion_texto(s, c.columna, c);
        s.sql += QStringLiteral(" order by ") + por + QStringLiteral(" desc, toma_id desc");
        return s;
    }
    // how a text anywhere is read: in the list's order, or sorted
    const QString col = c.columna.toLower();
    std::optional<Lectura> ordenada, lectura;
    if (c.cualquier_posicion && !c.texto.isEmpty()) {
        if (col == QLatin1String("toma_fecha")) {
            lectura = pocos_dias(dm_, c.texto);
        } else if (const std::optional<Valores> v = valores(dm_, col, c.texto)) {
            if (por.compare(c.columna, Qt::CaseInsensitive) == 0)
                ordenada = en_orden(*v);
            if (!ordenada)
                lectura = pocas(dm_, *v, col);
        }
    }
    const Lectura desde = ordenada.value_or(lectura.value_or(Lectura{kDesde, {}}));
    s.sql = kColumnas + desde.desde;
    s.parametros = desde.parametros;
    condicion_texto(s, calificada(c.columna), c);
    if (ordenada)
        return s;
    const QString primera = lectura ? sin_indice(calificada(por)) : calificada(por);
    s.sql += QStringLiteral(" order by ") + primera + QStringLiteral(" desc");
    if (por.compare(QLatin1String("toma_id"), Qt::CaseInsensitive) != 0)
        s.sql += QStringLiteral(", m.toma_id desc");
    return s;
}

void ServicioBusquedaMuestras::abrir(ClientDataSet& lista, const SentenciaMuestras& sentencia) {
    lista.close();
    lista.setCommandText(sentencia.sql);
    lista.params() = sentencia.parametros;
    lista.open(); // a statement the database refuses leaves the list closed
}

std::vector<std::vector<Value>> ServicioBusquedaMuestras::filas(const SentenciaMuestras& sentencia) const {
    std::vector<std::vector<Value>> out;
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, sentencia.posicional());
    auto cursor = st.openCursor(sentencia.valores());
    while (cursor->fetch())
        out.push_back(cursor->values());
    cursor->close();
    tx.commit();
    return out;
}
