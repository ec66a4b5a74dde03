#include "data/database.h"

#include <sql.h>
#include <sqlext.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUuid>

#include "data/boundtext.h"
#include "data/sqltext.h"

namespace korvet {

QString sqlErrorText(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return text;
}

DbError::DbError(const QString& message, const QString& sql, const QString& sqlState)
    : std::runtime_error(message.toStdString()),
      message_(message),
      sql_(sql),
      sqlState_(sqlState) {}

bool DbError::isConflictState(const QString& sqlState) {
    return sqlState == QLatin1String("40P01") || sqlState == QLatin1String("40001");
}

namespace {

// The SQLSTATE of the first diagnostic record of an ODBC handle that Qt's ODBC driver hands out
// (Qt keeps only the driver's native number, which is not the server's code). Empty when the
// handle is not an ODBC one or has no record.
QString odbcState(SQLSMALLINT type, const QVariant& handle) {
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return {};
    const SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.data());
    if (!h)
        return {};
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR text[256] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN r =
        SQLGetDiagRec(type, h, 1, state, &native, text, SQLSMALLINT(sizeof(text)), &length);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(state));
}

}  // namespace

ConnectionLost::ConnectionLost(const QString& sql) : DbError(kConnectionLostMessage, sql) {}

const char* const kDefaultServer = "127.0.0.1";

const char* const kDefaultConnectionString =
    "DRIVER={PostgreSQL UNICODE};DATABASE=korvet_erp;SERVER=127.0.0.1;PORT=5432;UID=sys;"
    "PWD=plomkat;SSLmode=allow;"
    "ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;ShowSystemTables=0;"
    "Fetch=100;UnknownSizes=0;MaxVarcharSize=255;MaxLongVarcharSize=8190;"
    "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;"
    "BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;"
    "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;LowerCaseIdentifier=0;"
    "D6=-101;OptionalErrors=0;XaOpt=1";

QString connectionString(const QString& database, const QString& server) {
    return QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=") + database +
           QStringLiteral(";SERVER=") + server +
           QStringLiteral(";PORT=5432;UID=sys;PWD=plomkat;SSLmode=allow;") +
           QStringLiteral(
               "ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;"
               "ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;"
               "MaxLongVarcharSize=8190;") +
           QStringLiteral(
               "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;"
               "BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;") +
           QStringLiteral(
               "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
               "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1");
}

Database::Database(const QString& connectionName)
    : name_(connectionName.isEmpty() ? QUuid::createUuid().toString() : connectionName) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
}

Database::~Database() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

const QString Database::kSessionSettingsSql = QStringLiteral(
    "select set_config('DateStyle', 'ISO, DMY', false), set_config('jit', 'off', false)");

namespace {

// The server argument may name several servers ("primary,standby": a standby that streams the
// primary's changes and takes over when the primary fails); the driver hands the list to libpq,
// which connects to the first one that answers. A standby answers too, read-only, so libpq is
// told through its environment to go on to the next server unless the session takes writes:
// the connection string stays as it is, and after a promotion the next connection finds the
// new primary wherever it stands in the list. The client writes everywhere, so a setting of the
// user's environment is overridden (written only when it differs, so that in practice only the
// first connection of the process writes the environment).
void connectOnlyToWritableServers() {
    const QByteArray readWrite = QByteArrayLiteral("read-write");
    if (qgetenv(kTargetSessionAttrsVariable) != readWrite)
        qputenv(kTargetSessionAttrsVariable, readWrite);
}

}  // namespace

void Database::open() {
    connectOnlyToWritableServers();
    db_.close();
    depth_ = 0;
    rollbackOnly_ = false;
    db_.setDatabaseName(connectionString_);
    if (!db_.open())
        throw DbError(sqlErrorText(db_.lastError()));
    {
        QSqlQuery q(db_);
        if (!q.exec(kSessionSettingsSql)) {
            const QString text = sqlErrorText(q.lastError());
            db_.close();
            throw DbError(text, kSessionSettingsSql);
        }
        if (!sessionIdentity_.isEmpty() && !q.exec(sessionIdentity_)) {
            const QString text = sqlErrorText(q.lastError());
            db_.close();
            throw DbError(text, sessionIdentity_);
        }
    }
    lost_ = false;
    lastUse_.start();
}

void Database::setSessionIdentity(const QString& sql) {
    if (sql == sessionIdentity_)
        return;
    exec(sql);
    sessionIdentity_ = sql;
}

void Database::close() {
    db_.close();
}

bool Database::isOpen() const {
    return db_.isOpen() && !lost_;
}

