#pragma once

class Tfdm;

#include "data/QueryObject.h"
#include "data/Session.h"

#include <QObject>
#include <QString>

// The clinical data module: the statements of the sample screens, the
// sample being printed and the health-staff side of the login context.
class TFdmips : public QObject {
    Q_OBJECT
public:
    // Lives in the session of `dm`, where the screens find it (de()).
    explicit TFdmips(Tfdm& dm, QObject* parent = nullptr);
    ~TFdmips() override;
    static TFdmips& de(const Session& session) { return session.module<TFdmips>(); }

    QueryObject TTomamuest;    // one sample by number
    QueryObject TTipoexamen;   // the exam type catalogue
    QueryObject TContenedores; // the sample containers
    QueryObject QMuestras;     // statements composed by the sample search

    // A new sample number: one no earlier call returned.
    qint64 cambie_id_tomamues();
    // Whether a sample with this number is stored.
    bool muestra_guardada(qint64 id);

private:
    Tfdm& dm_;
};
