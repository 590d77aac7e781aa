/*
 * Reads the patient's clinical record number in a read-only transaction: the first row returned
 * for the identification, or an empty string when there is no row.
 */
#include "samples/ServicioMostrador.h"

#include "data/FbStatement.h"
#include "data/FbTransaction.h"

QString ServicioMostrador::historia(const QString& nit) const {
    FbTransaction tx(compania_, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select hicl_id from registro where terc_nit = ?"));
    auto cursor = st.openCursor({Value(nit)});
    const QString historia = cursor->fetch() ? cursor->value(0).toString() : QString();
    cursor->close();
    tx.commit();
    return historia;
}
