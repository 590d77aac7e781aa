#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class FbConnection;

// Runs an SQL script of the kind isql reads: statements ended by the current
// terminator, "SET TERM" to change it, "COMMIT", -- and /* */ comments.
// Definitions are committed one by one; data statements run together until
// the next definition or COMMIT.
class ScriptRunner {
public:
    explicit ScriptRunner(FbConnection& connection) : connection_(connection) {}

    struct Options {
        // A CREATE of an object the database already has (a table, index, sequence,
        // procedure, function, trigger, domain or exception of that name) and an ALTER TABLE
        // ... ADD of a column or constraint it already has are passed over, so a script of
        // additions can run again over a database it reached only in part.
        bool skipExisting = false;
        // Refuses, before anything runs, a script with a statement that could drop or rewrite
        // what is already there (see refusalOf).
        bool additionsOnly = false;
        // Told each statement before it runs (not those passed over).
        std::function<void(const QString& statement)> beforeStatement;
    };

    // Splits a script into statements (SET TERM handled, comments kept out).
    static QStringList split(const QString& script);
    // Runs every statement; throws DbError with the failing statement's error.
    void run(const QString& script);
    void run(const QString& script, const Options& options);
    // Runs a script from a file or a Qt resource path.
    void runFile(const QString& path);

    // The system-table query that finds the object a statement creates or adds, with its
    // parameters; an empty query for a statement that creates nothing of a name.
    struct Lookup {
        QString sql;
        QStringList params;
    };
    static Lookup existenceLookup(const QString& statement);
    // Why a statement is not a pure addition (empty when it is): CREATE (not CREATE OR ALTER of
    // a table or view), ALTER TABLE ... ADD, GRANT, COMMENT ON, INSERT, UPDATE OR INSERT,
    // SELECT and EXECUTE BLOCK / PROCEDURE pass; CREATE OR ALTER passes for procedures,
    // functions and triggers only, which a step may define as its own.
    static QString refusalOf(const QString& statement);

private:
    FbConnection& connection_;
};
