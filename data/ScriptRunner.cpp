/*
 * Runs a Firebird SQL script statement by statement over one connection. split() cuts the text at
 * the current terminator, follows SET TERM, and leaves out comments. run() opens transactions as
 * needed and commits before and after every definition, so each runs alone; it also commits at
 * COMMIT statements and at the end. Options can refuse scripts that do more than add, checked over
 * the whole script before anything runs. They can also skip statements whose object already exists
 * and call a hook before each statement; skipping existing objects also allows one retry of a
 * definition refused for an index that could not be created.
 */
#include "data/ScriptRunner.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <stdexcept>

QStringList ScriptRunner::split(const QString& script) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        // Quoted text is kept whole, so a terminator inside quotes does not end the statement; a
        // doubled quote stays inside.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            current += c;
            for (++i; i < n; ++i) {
                current += script[i];
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        current += script[++i];
                        continue;
                    }
                    ++i;
                    break;
                }
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // Line comments are dropped up to the newline, which is then kept as an ordinary
            // character.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            // A block comment becomes one space so the words around it stay apart; an unclosed one
            // runs to the end.
            current += QLatin1Char(' ');
            continue;
        }
        // The terminator is matched at each position outside quotes and comments, and may be
        // longer than one character.
        if (script.mid(i, term.size()) == term) {
            i += term.size();
            const QString stmt = current.trimmed();
            current.clear();
            if (stmt.isEmpty())
                continue;
            // A SET TERM statement ends at the old terminator, changes it, and is not emitted:
            // after 'SET TERM ^ ;' statements end at '^' until 'SET TERM ; ^'.
            const QRegularExpressionMatch m = setTerm.match(stmt);
            if (m.hasMatch()) {
                term = m.captured(1);
                continue;
            }
            out << stmt;
            continue;
        }
        current += c;
        ++i;
    }
    // Trailing text without a terminator is still a statement.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