void Database::ensureOpen(const QString& sql) {
    if (!lost_ && db_.isOpen()) {
        // A server restart or an administrator may have ended the session during a pause, which
        // only the next statement would find. Before new work it is checked, so that the work
        // starts on a new connection instead of failing; a transaction's statements never are.
        const bool paused = depth_ == 0 && lastUse_.hasExpired(kIdleCheckMs);
        lastUse_.start();
        if (!paused || stillConnected())
            return;
        db_.close();
    }
    // A transaction that lost its connection is gone with it: nothing of it may run on a new
    // connection as if it were still there.
    if (depth_ > 0 || connectionString_.isEmpty())
        throw ConnectionLost(sql);
    try {
        open();
    } catch (const DbError&) {
        lost_ = true;
        throw ConnectionLost(sql);
    }
}

bool Database::stillConnected() {
    if (!db_.isOpen())
        return false;
    QSqlQuery probe(db_);
    if (probe.exec(QStringLiteral("select 1")))
        return true;
    // A transaction the server has aborted still has its connection.
    return sqlErrorText(probe.lastError()).contains(QLatin1String("transaction is aborted"));
}

void Database::fail(const QString& message, const QString& sql, const QString& sqlState) {
    const QString text = message.trimmed();
    if (!stillConnected()) {
        lost_ = true;
        db_.close();
        throw ConnectionLost(sql);
    }
    throw DbError(text, sql, sqlState);
}

void Database::failStatement(const QSqlQuery& q, const QString& sql) {
    const QString state = q.result() ? odbcState(SQL_HANDLE_STMT, q.result()->handle()) : QString();
    if (DbError::isConflictState(state))
        throw DbError(sqlErrorText(q.lastError()), sql, state);
    fail(sqlErrorText(q.lastError()), sql, state);
}

QString Database::connectionState() {
    return db_.driver() ? odbcState(SQL_HANDLE_DBC, db_.driver()->handle()) : QString();
}

QSqlQuery Database::query(const QString& sql, const SqlParams& params, bool forwardOnly) {
    // The values go in as literals: one exchange with the server instead of the driver's four
    // for a prepared statement (see boundtext.h).
    const QString text = params.isEmpty() ? sql : boundText(sql, params);
    ensureOpen(sql);
    QSqlQuery q(db_);
    q.setForwardOnly(forwardOnly);
    if (!q.exec(text))
        failStatement(q, sql);
    return q;
}

Rows Database::select(const QString& sql, const SqlParams& params) {
    const QString text = params.isEmpty() ? sql : boundText(sql, params);
    ensureOpen(sql);
    Rows rows;
    try {
        if (selectAll(db_, text, rows))
            return rows;
    } catch (const DbError& e) {
        if (e.isConflict())
            throw DbError(e.message(), sql, e.sqlState());
        fail(e.message(), sql, e.sqlState());
    }
    // Another driver than Qt's ODBC one: read through Qt.
    QSqlQuery q = query(sql, params);
    const QSqlRecord record = q.record();
    const int columns = record.count();
    for (int c = 0; c < columns; ++c)
        rows.fields << record.fieldName(c);
    while (q.next())
        for (int c = 0; c < columns; ++c)
            rows.cells.push_back(q.value(c));
    return rows;
}

void Database::exec(const QString& sql, const SqlParams& params) {
    query(sql, params);
}

QVariant Database::scalar(const QString& sql, const SqlParams& params) {
    Rows rows = select(sql, params);
    if (rows.cells.empty())
        return {};
    return std::move(rows.cells.front());
}

qlonglong Database::lastInsertId(const QString& table) {
    return scalar(QStringLiteral("select currval(pg_get_serial_sequence(") + sql::quote(table) +
                  QStringLiteral(", 'id'))"))
        .toLongLong();
}

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.depth_ == 0) {
        db_.ensureOpen(QString());
        if (!db_.db_.transaction())
            db_.fail(sqlErrorText(db_.db_.lastError()), QStringLiteral("begin"));
        outer_ = true;
        db_.rollbackOnly_ = false;
    }
    ++db_.depth_;
}

void Transaction::commit() {
    if (done_)
        return;
    done_ = true;
    --db_.depth_;
    if (!outer_)
        return;
    if (db_.rollbackOnly_) {
        db_.db_.rollback();
        db_.rollbackOnly_ = false;
        throw DbError(QStringLiteral("Изменения отменены: часть операции не выполнена."));
    }
    if (!db_.db_.commit()) {
        const QSqlError error = db_.db_.lastError();
        // Read before the rollback replaces the connection's diagnostics.
        const QString state = db_.connectionState();
        db_.db_.rollback();
        if (DbError::isConflictState(state))
            throw DbError(sqlErrorText(error), QStringLiteral("commit"), state);
        db_.fail(sqlErrorText(error), QStringLiteral("commit"));
    }
}

Transaction::~Transaction() {
    if (done_)
        return;
    --db_.depth_;
    if (outer_) {
        if (!db_.lost_)
            db_.db_.rollback();
        db_.rollbackOnly_ = false;
    } else {
        db_.rollbackOnly_ = true;
    }
}

}  // namespace korvet
