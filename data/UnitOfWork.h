#pragma once

#include "data/Value.h"

#include <QString>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

class ClientDataSet;
class FbConnection;
class FbTransaction;
class Provider;

// A change the database refused during a unit of work, kept until the
// transaction has ended.
struct Refusal {
    Provider* provider = nullptr;
    ClientDataSet* dataset = nullptr;
    std::exception_ptr error;
    QString text() const; // the error's own text
};

// One save: the change logs of several datasets and any ad-hoc statements
// written in one transaction per database, committed together or not at all.
//
//     UnitOfWork uow(session().company());
//     uow.apply(*CTerceros);                        // rows written, change log kept
//     if (uow.value("select 1 from clientes where ...").isNull())
//         uow.execute("insert into clientes ...");
//     if (!uow.commit())                            // rolled back: nothing stored,
//         return false;                             // every change still pending
//     // committed: the change logs are emptied
//
// - Refusals (a row the database rejects: key violation, a row changed by
//   another user, a locked row) are collected while the transaction is open.
//   Within apply()'s error limit the refused change is skipped and stays
//   pending; past it the unit is doomed and commit() rolls back.
//   After commit() or rollback() has ended the transaction, each refusal
//   goes to its provider's onUpdateError (ConfigurarProviders wires that to
//   ManejarError), so no message is ever shown while rows are locked.
// - Any exception (a failed statement, a lost connection) leaves the unit by
//   its destructor, which rolls back: every change stays pending. Nothing is
//   reported from the destructor; the exception itself is the report.
// - Further databases join with addConnection(); their statements go through
//   execute(sql, &connection) and their datasets by their provider's
//   connection. commit() prepares every transaction before committing any
//   (two-phase), so the databases end up all committed or all rolled back.
class UnitOfWork {
public:
    explicit UnitOfWork(FbConnection& connection);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void addConnection(FbConnection& connection);

    // Writes the dataset's change log (its details' included). A pending
    // edit is posted first. maxErrors as ClientDataSet::applyUpdates takes
    // it: refusals beyond it doom the unit (-1: no limit). Returns the
    // number of this dataset's changes refused.
    int apply(ClientDataSet& dataset, int maxErrors = 0);
    // Runs a statement inside the unit; returns its outputs (procedures).
    std::vector<Value> execute(const QString& sql, FbConnection* connection = nullptr,
                               const std::vector<Value>& params = {});
    // First column of the first row of a select (null when no row).
    Value value(const QString& sql, FbConnection* connection = nullptr,
                const std::vector<Value>& params = {});
    // The same as a unit of its own on `connection`, committed: a look-up
    // with its values bound.
    static Value valueOf(FbConnection& connection, const QString& sql, const std::vector<Value>& params = {});

    // Commits when nothing doomed the unit and returns true: the applied
    // changes leave the change logs. Otherwise rolls back and returns false.
    // Either way the refusals are reported afterwards.
    bool commit();
    // Ends the unit without storing anything; every change stays pending.
    void rollback();

    bool doomed() const { return doomed_; }
    bool active() const { return !ended_; }
    const std::vector<Refusal>& refusals() const { return refusals_; }

    FbTransaction& transaction(FbConnection* connection = nullptr);

private:
    // The dataset's changes in the order they are written, its details' included.
    static std::vector<std::pair<ClientDataSet*, int>> changeOrder(ClientDataSet& dataset);
    // Keeps the dataset to tidy its change order after the commit.
    void remember(ClientDataSet* set);
    // Writes change id of set (dataset's or one of its details); false when
    // the database refused it (the refusal is kept).
    bool applyChange(ClientDataSet& dataset, ClientDataSet& set, int id);
    void finishBatches();
    void report();

    std::vector<std::unique_ptr<FbTransaction>> txs_;
    std::vector<Provider*> providers_;
    std::vector<std::pair<ClientDataSet*, int>> applied_;
    std::vector<ClientDataSet*> datasets_;
    std::vector<Refusal> refusals_;
    bool doomed_ = false;
    bool ended_ = false;
};
