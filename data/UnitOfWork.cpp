/*
 * Writes the change logs of client datasets, and any ad-hoc statements, through one FbTransaction
 * per connection. Statements that name no connection use the first connection. apply() orders each
 * dataset's changes and hands each one to its provider. Each change is recorded as applied or as a
 * refusal, and past the error limit the unit is doomed. commit() ends the providers' batches,
 * prepares every transaction when there are several, commits them, then merges the applied changes
 * and trims the change orders. rollback() and the destructor end every transaction without storing
 * anything; commit() and rollback() then pass the refusals to their providers' handlers.
 */
#include "data/UnitOfWork.h"

#include "data/ClientDataSet.h"
#include "data/DataSetError.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Provider.h"

#include <algorithm>

// Rethrows the stored error to read its message by its concrete type; an exception of no known
// type gives an empty text.
QString Refusal::text() const {
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.message();
    } catch (const DataSetError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

UnitOfWork::UnitOfWork(FbConnection& connection) { addConnection(connection); }

// If neither commit() nor rollback() has ended the unit, this rolls back each transaction.
// Refusals are not reported and no dataset is merged, so every change stays pending.
UnitOfWork::~UnitOfWork() {
    if (ended_)
        return;
    finishBatches();
    for (auto& tx : txs_) {
        try {
            tx->rollback();
        } catch (...) {
            // a connection that is gone has rolled back by itself
        }
    }
}

// Keeps at most one transaction per connection, compared by address. The constructor's connection
// is always first, which transaction(nullptr) relies on.
void UnitOfWork::addConnection(FbConnection& connection) {
    for (const auto& tx : txs_)
        if (&tx->connection() == &connection)
            return;
    txs_.push_back(std::make_unique<FbTransaction>(connection));
}

// A null connection means the unit's first connection. Any other must have joined through
// addConnection or a written change, or a DataSetError is thrown.
FbTransaction& UnitOfWork::transaction(FbConnection* connection) {
    if (!connection)
        return *txs_.front();
    for (const auto& tx : txs_)
        if (&tx->connection() == connection)
            return *tx;
    throw DataSetError(DataSetError::Kind::Other,
                       QStringLiteral("%1: connection not part of this save").arg(connection->name()));
}

int UnitOfWork::apply(ClientDataSet& ds, int maxErrors) {
    if (ended_)
        throw DataSetError(DataSetError::Kind::Other,
                           QStringLiteral("%1: the save has already ended").arg(ds.name()));
    // A row still being edited or inserted is posted first, so it enters the change log before the
    // log is read.
    if (ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert)
        ds.post();
    // A doomed unit writes nothing more and returns zero, since commit() will roll back anyway.
    if (ds.changeCount() == 0 || doomed_)
        return 0;
    if (!ds.provider_)
        throw DataSetError(DataSetError::Kind::Other,
                           QStringLiteral("%1: Missing data provider").arg(ds.name()));
    const std::vector<std::pair<ClientDataSet*, int>> order = changeOrder(ds);
    // The header and every dataset touched are remembered, so their change orders can be trimmed
    // after the commit.
    remember(&ds);
    int errors = 0;
    for (const auto& [set, id] : order) {
        remember(set);
        if (applyChange(ds, *set, id))
            continue;
        ++errors;
        // With maxErrors 0 the first refusal dooms the unit; with maxErrors 2 the third refusal
        // dooms it and the remaining changes are not tried. A negative limit never dooms.
        if (maxErrors >= 0 && errors > maxErrors) {
            doomed_ = true;
            break;
        }
    }
    return errors;
}

std::vector<std::pair<ClientDataSet*, int>> UnitOfWork::changeOrder(ClientDataSet& ds) {
    // Details' deletes go first, then the header's changes, then the
    // details' inserts and edits, so keys between them hold at every step.
    std::vector<std::pair<ClientDataSet*, int>> order;
    for (ClientDataSet::Detail& d : ds.details_)
        d.set->collectChanges(order, true, false);
    ds.collectChanges(order, false, false);
    for (ClientDataSet::Detail& d : ds.details_)
        d.set->collectChanges(order, false, true);
    return order;
}

void UnitOfWork::remember(ClientDataSet* set) {
    if (std::find(datasets_.begin(), datasets_.end(), set) == datasets_.end())
        datasets_.push_back(set);
}

// Builds the pending change from the row: an insert carries only current values, a delete only
// original ones, and an edit both.
bool UnitOfWork::applyChange(ClientDataSet& ds, ClientDataSet& set, int id) {
    const ClientDataSet::Change& c = set.changes_.at(id);
    PendingChange pc{c.kind, {}, {}};
    if (c.kind != PendingChange::Kind::Delete)
        pc.current = set.rowValues(set.rows_[size_t(id)]);
    if (c.kind != PendingChange::Kind::Insert)
        pc.original = set.rowValues(c.original);
    // A detail with no provider of its own writes through the header's provider.
    Provider* p = set.provider_ ? set.provider_ : ds.provider_;
    // Each provider used is kept once, so finishBatches ends each batch a single time.
    if (std::find(providers_.begin(), providers_.end(), p) == providers_.end())
        providers_.push_back(p);
    // The table written is the provider's updateTable when it is set; otherwise it is the main
    // table of the statement the provider gives for this dataset's command text.
    const QString table = !p->updateTable.isEmpty()
                              ? p->updateTable
                              : QueryObject::mainTable(p->statementFor(set.commandText_));
    FbConnection& conn = p->query().connection();
    // A dataset on another database joins the unit here, so its change goes into that database's
    // transaction.
    addConnection(conn); // once per connection
    try {
        p->apply(transaction(&conn), set.fields_, table, pc);
        applied_.emplace_back(&set, id);
        return true;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::ConnectionLost)
            throw; // nothing of the save is stored; every change stays pending
        // Any other database error, or a dataset error, becomes a refusal kept with its provider
        // and dataset; the change stays pending and is reported after the transaction ends.
        refusals_.push_back(Refusal{p, &set, std::current_exception()});
    } catch (const DataSetError&) {
        refusals_.push_back(Refusal{p, &set, std::current_exception()});
    }
    return false;
}

