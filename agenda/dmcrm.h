#pragma once

#include "data/QueryObject.h"
#include "data/Session.h"
#include "data/Value.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

#include <optional>

class ClientDataSet;
class Tfdm;

// The agenda data module: the statements the agenda screens read through and
// the writes of the agenda (annul, fulfil, reschedule). Commitment and event
// numbers, the registering user and date are given by the database.
class Tfdmcrm : public QObject {
    Q_OBJECT
public:
    // Lives in the session of `dm`, where the screens find it (de()).
    explicit Tfdmcrm(Tfdm& dm, QObject* parent = nullptr);
    ~Tfdmcrm() override;
    static Tfdmcrm& de(const Session& session) { return session.module<Tfdmcrm>(); }

    // Advisers (active or not), communication types, contact reasons (all,
    // and the active ones), responses, the commitment search, one event, one
    // commitment and a third party's commitments.
    QueryObject TAsesor, TTipoevento, TMotivos, TMotivosActivos, TRespuestas, QCompromisos, TEventos,
        TCompromiso, QCompromisoscli;

    // The statement of the commitment search: the adviser's commitments due
    // up to `hasta` (or any day when `futuros`), fulfilled ones only when
    // `cumplidos`.
    static QString compone_query(qint64 asesor, const QDate& hasta, bool futuros, bool cumplidos);
    // A third party's commitments, newest first (`pendientes`: only those not
    // yet fulfilled); the third party is the parameter NIT.
    static QString compromisos_cliente(bool pendientes);

    // Annulling is the only way a commitment leaves the agenda.
    void anular(const Value& compromiso);
    // Marks a commitment fulfilled without recording an event.
    void marcar_cumplido(const Value& compromiso);

    // A new pending commitment that takes over a fulfilled one's third
    // party and communication type.
    struct Reagenda {
        QDate fecha;
        QTime hora;
        QString obs;
        qint64 asesor = 0;
        QString prioridad;
    };
    // Records the fulfilment of `compromiso`: the event held in `evento`,
    // then the commitment marked fulfilled, then the rescheduled one when
    // given, in one transaction. False when anything was refused: nothing is
    // stored and the event stays pending (the refusal is reported once the
    // transaction has ended).
    bool cumplir(ClientDataSet& evento, const Value& compromiso, const std::optional<Reagenda>& reagenda);

    // The statements of the event defaults: the commitment's third party,
    // adviser, subject, type and contact.
    struct Datos {
        Value nit, asesor, obs, tipo, contacto;
    };
    Datos datos_compromiso(const Value& compromiso);

private:
    Tfdm& dm_;
};
