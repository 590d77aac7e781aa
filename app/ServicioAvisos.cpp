/*
 * Reads the reminders' data from the company connection given at construction. Three queries go
 * through recorrer, which builds a query, provider and dataset chain for each call, binds named
 * parameters, fetches the rows and hands each one to a lambda that copies its columns as text into
 * a result struct. autor_mensaje and marcar_leido each run one positional statement in a
 * transaction of their own and commit it before returning. Only the connection is kept between
 * calls, so the methods may be called in any order.
 */
#include "app/ServicioAvisos.h"

#include "data/ClientDataSet.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Provider.h"
#include "data/QueryObject.h"

#include <functional>
#include <limits>

// The user's and the doctor's codes are compared as text of any length: one
// longer than its column is nobody's, not a truncation error.

namespace {
// Runs a select with named parameters on `conexion` through a dataset named
// after `nombre` (as error messages show it) and hands every row to `fila`.
void recorrer(FbConnection& conexion, const QString& nombre, const QString& sql, const ParamList& params,
              const std::function<void(const ClientDataSet&, int)>& fila) {
    // The three objects are named by putting Q, P and C before nombre, so "Mensajes" gives
    // QMensajes, PMensajes and CMensajes; they live only for this call, and the dataset reads
    // through the provider from the query on conexion.
    QueryObject query(QStringLiteral("Q") + nombre, conexion);
    Provider provider(QStringLiteral("P") + nombre, query);
    ClientDataSet rows(QStringLiteral("C") + nombre);
    rows.setProvider(&provider);
    rows.setCommandText(sql);
    for (const auto& [n, v] : params)
        rows.setParam(n, v);
    rows.open();
    // Every row is fetched first; the loop then reads them by index up to recordCount.
    rows.fetchAll();
    for (int i = 0; i < rows.recordCount(); ++i)
        fila(rows, i);
    rows.close();
}

// Looks the column up by name on each call and returns its value as text, whatever its type in the
// table.
QString texto(const ClientDataSet& rows, int row, const char* column) {
    return rows.valueAt(row, rows.fieldIndex(QLatin1String(column))).toString();
}

// The statements compare times to the second.
QTime segundos(const QTime& t) { return QTime(t.hour(), t.minute(), t.second()); }
} // namespace

std::vector<MensajeSinLeer> ServicioAvisos::mensajes_sin_leer(const QString& usuario) const {
    std::vector<MensajeSinLeer> mensajes;
    recorrer(compania_, QStringLiteral("Mensajes"),
             QStringLiteral("select mens_id, mens_autor, mens_mensaje, mens_nivel from MENSAJERIA where "
                            "mens_destino = cast(:DESTINO as varchar(255)) and mens_leido = 'N'"),
             {{QStringLiteral("DESTINO"), Value(usuario)}}, [&](const ClientDataSet& rows, int row) {
                 // MENS_NIVEL comes back as text and is turned into an int; text that is not a
                 // number gives 0.
                 mensajes.push_back({texto(rows, row, "MENS_ID"), texto(rows, row, "MENS_AUTOR"),
                                     texto(rows, row, "MENS_MENSAJE"),
                                     texto(rows, row, "MENS_NIVEL").toInt()});
             });
    return mensajes;
}

QString ServicioAvisos::autor_mensaje(qint64 id) const {
    FbTransaction tx(compania_, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select mens_autor from MENSAJERIA where mens_id = ?"));
    auto cursor = st.openCursor({Value(id)});
    // When no message has this id, fetch is false and the author is an empty QString.
    const QString autor = cursor->fetch() ? cursor->value(0).toString() : QString();
    cursor->close();
    // The read-only transaction is committed here, so none stays open once the author has been
    // read.
    tx.commit();
    return autor;
}

void ServicioAvisos::marcar_leido(qint64 id) const {
    // This transaction writes, so it uses the default mode; an id with no row updates nothing and
    // is still committed.
    FbTransaction tx(compania_);
    FbStatement(tx, QStringLiteral("update MENSAJERIA set mens_leido = 'S' where mens_id = ?"))
        .execute({Value(id)});
    tx.commit();
}

std::vector<CitaProxima> ServicioAvisos::citas(const QString& medico, const QDate& fecha, const QTime& desde,
                                               const QTime& hasta) const {
    std::vector<CitaProxima> citas;
    recorrer(
        compania_, QStringLiteral("Citas"),
        QStringLiteral("SELECT t.terc_nom, td.tido_nomlargo, p.prci_horaini  FROM PROGRAMA_CITAS P, terceros "
                       "t, tipo_documento td WHERE PRCI_HORAINI >= :DESDE AND PRCI_HORAINI <= :HASTA AND "
                       "P.TERC_MEDI = cast(:MEDICO as varchar(255)) AND PRCI_FECHA = :FECHA and t.terc_nit = "
                       "p.terc_nit and "
                       "td.tido_cod = p.tido_cod"),
        {{QStringLiteral("DESDE"), Value(segundos(desde))},
         {QStringLiteral("HASTA"), Value(segundos(hasta))},
         {QStringLiteral("MEDICO"), Value(medico)},
         {QStringLiteral("FECHA"), Value(fecha)}},
        [&](const ClientDataSet& rows, int row) {
            citas.push_back({texto(rows, row, "TERC_NOM"), texto(rows, row, "TIDO_NOMLARGO"),
                             texto(rows, row, "PRCI_HORAINI")});
        });
    return citas;
}

std::vector<CompromisoVencido> ServicioAvisos::compromisos_vencidos(qint64 asesor,
                                                                    const QDateTime& ahora) const {
    std::vector<CompromisoVencido> compromisos;
    // CRCO_ASESOR is an INTEGER: a larger code is nobody's.
    if (asesor < std::numeric_limits<qint32>::min() || asesor > std::numeric_limits<qint32>::max())
        return compromisos;
    // HOY and HORA come from the same ahora, cut to the second. With ahora at 14:59:59, a
    // commitment of that day at 15:00 is left out, while one of an earlier day is included at any
    // hour.
    recorrer(compania_, QStringLiteral("Compromisos"),
             QStringLiteral(
                 "select crte_nombre, terc_nom, crco_obs, crco_fecha, crco_hora, crco_prioridad, crco_id "
                 "from terceros cl, crm_compromisos co, crm_tipoevento t where t.crte_id = co.crco_tipo "
                 "and co.crco_nit = cl.terc_nit and co.crco_asesor = :ASESOR and co.crco_fecha <= :HOY "
                 "and co.crco_cumplido = 'N' and co.crco_anulado = 'N' and ((co.crco_fecha < :HOY) or "
                 "(co.crco_hora <= :HORA)) order by crco_prioridad, crco_fecha desc, crco_hora desc"),
             {{QStringLiteral("ASESOR"), Value(asesor)},
              {QStringLiteral("HOY"), Value(ahora.date())},
              {QStringLiteral("HORA"), Value(segundos(ahora.time()))}},
             [&](const ClientDataSet& rows, int row) {
                 // Every column, dates and times included, is copied as the dataset's text, in the
                 // order of the CompromisoVencido fields.
                 compromisos.push_back({texto(rows, row, "CRTE_NOMBRE"), texto(rows, row, "TERC_NOM"),
                                        texto(rows, row, "CRCO_OBS"), texto(rows, row, "CRCO_FECHA"),
                                        texto(rows, row, "CRCO_HORA"), texto(rows, row, "CRCO_PRIORIDAD"),
                                        texto(rows, row, "CRCO_ID")});
             });
    return compromisos;
}
