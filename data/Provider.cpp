/*
 * Turns a dataset's pending changes into SQL and runs them, and reads query rows through a
 * ProviderReader. The helper functions build each statement's text and append its parameters to
 * params in the order of the ? marks. apply() picks a helper by change kind, prepares the text
 * through a cache tied to the transaction's serial, and executes it; zero affected rows on a
 * modify or delete counts as the row having changed. ProviderReader holds its own read-only
 * transaction and cursor until the rows end, it is destroyed, or the connection reports that it is
 * closing.
 */
#include "data/Provider.h"

#include "data/DataSetError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"

namespace {

// The row as it was fetched: every column of the update that is also in the
// where, with its original value.
QString whereClause(const std::vector<Field>& fields, const PendingChange& change,
                    std::vector<Value>& params) {
    QStringList terms;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        // Only columns that are both written and used for matching take part; a null original
        // becomes IS NULL with no parameter, since = ? never matches null.
        if (!f.inUpdate || !f.inWhere)
            continue;
        const Value& v = change.original[i];
        if (v.isNull()) {
            terms << f.origin + QStringLiteral(" IS NULL");
        } else {
            terms << f.origin + QStringLiteral(" = ?");
            params.push_back(v);
        }
    }
    // Returns an empty string when no column qualifies.
    if (terms.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

// The columns with a value.
QString insertStatement(const std::vector<Field>& fields, const QString& table, const PendingChange& change,
                        std::vector<Value>& params) {
    QStringList cols, marks;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Null current values are left out so the table's defaults apply to them; when no column
        // has a value, DEFAULT VALUES is used.
        if (!fields[i].inUpdate || change.current[i].isNull())
            continue;
        cols << fields[i].origin;
        marks << QStringLiteral("?");
        params.push_back(change.current[i]);
    }
    if (cols.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The changed columns; empty when none changed.
QString updateStatement(const std::vector<Field>& fields, const QString& table, const PendingChange& change,
                        std::vector<Value>& params) {
    QStringList sets;
    for (size_t i = 0; i < fields.size(); ++i) {
        // A column is set only if it is written and its value differs; two nulls count as
        // unchanged.
        if (!fields[i].inUpdate || change.current[i] == change.original[i] ||
            (change.current[i].isNull() && change.original[i].isNull()))
            continue;
        sets << fields[i].origin + QStringLiteral(" = ?");
        params.push_back(change.current[i]);
    }
    if (sets.isEmpty())
        return {};
    // The SET parameters are pushed before whereClause appends its own, matching the order of the
    // ? marks in the text.
    return QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))) +
           whereClause(fields, change, params);
}

} // namespace

ProviderReader::ProviderReader(FbConnection& connection, const QString& sql, const std::vector<Value>& params)
    : connection_(connection) {
    // Order matters: the statement needs the transaction and the cursor needs the statement; the
    // close listener comes last, so release() always finds all three.
    tx_ = std::make_unique<FbTransaction>(connection, FbTransaction::Mode::ReadOnly);
    stmt_ = std::make_unique<FbStatement>(*tx_, sql);
    cursor_ = stmt_->openCursor(params);
    listener_ = connection.addCloseListener([this] { release(); });
}

ProviderReader::~ProviderReader() { release(); }

const RowLayout& ProviderReader::layout() const { return stmt_->output(); }

bool ProviderReader::fetch(int count, std::vector<PackedRow>& rows) {
    if (!cursor_)
        return false;
    PackedRowBuilder builder;
    // count < 0 reads until the cursor ends; one builder serves every row, and each finish() makes
    // a separate block.
    for (int i = 0; count < 0 || i < count; ++i) {
        if (!cursor_->fetch()) {
            // Reaching the end frees the cursor and transaction at once, so alive() turns false;
            // the rows fetched so far stay in rows.
            release();
            return false;
        }
        cursor_->pack(builder);
        rows.push_back(builder.finish());
    }
    return true;
}

void ProviderReader::release() {
    // The listener is removed first so the connection cannot call back into a reader being
    // released; each step checks its member, so a second release() does nothing more.
    if (listener_) {
        connection_.removeCloseListener(listener_);
        listener_ = 0;
    }
    // Errors from closing or committing are swallowed so release() can run from the destructor and
    // from the close listener.
    try {
        if (cursor_)
            cursor_->close();
        if (tx_)
            tx_->commit();
    } catch (...) {
    }
    cursor_.reset();
    // the statement stays: its output layout describes the fields
    tx_.reset();
}

Provider::Provider(QString name, QueryObject& query, QObject* parent)
    : QObject(parent), name_(std::move(name)), query_(&query) {
    setObjectName(name_);
}

QString Provider::statementFor(const QString& commandText) const {
    // Blank or whitespace-only client text falls back to the query object's SQL.
    if (allowCommandText && !commandText.trimmed().isEmpty())
        return commandText;
    return query_->sql();
}

std::unique_ptr<ProviderReader> Provider::open(const QString& sql, const std::vector<Value>& params) const {
    return std::make_unique<ProviderReader>(query_->connection(), sql, params);
}

FbStatement& Provider::prepared(FbTransaction& tx, const QString& sql) {
    // Statements belong to one transaction, so a different serial empties the cache before the
    // lookup.
    if (cacheSerial_ != tx.serial()) {
        cache_.clear();
        cacheSerial_ = tx.serial();
    }
    auto it = cache_.find(sql);
    if (it != cache_.end())
        return **it;
    auto stmt = std::make_shared<FbStatement>(tx, sql);
    // Keyed by the full SQL text, so changes of the same shape with different values reuse one
    // prepared statement.
    cache_.insert(sql, stmt);
    return *stmt;
}

void Provider::endBatch() {
    cache_.clear();
    // Serial 0 makes the next prepared() call start from an empty cache.
    cacheSerial_ = 0;
}

void Provider::apply(FbTransaction& tx, const std::vector<Field>& fields, const QString& table,
                     const PendingChange& change) {
    std::vector<Value> params;
    QString sql;
    switch (change.kind) {
    case PendingChange::Kind::Insert:
        sql = insertStatement(fields, table, change, params);
        break;
    case PendingChange::Kind::Modify:
        sql = updateStatement(fields, table, change, params);
        // A modify with no changed column writes nothing and skips the affected-row check.
        if (sql.isEmpty())
            return;
        break;
    case PendingChange::Kind::Delete:
        sql = QStringLiteral("DELETE FROM %1").arg(table);
        sql += whereClause(fields, change, params);
        break;
    }
    FbStatement& stmt = prepared(tx, sql);
    stmt.execute(params);
    // Inserts are not checked; for a modify or delete, zero affected rows means no row still had
    // the fetched values.
    if (change.kind != PendingChange::Kind::Insert && stmt.affectedRows() == 0)
        throw DataSetError(DataSetError::Kind::RecordChanged,
                           QStringLiteral("Record not found or changed by another user"));
}
