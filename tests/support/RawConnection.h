#pragma once

// The data layer tests' own access to a database, beside the layer under test:
// open a connection, run a statement in a transaction of its own, read one value.
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Value.h"

#include <QString>

namespace rawdb {

inline void connect(FbConnection& c, const QString& path, const QString& user = QStringLiteral("SYSDBA")) {
    c.setParam(QStringLiteral("Database"), path);
    c.setParam(QStringLiteral("User_Name"), user);
    c.setParam(QStringLiteral("password"), QStringLiteral("x"));
    c.open();
}

inline void exec(FbConnection& c, const QString& sql) {
    FbTransaction tx(c);
    FbStatement(tx, sql).execute();
    tx.commit();
}

inline Value scalar(FbConnection& c, const QString& sql) {
    FbTransaction tx(c, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, sql);
    auto cur = st.openCursor();
    return cur->fetch() ? cur->value(0) : Value();
}

} // namespace rawdb
