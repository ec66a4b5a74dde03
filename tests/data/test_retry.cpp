// Transactions that the server undoes because of another session (a deadlock, a serialization
// failure) run again, whole, and only as the outermost transaction; the conflict is told apart
// from every other error by the server's SQLSTATE.
#include <gtest/gtest.h>

#include <QThread>
#include <future>
#include <thread>

#include "data/retry.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

namespace {

// A statement that fails with the given SQLSTATE, as the server reports it.
QString raising(const char* sqlState) {
    return QStringLiteral(
               "do $$begin raise exception using errcode='%1', message='raised %1'; end$$")
        .arg(QLatin1String(sqlState));
}

}  // namespace

class RetryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("create table public.t(id integer primary key, v integer)"));
        exec(QStringLiteral("insert into public.t values (1, 0), (2, 0)"));
    }
    int value(int id) {
        return scalar(QStringLiteral("select v from public.t where id=%1").arg(id)).toInt();
    }
    // Waits until the session `pid` waits for a lock (false after 10 s).
    static bool waitsForLock(Database& watcher, qlonglong pid) {
        for (int i = 0; i < 1000; ++i) {
            if (watcher
                    .scalar(QStringLiteral("select count(*) from pg_locks where pid=%1 and not "
                                           "granted")
                                .arg(pid))
                    .toInt() > 0)
                return true;
            QThread::msleep(10);
        }
        return false;
    }
};

TEST_F(RetryTest, OnlyDeadlocksAndSerializationFailuresAreConflicts) {
    const struct {
        const char* state;
        bool conflict;
    } cases[] = {{"40P01", true},  {"40001", true},  {"23505", false},
                 {"22012", false}, {"40002", false}, {"57014", false}};
    for (const auto& c : cases) {
        try {
            dm->ADO_DB.exec(raising(c.state));
            ADD_FAILURE() << c.state << ": no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.isConflict(), c.conflict) << c.state;
            if (c.conflict) {
                EXPECT_EQ(e.sqlState(), QLatin1String(c.state));
            }
            EXPECT_TRUE(e.message().contains(QStringLiteral("raised %1").arg(c.state)))
                << e.message().toStdString();
        }
    }
    // A real one: the driver's own number is not taken for the server's code.
    try {
        dm->ADO_DB.scalar(QStringLiteral("select 1/0"));
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.isConflict());
    }
}

TEST_F(RetryTest, ADeadlockRunsTheTransactionAgainAndItsSecondRunSucceeds) {
    Database& a = dm->ADO_DB;
    // This session finds the deadlock first, after the server's deadlock_timeout; the other one,
    // the administrator's (the client's role may not change the setting), would wait half a
    // minute for it.
    const qlonglong aPid = a.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
    std::promise<void> aHoldsRow1, bHoldsRow2;
    std::future<void> bMayStart = aHoldsRow1.get_future();
    std::future<void> aMayGoOn = bHoldsRow2.get_future();
    std::string otherError;
    std::thread other([&] {
        try {
            auto b = adminConnection();
            auto watcher = otherConnection();
            b->exec(QStringLiteral("set deadlock_timeout = '30s'"));
            bMayStart.wait();
            Transaction tx(*b);
            b->exec(QStringLiteral("update public.t set v=v+100 where id=2"));
            bHoldsRow2.set_value();
            if (!waitsForLock(*watcher, aPid))
                throw std::runtime_error("the first session never waited");
            // Row 1 is the first session's: the circle is closed.
            b->exec(QStringLiteral("update public.t set v=v+100 where id=1"));
            tx.commit();
        } catch (const std::exception& e) {
            otherError = e.what();
        }
    });

    int runs = 0;
    const int retriesBefore = conflictRetries();
    try {
        inTransaction(a, [&] {
            ++runs;
            a.exec(QStringLiteral("update public.t set v=v+10 where id=1"));
            if (runs == 1) {
                aHoldsRow1.set_value();
                aMayGoOn.wait();
            }
            a.exec(QStringLiteral("update public.t set v=v+10 where id=2"));
        });
    } catch (const DbError& e) {
        ADD_FAILURE() << "the deadlock reached the caller: " << e.what();
    }
    other.join();
    EXPECT_EQ(otherError, std::string());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(conflictRetries(), retriesBefore + 1);
    // Both transactions are in, each once.
    EXPECT_EQ(value(1), 110);
    EXPECT_EQ(value(2), 110);
}