std::vector<Value> UnitOfWork::execute(const QString& sql, FbConnection* connection,
                                       const std::vector<Value>& params) {
    FbStatement stmt(transaction(connection), sql);
    return stmt.execute(params);
}

// For a non-select statement, its first output stands in for the value. For a select, only the
// first row's first column is read, and then the cursor is closed.
Value UnitOfWork::value(const QString& sql, FbConnection* connection, const std::vector<Value>& params) {
    FbStatement stmt(transaction(connection), sql);
    if (!stmt.isSelect()) {
        const std::vector<Value> out = stmt.execute(params);
        return out.empty() ? Value() : out.front();
    }
    auto cursor = stmt.openCursor(params);
    Value v;
    if (cursor->fetch() && !stmt.output().columns().empty())
        v = cursor->value(0);
    cursor->close();
    return v;
}

// Reads on a temporary unit and commits it; if the read throws, the unit's destructor rolls back.
Value UnitOfWork::valueOf(FbConnection& connection, const QString& sql, const std::vector<Value>& params) {
    UnitOfWork uow(connection);
    const Value v = uow.value(sql, nullptr, params);
    uow.commit();
    return v;
}

// Runs before any transaction ends, by commit or rollback, and clears the list so no batch is
// ended twice.
void UnitOfWork::finishBatches() {
    for (Provider* p : providers_)
        p->endBatch();
    providers_.clear();
}

bool UnitOfWork::commit() {
    if (ended_)
        return false;
    // A doomed unit rolls back and returns false; rollback() still reports the refusals.
    if (doomed_) {
        rollback();
        return false;
    }
    finishBatches();
    // With more than one database, each transaction is prepared before any commits; a single
    // transaction commits directly.
    if (txs_.size() > 1)
        for (auto& tx : txs_)
            tx->prepare();
    for (auto& tx : txs_)
        tx->commit();
    // Marked ended before merging, so a failure while merging does not make the destructor roll
    // back committed work; if a commit throws first, the destructor still rolls back.
    ended_ = true;
    // Only changes that were written leave the logs; refused ones stay pending.
    for (const auto& [set, id] : applied_)
        set->mergeChange(id);
    // the change order keeps the changes still pending
    for (ClientDataSet* s : datasets_)
        std::erase_if(s->changeOrder_, [s](int id) { return !s->changes_.contains(id); });
    applied_.clear();
    report();
    return true;
}

void UnitOfWork::rollback() {
    if (ended_)
        return;
    finishBatches();
    ended_ = true;
    // Every transaction is tried even when one fails; the first failure is rethrown after the
    // refusals are reported.
    std::exception_ptr failure;
    for (auto& tx : txs_) {
        try {
            tx->rollback();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Applied changes are forgotten so nothing merges them, and their rows stay in the change
    // logs.
    applied_.clear();
    report();
    if (failure)
        std::rethrow_exception(failure);
}

void UnitOfWork::report() {
    // Each refusal once, now that no transaction of the save is open.
    std::vector<Refusal> pending = refusals_;
    for (const Refusal& r : pending) {
        // Refusals whose provider has no handler are skipped; each handler gets the provider, the
        // dataset and the rethrown exception.
        if (!r.provider || !r.provider->onUpdateError)
            continue;
        try {
            std::rethrow_exception(r.error);
        } catch (const std::exception& e) {
            r.provider->onUpdateError(*r.provider, *r.dataset, e);
        }
    }
}
