#include "tests/support/testdb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QUuid>
#include <QtGlobal>

namespace korvet::test {

namespace {

Database& admin() {
    static Database* a = [] {
        auto* d = new Database(QStringLiteral("korvet_test_admin"));
        d->setConnectionString(connectionString(QStringLiteral("postgres"), testServer()));
        d->open();
        return d;
    }();
    return *a;
}

}  // namespace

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
    admin().exec(QStringLiteral("create database %1 template %2").arg(name_, templateName));
}

ScratchDatabase::~ScratchDatabase() {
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
    try {
        dm->ADO_DB.exec(sql);
    } catch (const DbError& e) {
        FAIL() << e.what() << "\n" << sql.toStdString();
    }
}

QVariant DbTest::scalar(const QString& sql) {
    return dm->ADO_DB.scalar(sql);
}

std::unique_ptr<Database> DbTest::otherConnection() {
    auto other = std::make_unique<Database>(QString());
    other->setConnectionString(db->connectionString());
    other->open();
    return other;
}

}  // namespace korvet::test
