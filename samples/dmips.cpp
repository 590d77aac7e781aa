#include "samples/dmips.h"

#include "data/FbStatement.h"
#include "data/FbTransaction.h"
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
    return dm_.valor(QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_TOMAMUES")).toInt();
}

bool TFdmips::muestra_guardada(qint64 id) {
    FbTransaction tx(dm_.Zentavo, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select count(*) from toma_muestra where toma_id = ?"));
    auto cursor = st.openCursor({Value(id)});
    const bool guardada = cursor->fetch() && cursor->value(0).toInt() > 0;
    cursor->close();
    tx.commit();
    return guardada;
}