TEST_F(RetryTest, ASerializationFailureRunsTheTransactionAgainOnFreshData) {
    Database& a = dm->ADO_DB;
    a.exec(
        QStringLiteral("set session characteristics as transaction isolation level "
                       "repeatable read"));
    auto b = otherConnection();
    int runs = 0;
    int seen = -1;
    inTransaction(a, [&] {
        ++runs;
        seen = a.scalar(QStringLiteral("select v from public.t where id=1")).toInt();
        if (runs == 1)  // another workstation changes the row this one has read
            b->exec(QStringLiteral("update public.t set v=v+100 where id=1"));
        a.exec(QStringLiteral("update public.t set v=:v where id=1"),
               {{QStringLiteral("v"), seen + 10}});
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, 100);
    EXPECT_EQ(value(1), 110);
}

TEST_F(RetryTest, AConflictFoundAtCommitRunsTheTransactionAgain) {
    // The first commit of an insert is refused as the server refuses a serializable one.
    exec(QStringLiteral("create sequence public.commits"));
    exec(QStringLiteral(
        "create function public.first_commit_fails() returns trigger language plpgsql as $$begin "
        "if nextval('public.commits') = 1 then raise exception using errcode='40001', "
        "message='could not serialize access'; end if; return null; end$$"));
    exec(QStringLiteral(
        "create constraint trigger at_commit after insert on public.t deferrable initially "
        "deferred for each row execute function public.first_commit_fails()"));
    int runs = 0;
    const int id = inTransaction(dm->ADO_DB, [&] {
        ++runs;
        return dm->ADO_DB
            .scalar(QStringLiteral("insert into public.t values (3, :r) returning id"),
                    {{QStringLiteral("r"), runs}})
            .toInt();
    });
    EXPECT_EQ(id, 3);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(value(3), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.t")).toInt(), 3);
}

TEST_F(RetryTest, InsideAnOpenTransactionTheConflictGoesToTheOuterOneWhichRunsAgainWhole) {
    Database& a = dm->ADO_DB;
    int outer = 0, inner = 0;
    inTransaction(a, [&] {
        ++outer;
        a.exec(QStringLiteral("update public.t set v=v+1 where id=1"));
        inTransaction(a, [&] {
            ++inner;
            a.exec(QStringLiteral("update public.t set v=v+1 where id=2"));
            if (inner == 1)
                a.exec(raising("40P01"));
        });
    });
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(value(1), 1);
    EXPECT_EQ(value(2), 1);

    // Under a plain outer transaction nothing runs again: the caller gets the conflict.
    inner = 0;
    try {
        Transaction tx(a);
        inTransaction(a, [&] {
            ++inner;
            a.exec(raising("40001"));
        });
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isConflict());
    }
    EXPECT_EQ(inner, 1);
}

TEST_F(RetryTest, OtherErrorsAndAConflictThatOutlastsTheAttemptsAreThrownAndWriteNothing) {
    Database& a = dm->ADO_DB;
    const struct {
        const char* state;
        int runs;
        bool conflict;
    } cases[] = {{"23505", 1, false}, {"40P01", kConflictAttempts, true}};
    for (const auto& c : cases) {
        int runs = 0;
        try {
            inTransaction(a, [&] {
                ++runs;
                a.exec(QStringLiteral("update public.t set v=v+1"));
                a.exec(raising(c.state));
            });
            ADD_FAILURE() << c.state << ": no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlState(), QLatin1String(c.state));
            EXPECT_EQ(e.isConflict(), c.conflict) << c.state;
        }
        EXPECT_EQ(runs, c.runs) << c.state;
        EXPECT_EQ(value(1) + value(2), 0) << c.state;
    }
    // The connection goes on as before.
    inTransaction(a, [&] { a.exec(QStringLiteral("update public.t set v=5 where id=1")); });
    EXPECT_EQ(value(1), 5);
}
