// The connection itself: the session's date order whatever the server's setting, named values
// written into the statement as literals, and a lost connection that comes back at the next
// statement without anything half written.
#include <gtest/gtest.h>

#include <QDate>
#include <clocale>
#include <string>

#include "data/database.h"
#include "data/dataset.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

class DatabaseTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("create table public.t(id integer, data date, txt text)"));
    }
    // Ends the server session of the client's connection, as a server restart would.
    void killClientSession() {
        const qlonglong pid = scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        auto admin = otherConnection();
        admin->scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
        // Wait until the session is really gone.
        for (int i = 0; i < 100; ++i) {
            if (admin
                    ->scalar(QStringLiteral("select count(*) from pg_stat_activity where pid=%1")
                                 .arg(pid))
                    .toInt() == 0)
                break;
        }
    }
    int count(const QString& where = QStringLiteral("true")) {
        auto other = otherConnection();
        return other->scalar(QStringLiteral("select count(*) from public.t where ") + where)
            .toInt();
    }
};

TEST_F(DatabaseTest, DatesAreReadDayFirstAlsoWhenTheServerSaysMonthFirst) {
    // The department's server is left at the common month-first setting for this database.
    exec(
        QStringLiteral("alter role sys in database %1 set datestyle = 'ISO, MDY'").arg(db->name()));
    exec(QStringLiteral("alter role sys in database %1 set jit = on").arg(db->name()));
    Database fresh(QString{});
    fresh.setConnectionString(db->connectionString());
    fresh.open();
    EXPECT_EQ(fresh.scalar(QStringLiteral("show datestyle")).toString(),
              QStringLiteral("ISO, DMY"));
    // Nor does the session compile its statements just in time, whatever the server says.
    EXPECT_EQ(fresh.scalar(QStringLiteral("show jit")).toString(), QStringLiteral("off"));
    fresh.exec(
        QStringLiteral("insert into public.t(id, data) values(1, '13.12.2026'), "
                       "(2, to_date('05.12.2026', 'DD.MM.YYYY')), (3, '05.12.2026')"));
    Dataset ds(&fresh, QStringLiteral("select id, data from public.t order by id"));
    ds.open();
    for (int id : {1, 2, 3}) {
        ASSERT_TRUE(ds.locate(QStringLiteral("id"), id));
        EXPECT_EQ(ds.asDate(QStringLiteral("data")),
                  id == 1 ? QDate(2026, 12, 13) : QDate(2026, 12, 5))
            << id;
    }
    // Another session of the same database still gets the server's own setting.
    auto plain = otherConnection();
    plain->exec(QStringLiteral("reset datestyle"));
    EXPECT_EQ(plain->scalar(QStringLiteral("show datestyle")).toString(),
              QStringLiteral("ISO, MDY"));
}

