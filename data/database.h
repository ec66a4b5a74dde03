#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <stdexcept>

#include "data/odbcfetch.h"

namespace korvet {

// A failure reported by the database or the driver. The message is what the user sees in the
// standard error box; the statement that failed is kept for logs and tests.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = {}, const QString& sqlState = {});
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    // The five-character SQLSTATE of the failure where it is known (a conflict always has it).
    const QString& sqlState() const { return sqlState_; }
    // The server undid the statement because of another session (a deadlock or a serialization
    // failure): the transaction it belonged to may be run again from its start.
    bool isConflict() const { return isConflictState(sqlState_); }

    // 40P01 (deadlock detected) and 40001 (serialization failure).
    static bool isConflictState(const QString& sqlState);

private:
    QString message_;
    QString sql_;
    QString sqlState_;
};

// The connection to the server is gone (the server restarted, the session was ended, the
// network failed). Nothing of the interrupted work was committed; the next statement opens the
// connection again with the same connection string.
class ConnectionLost : public DbError {
public:
    explicit ConnectionLost(const QString& sql = {});
};
inline const QString kConnectionLostMessage = QStringLiteral(
    "Соединение с базой данных потеряно. Изменения не записаны.\n"
    "Повторите действие: соединение будет открыто заново.");

// The readable text of a driver error: the server's message where there is one.
QString sqlErrorText(const QSqlError& e);

// The ODBC connection string of the client: fixed driver options around the database and server.
QString connectionString(const QString& database, const QString& server);
// The built-in connection used when no server is given on the command line.
extern const char* const kDefaultConnectionString;
extern const char* const kDefaultServer;

// The libpq environment variable through which the client connects only to a server that takes
// writes (see Database::open).
inline constexpr char kTargetSessionAttrsVariable[] = "PGTARGETSESSIONATTRS";

// Values of the named markers (":name") of a statement, by name (without the colon).
using SqlParams = QVariantMap;

// One database connection over Qt's QODBC driver, and the one way every statement of the client
// is run: `select` for all rows at once, `query` for rows read one by one, `exec` for statements
// without rows, `scalar` for one value.
//
// The server part of the connection string may list several servers (a primary and its
// standby): the connection goes to the one that takes writes, also after the standby has been
// promoted, so that a reconnect lands on the new primary.
//
// Right after connecting (and after every reconnect) the session's DateStyle is set to day-month
// order, since the client writes dates as DD.MM.YYYY; the server's own setting does not matter.
// When the connection is found lost, the statement throws ConnectionLost and the connection is
// opened again by the next statement that runs outside a transaction. A connection left unused
// for kIdleCheckMs or longer is checked before the next statement outside a transaction (and so
// before a transaction begins), so that work after a server restart during a pause starts on a
// new connection instead of failing.
class Database {
public:
    explicit Database(const QString& connectionName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setConnectionString(const QString& odbc) { connectionString_ = odbc; }
    const QString& connectionString() const { return connectionString_; }
    void open();  // throws DbError
    void close();
    bool isOpen() const;

    // Runs a statement with its named values written in (boundText) and returns the active
    // query positioned before its first row. Throws DbError (ConnectionLost when the connection is
    // gone).
    QSqlQuery query(const QString& sql, const SqlParams& params = {}, bool forwardOnly = true);
    // Runs a query and reads all its rows into memory (see selectAll). Throws as query does.
    Rows select(const QString& sql, const SqlParams& params = {});
    // Runs one statement that returns no rows.
    void exec(const QString& sql, const SqlParams& params = {});
    // Runs a query and returns the first column of its first row (invalid when there is none).
    QVariant scalar(const QString& sql, const SqlParams& params = {});
    // The id the last insert of this session gave to a row of `table` (schema.table, column id).
    qlonglong lastInsertId(const QString& table);

    // True after the connection was found lost, until it is opened again.
    bool isLost() const { return lost_; }

    // A statement that tells the server who works in this session (its workstation, its access
    // role): run now, when it differs from the one run last, and again right after the session's
    // settings each time the connection is opened again. Throws as exec does.
    void setSessionIdentity(const QString& sql);

    const QString& name() const { return name_; }
    // Transaction bookkeeping, used by Transaction.
    int transactionDepth() const { return depth_; }

    // The settings of the session, made right after connecting in one exchange with the server:
    // dates day first, and no just-in-time compilation (it costs the report and timesheet
    // queries a second or two each and saves nothing on the short statements of the journal).
    static const QString kSessionSettingsSql;
    static constexpr int kIdleCheckMs = 2000;

private:
    friend class Transaction;
    // Opens the connection again after it was lost (never inside a transaction).
    void ensureOpen(const QString& sql);
    // After a failed statement: throws ConnectionLost when the connection is gone, DbError
    // with the server's message (and the SQLSTATE, where known) otherwise.
    [[noreturn]] void fail(const QString& message, const QString& sql,
                           const QString& sqlState = {});
    bool stillConnected();
    // A failed statement that conflicted with another session is thrown with its SQLSTATE (the
    // connection is fine); any other failure goes on to fail().
    [[noreturn]] void failStatement(const QSqlQuery& q, const QString& sql);
    // The SQLSTATE of the connection's last failure (a failed commit); empty when none.
    QString connectionState();

    QString name_;
    QString connectionString_;
    QString sessionIdentity_;
    QSqlDatabase db_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool lost_ = false;
    QElapsedTimer lastUse_;  // since the last statement began or the connection opened
};

// All-or-nothing scope. The outermost guard begins a transaction; commit() at the end of the
// work commits it, and leaving the scope without commit() (an exception) rolls it back. Inner
// guards join the outer transaction; an inner one left without commit() dooms the whole, so
// that the outer commit() rolls back and throws.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool outer_ = false;
    bool done_ = false;
};

}  // namespace korvet
