#include "samples/dmips.h"

#include "data/dm.h"

TFdmips* Fdmips = nullptr;

TFdmips::TFdmips(QObject* parent)
    : QObject(parent), TTomamuest(QStringLiteral("TTomamuest"), fdm->Zentavo,
                                  QStringLiteral("SELECT * FROM TOMA_MUESTRA WHERE TOMA_ID = :ID"),
                                  {{QStringLiteral("ID"), Value(QStringLiteral("0"))}}),
      TTipoexamen(QStringLiteral("TTipoexamen"), fdm->Zentavo, QStringLiteral("SELECT * FROM TIPO_EXAMEN")),
      TContenedores(QStringLiteral("TContenedores"), fdm->Zentavo,
                    QStringLiteral("SELECT * FROM CONTENEDORES")),
      QMuestras(QStringLiteral("QMuestras"), fdm->Zentavo) {
    Fdmips = this;
}

TFdmips::~TFdmips() {
    if (Fdmips == this)
        Fdmips = nullptr;
}

qint64 TFdmips::cambie_id_tomamues() {
    return fdm->valor(QStringLiteral("EXECUTE PROCEDURE CAMBIE_ID_TOMAMUES")).toInt();
}

bool TFdmips::muestra_guardada(qint64 id) {
    return fdm->valor(QStringLiteral("select count(*) from toma_muestra where toma_id = ") +
                      QString::number(id))
               .toInt() > 0;
}