TEST_F(DatabaseTest, ConnectsOnlyToAServerThatTakesWrites) {
    // A standby answers read-only; so does a session of sys on this database from now on.
    exec(QStringLiteral("alter role sys in database %1 set default_transaction_read_only = on")
             .arg(db->name()));
    // Also when the user's environment would take any server.
    qputenv(kTargetSessionAttrsVariable, QByteArrayLiteral("any"));
    Database fresh(QString{});
    fresh.setConnectionString(db->connectionString());
    EXPECT_THROW(fresh.open(), DbError);
    EXPECT_FALSE(fresh.isOpen());
    EXPECT_EQ(qgetenv(kTargetSessionAttrsVariable), QByteArrayLiteral("read-write"));

    // The same server taking writes again: the next connection is made and writes.
    dm->ADO_DB.exec(
        QStringLiteral("alter role sys in database %1 reset default_transaction_read_only")
            .arg(db->name()));
    fresh.open();
    fresh.exec(QStringLiteral("insert into public.t(id) values(1)"));
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, NamedValuesAreWrittenInAsLiteralsAndNeverBecomeSql) {
    const QString evil = QStringLiteral("x'); delete from public.t; --");
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id, txt) values(:id, :txt)"),
                    {{QStringLiteral("id"), 1}, {QStringLiteral("txt"), evil}});
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id, txt) values(:id, ':id')"),
                    {{QStringLiteral("id"), 2}});
    EXPECT_EQ(dm->ADO_DB
                  .scalar(QStringLiteral("select txt from public.t where id=:id and id::text=:t"),
                          {{QStringLiteral("id"), 1}, {QStringLiteral("t"), QStringLiteral("1")}})
                  .toString(),
              evil);
    EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("select txt from public.t where id=2")).toString(),
              QStringLiteral(":id"));
    EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseTest, ALostConnectionIsToldOnceAndOpenedAgainByTheNextStatement) {
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(1)"));
    Dataset journal(&dm->ADO_DB, QStringLiteral("select id from public.t"));
    journal.open();
    killClientSession();

    try {
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(2)"));
        FAIL() << "no error";
    } catch (const ConnectionLost& e) {
        EXPECT_EQ(e.message(), kConnectionLostMessage);
    }
    EXPECT_TRUE(dm->ADO_DB.isLost());
    // A query opened before keeps its rows in memory: the journal still shows them.
    EXPECT_EQ(journal.recordCount(), 1);
    EXPECT_EQ(journal.cell(0, 0).toInt(), 1);

    // The next action works on a new connection, with the session's settings made again.
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(3)"));
    EXPECT_FALSE(dm->ADO_DB.isLost());
    EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("show datestyle")).toString(),
              QStringLiteral("ISO, DMY"));
    journal.close();
    journal.open();
    EXPECT_EQ(journal.recordCount(), 2);
    EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseTest, AConnectionLostInsideATransactionWritesNothingAndIsNotReopenedInside) {
    try {
        Transaction tx(dm->ADO_DB);
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(1)"));
        killClientSession();
        // Neither this statement nor any later one of the same transaction may run on a new
        // connection in autocommit.
        EXPECT_THROW(dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(2)")),
                     ConnectionLost);
        EXPECT_THROW(dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(3)")),
                     ConnectionLost);
        tx.commit();
        FAIL() << "committed";
    } catch (const ConnectionLost&) {
    }
    EXPECT_EQ(count(), 0);
    // After the transaction the next statement reconnects.
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(4)"));
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, AnUnreachableServerKeepsTellingTheSameUntilItIsBack) {
    killClientSession();
    const QString real = dm->ADO_DB.connectionString();
    dm->ADO_DB.setConnectionString(
        korvet::connectionString(db->name(), QStringLiteral("127.0.0.1"))
            .replace(QStringLiteral("PORT=5432"), QStringLiteral("PORT=5")));
    EXPECT_THROW(dm->ADO_DB.exec(QStringLiteral("select 1")), ConnectionLost);
    EXPECT_THROW(dm->ADO_DB.exec(QStringLiteral("select 1")), ConnectionLost);
    dm->ADO_DB.setConnectionString(real);
    EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("select 7")).toInt(), 7);
}

TEST_F(DatabaseTest, FractionsReadTheSameUnderARussianLocale) {
    // The client runs with the user's locale, whose decimal mark is a comma.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "ru_RU.UTF-8 is not generated";
    Dataset ds(&dm->ADO_DB, QStringLiteral("select 1294.38::numeric as n, 0.125::float8 as f, "
                                           "round(2.5::numeric, 2) as r, 7 as i"));
    ds.open();
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_DOUBLE_EQ(ds.asDouble(QStringLiteral("n")), 1294.38);
    EXPECT_DOUBLE_EQ(ds.asDouble(QStringLiteral("f")), 0.125);
    EXPECT_DOUBLE_EQ(ds.asDouble(QStringLiteral("r")), 2.5);
    EXPECT_EQ(ds.value(QStringLiteral("n")).typeId(), QMetaType::Double);
    EXPECT_EQ(ds.asInt(QStringLiteral("i")), 7);
}

TEST_F(DatabaseTest, AQueryReadWholeTellsALostConnectionAndAConflictLikeAnyStatement) {
    // A conflict keeps its SQLSTATE, so that the work may be run again.
    exec(
        QStringLiteral("create function public.busy() returns integer language plpgsql as "
                       "$$ begin raise exception 'занято' using errcode = '40001'; end $$"));
    Dataset busy(&dm->ADO_DB, QStringLiteral("select public.busy() as b"));
    try {
        busy.open();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConflict()) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("занято"))) << e.what();
        EXPECT_EQ(e.sql(), busy.sql());
    }
    EXPECT_FALSE(busy.isOpen());

    // A lost connection is told once, and the next query runs on a new one.
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(1)"));
    Dataset journal(&dm->ADO_DB, QStringLiteral("select id from public.t"));
    killClientSession();
    EXPECT_THROW(journal.open(), ConnectionLost);
    journal.open();
    EXPECT_EQ(journal.recordCount(), 1);
}
