#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace korvet {

// A failure reported by the database or the driver. The message is what the user sees in the
// standard error box; the statement that failed is kept for logs and tests.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = {});
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }

private:
    QString message_;
    QString sql_;
};

// The readable text of a driver error: the server's message where there is one.
QString sqlErrorText(const QSqlError& e);

// The ODBC connection string of the client: fixed driver options around the database and server.
QString connectionString(const QString& database, const QString& server);
// The built-in connection used when no server is given on the command line.
extern const char* const kDefaultConnectionString;
extern const char* const kDefaultServer;

// One database connection over Qt's QODBC driver.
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

    // Runs one statement that returns no rows.
    void exec(const QString& sql);
    // Runs a query and returns the first column of its first row (invalid when there is none).
    QVariant scalar(const QString& sql);

    QSqlDatabase& handle() { return db_; }
    const QString& name() const { return name_; }

    // Transaction bookkeeping, used by Transaction.
    int transactionDepth() const { return depth_; }

private:
    friend class Transaction;
    QString name_;
    QString connectionString_;
    QSqlDatabase db_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
};

// All-or-nothing scope. The outermost guard begins a transaction; commit() at the end of the
// work commits it, and leaving the scope without commit() (an exception) rolls it back. Inner
// guards join the outer transaction; an inner one left without commit() dooms the whole.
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
