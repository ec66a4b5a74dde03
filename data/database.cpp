#include "data/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace korvet {

QString sqlErrorText(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    return text;
}

DbError::DbError(const QString& message, const QString& sql)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql) {}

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

void Database::open() {
    db_.close();
    db_.setDatabaseName(connectionString_);
    if (!db_.open())
        throw DbError(sqlErrorText(db_.lastError()));
    depth_ = 0;
    rollbackOnly_ = false;
}

void Database::close() {
    db_.close();
}

bool Database::isOpen() const {
    return db_.isOpen();
}

void Database::exec(const QString& sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql))
        throw DbError(sqlErrorText(q.lastError()), sql);
}

QVariant Database::scalar(const QString& sql) {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(sqlErrorText(q.lastError()), sql);
    if (!q.next())
        return {};
    return q.value(0);
}

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.depth_ == 0) {
        if (!db_.db_.transaction())
            throw DbError(sqlErrorText(db_.db_.lastError()));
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
        QString text = sqlErrorText(db_.db_.lastError());
        db_.db_.rollback();
        throw DbError(text);
    }
}

Transaction::~Transaction() {
    if (done_)
        return;
    --db_.depth_;
    if (outer_) {
        db_.db_.rollback();
        db_.rollbackOnly_ = false;
    } else {
        db_.rollbackOnly_ = true;
    }
}

}  // namespace korvet