namespace {
// Firebird keeps names in upper case unless quoted.
QString objectName(const QString& raw) {
    // A quoted name keeps its case and has doubled quotes reduced to one; a lone quote character
    // is too short and is upper-cased as a plain name.
    if (raw.startsWith(QLatin1Char('"')) && raw.endsWith(QLatin1Char('"')) && raw.size() >= 2)
        return raw.mid(1, raw.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return raw.toUpper();
}

// isc_idx_create_err: "cannot create index"
constexpr long kIndiceNoCreado = 335544628L;

// Either a quoted name with doubled quotes inside or a plain identifier.
const QString kName = QStringLiteral("(\"(?:[^\"]|\"\")+\"|[A-Za-z][A-Za-z0-9_$]*)");

bool isCommit(const QString& statement) {
    // Only the exact words COMMIT or COMMIT WORK match, which holds because split() trims
    // statements.
    return statement.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0 ||
           statement.compare(QStringLiteral("COMMIT WORK"), Qt::CaseInsensitive) == 0;
}

bool isDefinition(const QString& statement) {
    // Matched only at the very start of the statement, in any case.
    static const QRegularExpression ddl(
        QStringLiteral("^(CREATE|ALTER|DROP|RECREATE|DECLARE|GRANT|REVOKE|COMMENT|"
                       "SET\\s+GENERATOR|SET\\s+STATISTICS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(statement).hasMatch();
}

// Throws at the first statement that does more than add.
void refuseChanges(const QStringList& statements) {
    // COMMIT statements are passed over; the exception carries refusalOf()'s message.
    for (const QString& stmt : statements)
        if (!isCommit(stmt))
            if (const QString why = ScriptRunner::refusalOf(stmt); !why.isEmpty())
                throw std::runtime_error(why.toStdString());
}

void commit(std::unique_ptr<FbTransaction>& tx) {
    if (tx)
        tx->commit();
    // Cleared so the next statement opens a new transaction.
    tx.reset();
}

// Whether the object the statement creates is there already.
bool alreadyMade(FbTransaction& tx, const QString& statement) {
    const ScriptRunner::Lookup lookup = ScriptRunner::existenceLookup(statement);
    // Statements with no lookup are never treated as existing.
    if (lookup.sql.isEmpty())
        return false;
    std::vector<Value> params;
    for (const QString& p : lookup.params)
        params.emplace_back(p);
    FbStatement q(tx, lookup.sql);
    // Existing means the catalog query returns at least one row.
    return q.openCursor(params)->fetch();
}

// Runs one statement, a definition committed on its own. retryOrphanPages: a
// definition refused for an index the engine could not create gets a second
// try in a new transaction.
void runStatement(FbConnection& connection, std::unique_ptr<FbTransaction>& tx, const QString& stmt,
                  bool definition, bool retryOrphanPages) {
    // Runs at most twice: the loop repeats only through the retry below, and only after the first
    // attempt.
    for (int intento = 0;; ++intento) {
        try {
            FbStatement s(*tx, stmt);
            s.execute();
            // Committing at once leaves tx empty; run() opens a new transaction for the next
            // statement.
            if (definition)
                commit(tx); // the engine does the definition's work here
            return;
        } catch (const DbError& e) {
            // A table whose creation was cut off in the middle of its commit (the program
            // killed) leaves its relation number's index pages behind; the engine then
            // refuses the first index of the next table given that number, and gives the
            // next one on a second try over the same connection.
            const bool paginasHuerfanas =
                std::find(e.codes().begin(), e.codes().end(), kIndiceNoCreado) != e.codes().end();
            // The retry needs the caller's permission, a definition, the first attempt, and that
            // error code among the error's codes.
            if (retryOrphanPages && definition && intento == 0 && paginasHuerfanas) {
                // Resetting discards the failed transaction before the second attempt on a new
                // one.
                tx.reset(); // rolled back
                tx = std::make_unique<FbTransaction>(connection);
                continue;
            }
            // Any other failure is rethrown with the same kind, codes and arguments, with the
            // first 400 characters of the statement added to the message.
            throw DbError(e.kind(), e.codes(), e.args(),
                          e.message() + QStringLiteral("\nin statement: ") + stmt.left(400));
        }
    }
}
} // namespace

ScriptRunner::Lookup ScriptRunner::existenceLookup(const QString& statement) {
    // UNIQUE and a sort direction may come before INDEX; the second group is the object's name.
    static const QRegularExpression create(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?"
                       "(INDEX|TABLE|SEQUENCE|GENERATOR|PROCEDURE|FUNCTION|TRIGGER|DOMAIN|EXCEPTION)"
                       "\\s+") +
            kName,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addConstraint(QStringLiteral("^ALTER\\s+TABLE\\s+") + kName +
                                                      QStringLiteral("\\s+ADD\\s+CONSTRAINT\\s+") + kName,
                                                  QRegularExpression::CaseInsensitiveOption);
    // Checked after addConstraint, since 'ADD CONSTRAINT X' would also match here with CONSTRAINT
    // as the column name.
    static const QRegularExpression addColumn(QStringLiteral("^ALTER\\s+TABLE\\s+") + kName +
                                                  QStringLiteral("\\s+ADD\\s+") + kName,
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto m = create.match(statement); m.hasMatch()) {
        const QString kind = m.captured(1).toUpper();
        const QString name = objectName(m.captured(2));
        if (kind == QLatin1String("INDEX"))
            return {QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"), {name}};
        if (kind == QLatin1String("TABLE"))
            return {QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {name}};
        if (kind == QLatin1String("SEQUENCE") || kind == QLatin1String("GENERATOR"))
            return {QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"), {name}};
        // Procedures and functions are looked up outside packages only.
        if (kind == QLatin1String("PROCEDURE"))
            return {QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ? AND "
                                   "RDB$PACKAGE_NAME IS NULL"),
                    {name}};
        if (kind == QLatin1String("FUNCTION"))
            return {QStringLiteral("SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = ? AND "
                                   "RDB$PACKAGE_NAME IS NULL"),
                    {name}};
        if (kind == QLatin1String("TRIGGER"))
            return {QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"), {name}};
        if (kind == QLatin1String("DOMAIN"))
            return {QStringLiteral("SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = ?"), {name}};
        // EXCEPTION is the only kind the pattern leaves.
        return {QStringLiteral("SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ?"), {name}};
    }
    if (const auto m = addConstraint.match(statement); m.hasMatch())
        return {QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"),
                {objectName(m.captured(2))}};
    // The table and column names both go through objectName() and are passed in that order.
    if (const auto m = addColumn.match(statement); m.hasMatch())
        return {QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND "
                               "RDB$FIELD_NAME = ?"),
                {objectName(m.captured(1)), objectName(m.captured(2))}};
    // Any other statement gets an empty lookup.
    return {};
}

QString ScriptRunner::refusalOf(const QString& statement) {
    // CREATE is allowed unless followed by OR, and CREATE OR ALTER only for procedures, functions
    // and triggers; ALTER TABLE only with ADD; of data statements only INSERT, UPDATE OR INSERT,
    // SELECT and EXECUTE BLOCK or PROCEDURE.
    static const QRegularExpression allowed(
        QStringLiteral("^(CREATE\\s+(?!OR\\s)|CREATE\\s+OR\\s+ALTER\\s+(PROCEDURE|FUNCTION|TRIGGER)\\b|"
                       "ALTER\\s+TABLE\\s+\\S+\\s+ADD\\b|GRANT\\b|COMMENT\\s+ON\\b|"
                       "INSERT\\b|UPDATE\\s+OR\\s+INSERT\\b|SELECT\\b|EXECUTE\\s+(BLOCK|PROCEDURE)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    if (allowed.match(statement).hasMatch())
        return {};
    // The message quotes at most 120 characters of the statement, with its whitespace collapsed.
    return QStringLiteral("la instrucción no solo agrega: ") + statement.simplified().left(120);
}

void ScriptRunner::run(const QString& script) { run(script, Options{}); }

void ScriptRunner::run(const QString& script, const Options& options) {
    const QStringList statements = split(script);
    // Checked for the whole script before any statement runs, so a refused script changes nothing.
    if (options.additionsOnly)
        refuseChanges(statements);
    std::unique_ptr<FbTransaction> tx;
    for (const QString& stmt : statements) {
        if (isCommit(stmt)) {
            commit(tx);
            continue;
        }
        const bool definition = isDefinition(stmt);
        // Pending work is committed first so the definition runs in a transaction of its own.
        if (definition)
            commit(tx);
        if (!tx)
            tx = std::make_unique<FbTransaction>(connection_);
        // Existence is checked inside the current transaction; a skipped statement never reaches
        // beforeStatement.
        if (options.skipExisting && alreadyMade(*tx, stmt))
            continue;
        if (options.beforeStatement)
            options.beforeStatement(stmt);
        // skipExisting also turns on the orphan-index retry.
        runStatement(connection_, tx, stmt, definition, options.skipExisting);
    }
    // Commits whatever the last statements left open.
    commit(tx);
}

void ScriptRunner::runFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot read script " + path).toStdString());
    // The file is read whole and decoded as UTF-8.
    run(QString::fromUtf8(f.readAll()));
}
