/*
 * Holds the agenda's shared statements over the company connection Zentavo and performs its
 * writes: annulling or fulfilling a commitment by id, reading a commitment's defaults, and
 * recording a fulfilment with an optional rescheduled commitment. Each write runs in its own
 * UnitOfWork committed at its end, so a write is either stored whole or not at all. The module
 * registers itself in the session when built and withdraws when destroyed; screens reach it
 * through de().
 */
#include "agenda/dmcrm.h"

#include "common/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/UnitOfWork.h"
#include "data/dm.h"

// TEventos and TCompromiso start with parameter ID 0; the screens set the real id before opening
// them.
Tfdmcrm::Tfdmcrm(Tfdm& dm, QObject* parent)
    : QObject(parent), TAsesor(QStringLiteral("TAsesor"), dm.Zentavo,
                               QStringLiteral("SELECT * FROM CRM_ASESOR ORDER BY CRAS_ID")),
      TTipoevento(QStringLiteral("TTipoevento"), dm.Zentavo,
                  QStringLiteral("SELECT * FROM CRM_TIPOEVENTO ORDER BY CRTE_ID")),
      TMotivos(QStringLiteral("TMotivos"), dm.Zentavo,
               QStringLiteral("SELECT * FROM CRM_EVENTO_MOTIVO ORDER BY CREM_ID")),
      TMotivosActivos(
          QStringLiteral("TMotivosactivos"), dm.Zentavo,
          QStringLiteral("SELECT * FROM CRM_EVENTO_MOTIVO WHERE CREM_ACTIVO = 'S' ORDER BY CREM_ID")),
      TRespuestas(QStringLiteral("TRespuestas"), dm.Zentavo,
                  QStringLiteral("SELECT * FROM CRM_EVENTO_RESPUESTA ORDER BY CRER_ID")),
      QCompromisos(QStringLiteral("QCompromisos"), dm.Zentavo),
      TEventos(QStringLiteral("TEventos"), dm.Zentavo,
               QStringLiteral("SELECT * FROM CRM_EVENTOS WHERE CREV_ID = :ID"),
               {{QStringLiteral("ID"), Value(0)}}),
      TCompromiso(QStringLiteral("TCompromiso"), dm.Zentavo,
                  QStringLiteral("SELECT * FROM CRM_COMPROMISOS WHERE CRCO_ID = :ID"),
                  {{QStringLiteral("ID"), Value(0)}}),
      QCompromisoscli(QStringLiteral("QCompromisoscli"), dm.Zentavo), dm_(dm) {
    dm.session.provide(this);
}

Tfdmcrm::~Tfdmcrm() { dm_.session.withdraw(this); }

// Builds the call as literal text; for example, adviser 7, futuros true and cumplidos false give
// "select * from busqueda_compromisos(7,'9999/12/31','N')", the far date standing in for no upper
// limit.
QString Tfdmcrm::compone_query(qint64 asesor, const QDate& hasta, bool futuros, bool cumplidos) {
    return QStringLiteral("select * from busqueda_compromisos(") + QString::number(asesor) +
           QLatin1Char(',') + (futuros ? QStringLiteral("'9999/12/31'") : sqltext::quotedDate(hasta)) +
           QLatin1Char(',') + (cumplidos ? QStringLiteral("'S')") : QStringLiteral("'N')"));
}

// With pendientes true the result is "select * from busqueda_compromisos_cli(:NIT, 'N') where OK =
// 'N' order by FECHA desc, ID desc"; with false, the where clause is left out.
QString Tfdmcrm::compromisos_cliente(bool pendientes) {
    // The procedure lists fulfilled and pending ones alike for 'N'.
    return QStringLiteral("select * from busqueda_compromisos_cli(:NIT, 'N')") +
           (pendientes ? QStringLiteral(" where OK = 'N'") : QString()) +
           QStringLiteral(" order by FECHA desc, ID desc");
}

namespace {
// Runs one parameterised statement in its own unit of work and commits it at once.
void ejecutar(FbConnection& empresa, const QString& sql, const std::vector<Value>& params) {
    UnitOfWork uow(empresa);
    uow.execute(sql, nullptr, params);
    uow.commit();
}
} // namespace

void Tfdmcrm::anular(const Value& compromiso) {
    ejecutar(dm_.Zentavo, QStringLiteral("update crm_compromisos set crco_anulado = 'S' where crco_id = ?"),
             {compromiso});
}

void Tfdmcrm::marcar_cumplido(const Value& compromiso) {
    ejecutar(dm_.Zentavo, QStringLiteral("update crm_compromisos set crco_cumplido = 'S' where crco_id = ?"),
             {compromiso});
}

Tfdmcrm::Datos Tfdmcrm::datos_compromiso(const Value& compromiso) {
    Datos d;
    // Reads the first matching row in a read-only transaction; when no commitment has that id, the
    // returned Datos keeps its default-constructed values.
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select crco_nit, crco_asesor, crco_obs, crco_tipo, crco_contacto from "
                                      "crm_compromisos where crco_id = ?"));
    auto cursor = st.openCursor({compromiso});
    if (cursor->fetch())
        d = {cursor->value(0), cursor->value(1), cursor->value(2), cursor->value(3), cursor->value(4)};
    cursor->close();
    tx.commit();
    return d;
}

bool Tfdmcrm::cumplir(ClientDataSet& evento, const Value& compromiso,
                      const std::optional<Reagenda>& reagenda) {
    UnitOfWork uow(dm_.Zentavo);
    // Applies the event with no errors allowed; a refusal dooms the unit of work, and nothing
    // after it is run.
    uow.apply(evento, 0);
    if (uow.doomed())
        return uow.commit(); // rolls back, then reports the refusal
    uow.execute(QStringLiteral("update crm_compromisos set crco_cumplido = 'S' where crco_id = ?"), nullptr,
                {compromiso});
    // The new commitment copies the third party, type and annulled flag of the fulfilled one,
    // takes date, time, subject, adviser and priority from reagenda, and starts with contact 0 and
    // not fulfilled.
    if (reagenda)
        uow.execute(QStringLiteral(
                        "insert into crm_compromisos (crco_nit, crco_fecha, crco_hora, crco_tipo, crco_obs, "
                        "crco_asesor, crco_contacto, crco_cumplido, crco_anulado, crco_prioridad) "
                        "select crco_nit, cast(? as date), cast(? as time), crco_tipo, "
                        "cast(? as varchar(255)), cast(? as integer), 0, 'N', crco_anulado, "
                        "cast(? as char(1)) from crm_compromisos where crco_id = ?"),
                    nullptr,
                    {Value(reagenda->fecha), Value(reagenda->hora), Value(reagenda->obs),
                     Value(reagenda->asesor), Value(reagenda->prioridad), compromiso});
    return uow.commit();
}
