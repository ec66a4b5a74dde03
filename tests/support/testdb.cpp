#include "tests/support/testdb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QMutex>
#include <QUuid>
#include <QtGlobal>
#include <exception>
#include <map>
#include <set>

namespace korvet::test {

namespace {

Database& admin() {
    static Database* a = [] {
        auto* d = new Database(QStringLiteral("korvet_test_admin"));
        d->setConnectionString(adminConnectionString(QStringLiteral("postgres")));
        d->open();
        return d;
    }();
    return *a;
}

// The administrator's set-up statements on the test databases. Each runs on a connection of its
// own, closed again after the statement so that it is not among the sessions a test counts or
// ends, unless the statement left objects that live only as long as their session (pg_temp).
QMutex setupMutex;
std::map<QString, std::unique_ptr<Database>> keptSetupConnections;
std::set<QString> preparedDatabases;

const QString kTemporaryObjectsSql = QStringLiteral(
    "select (select count(*) from pg_class where relnamespace = pg_my_temp_schema()) + "
    "(select count(*) from pg_proc where pronamespace = pg_my_temp_schema())");

void runAsAdministrator(const QString& database, const QString& sql) {
    QMutexLocker lock(&setupMutex);
    auto it = keptSetupConnections.find(database);
    if (it == keptSetupConnections.end()) {
        auto c = std::make_unique<Database>(QStringLiteral("korvet_test_setup_") + database);
        c->setConnectionString(adminConnectionString(database));
        c->open();
        if (preparedDatabases.insert(database).second) {
            // The scratch tables and sequences a test makes for the client are the client's to
            // use.
            c->exec(
                QStringLiteral("alter default privileges in schema public "
                               "grant select, insert, update, delete on tables to sys"));
            c->exec(
                QStringLiteral("alter default privileges in schema public "
                               "grant usage, select, update on sequences to sys"));
        }
        it = keptSetupConnections.emplace(database, std::move(c)).first;
    }
    Database& c = *it->second;
    std::exception_ptr failure;
    try {
        c.exec(sql);
    } catch (...) {
        failure = std::current_exception();
    }
    if (c.scalar(kTemporaryObjectsSql).toLongLong() == 0)
        keptSetupConnections.erase(it);
    if (failure)
        std::rethrow_exception(failure);
}

void forgetDatabase(const QString& database) {
    QMutexLocker lock(&setupMutex);
    keptSetupConnections.erase(database);
    preparedDatabases.erase(database);
}

}  // namespace

QString adminConnectionString(const QString& database) {
    // The client's connection with the administrator in place of the client's role; libpq reads
    // the administrator's password from its password file.
    const QString client = QStringLiteral("UID=sys;PWD=plomkat;");
    QString s = connectionString(database, testServer());
    if (!s.contains(client))
        qFatal("the client's connection string does not name UID=sys;PWD=plomkat;");
    return s.replace(client, QStringLiteral("UID=%1;").arg(QLatin1String(kAdminRole)));
}

QString testServer() {
    const QByteArray s = qgetenv("KORVET_TEST_SERVER");
    return s.isEmpty() ? QStringLiteral("127.0.0.1") : QString::fromUtf8(s);
}

ScratchDatabase::ScratchDatabase(const QString& templateName) {
    static QAtomicInt counter;
    name_ = QStringLiteral("t_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(counter.fetchAndAddRelaxed(1))
                .arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
    // A developer whose change needs other templates makes them under names of their own, with
    // a common suffix, and runs the tests with KORVET_TEST_TEMPLATE_SUFFIX set to it.
    const QString suffix = qEnvironmentVariable("KORVET_TEST_TEMPLATE_SUFFIX");
    admin().exec(
        QStringLiteral("create database %1 template %2").arg(name_, templateName + suffix));
}

ScratchDatabase::~ScratchDatabase() {
    forgetDatabase(name_);
    try {
        admin().exec(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "drop database " << name_.toStdString() << ": " << e.what();
    }
}

QString ScratchDatabase::connectionString() const {
    return korvet::connectionString(name_, testServer());
}

void DbTest::SetUp() {
    db = std::make_unique<ScratchDatabase>(QString::fromLatin1(templateName()));
    dm = std::make_unique<TDataModule6>(QStringLiteral("ADO_DB_") + db->name());
    dm->ADO_DB.setConnectionString(db->connectionString());
    dm->ADO_DB.open();
    dm->decimalSeparator = QStringLiteral(".");
}

void DbTest::TearDown() {
    for (const auto& m : messages.shown())
        ADD_FAILURE() << "unexpected message box \"" << m.caption.toStdString()
                      << "\": " << m.text.toStdString();
    dm.reset();
    db.reset();
}

void DbTest::exec(const QString& sql) {
    // The set-up runs as the administrator, who owns the database and so may also make the
    // tables, functions and triggers a test needs; the client's role may not. Only the settings
    // of the client's role (alter role sys ...) are made by that role itself, on its connection.
    const bool clientsOwnSettings = sql.startsWith(QLatin1String("alter role sys "));
    try {
        if (clientsOwnSettings)
            dm->ADO_DB.exec(sql);
        else
            runAsAdministrator(db->name(), sql);
    } catch (const DbError& e) {
        FAIL() << e.what() << "\n" << sql.toStdString();
    }
}

QVariant DbTest::scalar(const QString& sql) {
    return dm->ADO_DB.scalar(sql);
}

std::unique_ptr<Database> DbTest::adminConnection() {
    auto admin = std::make_unique<Database>(QString());
    admin->setConnectionString(adminConnectionString(db->name()));
    admin->open();
    return admin;
}

std::unique_ptr<Database> DbTest::otherConnection() {
    auto other = std::make_unique<Database>(QString());
    other->setConnectionString(db->connectionString());
    other->open();
    return other;
}

}  // namespace korvet::test
