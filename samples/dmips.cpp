/*
 * Holds the clinical module's statements on the company connection. It registers itself in the
 * session so screens can find it through de(), and withdraws itself on destruction. Two helpers
 * ask the database for a new sample number and whether a number is stored.
 */
#include "samples/dmips.h"

#include "data/UnitOfWork.h"
#include "data/dm.h"

TFdmips::TFdmips(Tfdm& dm, QObject* parent)
    : QObject(parent), TTomamuest(QStringLiteral("TTomamuest"), dm.Zentavo,
                                  QStringLiteral("SELECT * FROM TOMA_MUESTRA WHERE TOMA_ID = :ID"),
                                  {{QStringLiteral("ID"), Value(QStringLiteral("0"))}}),
      TTipoexamen(QStringLiteral("TTipoexamen"), dm.Zentavo, QStringLiteral("SELECT * FROM TIPO_EXAMEN")),
      TContenedores(QStringLiteral("TContenedores"), dm.Zentavo,
                    QStringLiteral("SELECT * FROM CONTENEDORES")),
      QMuestras(QStringLiteral("QMuestras"), dm.Zentavo), dm_(dm) {
    dm.session.provide(this);
}

TFdmips::~TFdmips() { dm_.session.withdraw(this); }

qint64 TFdmips::cambie_id_tomamues() {
    // The stored procedure's single result is read as an integer and becomes the new number.
    return dm_.valor(QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_TOMAMUES")).toInt();
}

bool TFdmips::muestra_guardada(qint64 id) {
    // count(*) is above zero exactly when a row has this number, so a missing number gives false.
    return UnitOfWork::valueOf(dm_.Zentavo,
                               QStringLiteral("select count(*) from toma_muestra where toma_id = ?"),
                               {Value(id)})
               .toInt() > 0;
}
