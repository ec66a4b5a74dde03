// The client on a primary server with a streaming standby, the workstation started with both
// ("primary,standby"): records are saved, the primary fails in the middle of the work, the
// standby is promoted, and the work goes on. The half-minute check stays quiet while no server
// takes the client, the next action after the promotion tells at most once that the connection
// was lost and the one after it works; every record the client was told was saved is there.
// Then the pair is put back (the old primary becomes the standby of the new one), and a client
// started with the same list still finds the server that takes writes.
//
// The pair is made by scripts/db-pair.sh with clusters and loopback addresses of the test's own,
// beside the usual server; it needs root and Debian's cluster tools (pg_ctlcluster).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "data/datamodule.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "tests/journal/entries.h"
#include "tests/support/appwindows.h"
#include "tests/support/hourscheck.h"
#include "tests/support/messagerecorder.h"

namespace korvet::test {
namespace {

const QString kDatabase = QStringLiteral("korvet_failover");
const QDate kMonth(2024, 7, 1);

// True when nobody listens on addr:5432 and it may be listened on.
bool portFree(const QString& addr) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(5432);
    const bool parsed = ::inet_pton(AF_INET, addr.toLatin1().constData(), &a.sin_addr) == 1;
    const bool free = parsed && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return free;
}

class FailoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the pair's clusters run as the system user postgres";
        if (!QFileInfo(QStringLiteral("/usr/bin/pg_ctlcluster")).isExecutable())
            GTEST_SKIP() << "no pg_ctlcluster (Debian's postgresql-common) on this machine";
        ASSERT_TRUE(home_.isValid());
        const qint64 pid = QCoreApplication::applicationPid();
        primary_ = QStringLiteral("kfo%1a").arg(pid);
        standby_ = QStringLiteral("kfo%1b").arg(pid);
        // Two loopback addresses of the test's own, both with port 5432 free.
        for (int k = 0; k < 250 && primaryAddr_.isEmpty(); ++k) {
            const int net = 1 + int((pid + k) % 250);
            const QString a = QStringLiteral("127.42.%1.1").arg(net);
            const QString b = QStringLiteral("127.42.%1.2").arg(net);
            if (portFree(a) && portFree(b)) {
                primaryAddr_ = a;
                standbyAddr_ = b;
            }
        }
        ASSERT_FALSE(primaryAddr_.isEmpty()) << "no free loopback addresses";
        made_ = true;
        ASSERT_TRUE(pair(primary_, primaryAddr_, standby_, standbyAddr_,
                         {QStringLiteral("--new-primary"), QStringLiteral("create")}));
        ASSERT_TRUE(script(QStringLiteral("scripts/db-create.sh"), {kDatabase},
                           {{QStringLiteral("PGHOST"), primaryAddr_}}));

        // The workstation: `korvet korvet_failover primary,standby`.
        dm_ = std::make_unique<TDataModule6>(QStringLiteral("ADO_DB_failover"));
        dm_->ADO_DB.setConnectionString(
            connectionString(kDatabase, primaryAddr_ + QLatin1Char(',') + standbyAddr_));
        dm_->ADO_DB.open();
        for (const char* s : kTwoWorkersOneOperation)
            dm_->ADO_DB.exec(QString::fromUtf8(s));
    }

    void TearDown() override {
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "unexpected message box: " << m.text.toStdString();
        app_.reset();
        dm_.reset();
        if (made_) {
            EXPECT_TRUE(
                pair(primary_, primaryAddr_, standby_, standbyAddr_, {QStringLiteral("drop")}));
        }
    }

    // Runs a script of the source tree as root, its output shown when it fails.
    bool script(const QString& path, const QStringList& args,
                const QList<std::pair<QString, QString>>& env = {}) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // The administrator's password of the pair's server goes to a file of the test's own.
        e.insert(QStringLiteral("PGPASSFILE"), home_.filePath(QStringLiteral("pgpass")));
        for (const auto& [name, value] : env)
            e.insert(name, value);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                QStringList{QDir(qEnvironmentVariable("KORVET_SOURCE_DIR")).filePath(path)} + args);
        const bool finished = p.waitForStarted(10000) && p.waitForFinished(300000);
        const QString output = QString::fromLocal8Bit(p.readAll());
        if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        ADD_FAILURE() << path.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString()
                      << ":\n"
                      << output.toStdString();
        return false;
    }
    bool pair(const QString& primary, const QString& primaryAddr, const QString& standby,
              const QString& standbyAddr, const QStringList& command) {
        return script(
            QStringLiteral("scripts/db-pair.sh"),
            QStringList{QStringLiteral("--primary"), primary, QStringLiteral("--primary-addr"),
                        primaryAddr, QStringLiteral("--standby"), standby,
                        QStringLiteral("--standby-addr"), standbyAddr} +
                command);
    }
    // The primary fails at once, as a crash would: nothing is flushed on the way down.
    bool crash(const QString& cluster) {
        QProcess p;
        p.start(QStringLiteral("pg_ctlcluster"),
                {QStringLiteral("15"), cluster, QStringLiteral("stop"), QStringLiteral("-m"),
                 QStringLiteral("immediate")});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }

    // The save as the entry dialog's button runs it, under the error guard: the record of
    // worker 11 on day `day` of the month, its id kept when the client was told it is saved.
    bool save(int day) {
        int id = 0;
        records::SaveResult result = records::SaveResult::Incomplete;
        const bool done = msg::guarded([&] {
            result = records::save(
                dm_->ADO_DB, entry(11, 301, 101).on(kMonth.addDays(day - 1), 1).hours(day), &id);
        });
        if (!done)
            return false;
        EXPECT_EQ(result, records::SaveResult::Saved) << "day " << day;
        if (result == records::SaveResult::Saved)
            saved_.push_back(id);
        return result == records::SaveResult::Saved;
    }
    // The records the workstations were told are saved, found on the server a connection is on.
    int savedThere(Database& db) {
        QStringList ids;
        for (int id : saved_)
            ids << QString::number(id);
        return db
            .scalar(QStringLiteral("select count(*) from accounts_dep.smena where id in (") +
                    ids.join(QLatin1Char(',')) + QStringLiteral(")"))
            .toInt();
    }
    // The server session of the standby that receives the primary's changes.
    qint64 walReceiver() {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The client asked libpq for a server that takes writes in this process's environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QString::fromLatin1(kTargetSessionAttrsVariable));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("runuser"),
                {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                 QStringLiteral("psql"), QStringLiteral("--cluster"),
                 QStringLiteral("15/") + standby_, QStringLiteral("-X"), QStringLiteral("-tAc"),
                 QStringLiteral("select pid from pg_stat_wal_receiver")});
        const bool done = p.waitForFinished(60000);
        const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (!done || p.exitCode() != 0 || output.toLongLong() <= 0)
            ADD_FAILURE() << "no receiver on the standby: " << output.toStdString();
        return output.toLongLong();
    }
    std::string serverOf(Database& db) {
        return db.scalar(QStringLiteral("select host(inet_server_addr())"))
            .toString()
            .toStdString();
    }

    QTemporaryDir home_;
    bool made_ = false;
    QString primary_, standby_, primaryAddr_, standbyAddr_;
    std::unique_ptr<TDataModule6> dm_;
    std::unique_ptr<AppWindows> app_;
    std::vector<int> saved_;
    MessageRecorder messages;
};

TEST_F(FailoverTest, ThePrimaryFailsTheStandbyTakesOverAndNoSavedRecordIsLost) {
    app_ = std::make_unique<AppWindows>(*dm_);
    EXPECT_EQ(serverOf(dm_->ADO_DB), primaryAddr_.toStdString());
    for (int day = 1; day <= 6; ++day)
        ASSERT_TRUE(save(day));
    EXPECT_TRUE(messages.take().empty());

    // Another workstation saves while the standby has stopped receiving: its save waits until
    // the standby has it (a commit the standby lacks is not told as saved), and the primary
    // fails in the middle of it.
    const qint64 receiver = walReceiver();
    ASSERT_GT(receiver, 0);
    ASSERT_EQ(::kill(pid_t(receiver), SIGSTOP), 0);
    std::atomic<bool> otherDone = false;
    std::optional<int> otherSaved;  // the id, when the other workstation was told it is saved
    std::thread other([&] {
        Database db(QString{});
        db.setConnectionString(dm_->ADO_DB.connectionString());
        try {
            db.open();
            int id = 0;
            if (records::save(db, entry(12, 301, 101).on(kMonth.addDays(19), 1).hours(3), &id) ==
                records::SaveResult::Saved)
                otherSaved = id;
        } catch (const DbError&) {
        }
        otherDone = true;
    });
    {
        // Until the save waits for the standby (or, if the primary did not wait, is done).
        Database watch(QString{});
        watch.setConnectionString(connectionString(kDatabase, primaryAddr_));
        watch.open();
        const QString waiting = QStringLiteral(
            "select count(*) from pg_stat_activity where wait_event = 'SyncRep' and datname = "
            "current_database()");
        for (int i = 0; i < 600 && !otherDone && watch.scalar(waiting).toInt() == 0; ++i)
            QThread::msleep(100);
    }
    // The primary fails in the middle of the day's work, and what it sent last never reaches
    // the standby: the receiver ends without reading it (the standby restarts it).
    const bool crashed = crash(primary_);
    ::kill(pid_t(receiver), SIGKILL);
    other.join();
    ASSERT_TRUE(crashed);
    if (otherSaved)
        saved_.push_back(*otherSaved);
    // Half-minute checks while only the standby answers, read-only: nobody is told.
    for (int tick = 0; tick < 2; ++tick)
        app_->forms.Form1->Timer1Timer();
    EXPECT_TRUE(messages.take().empty());

    ASSERT_TRUE(pair(primary_, primaryAddr_, standby_, standbyAddr_, {QStringLiteral("promote")}));

    // The next action: at most one message, and then the work goes on on the new primary.
    if (!save(7)) {
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        ASSERT_TRUE(save(7));
    }
    EXPECT_TRUE(messages.take().empty());
    for (int day = 8; day <= 10; ++day)
        ASSERT_TRUE(save(day));
    app_->forms.Form1->Timer1Timer();
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(serverOf(dm_->ADO_DB), standbyAddr_.toStdString());
    EXPECT_EQ(savedThere(dm_->ADO_DB), int(saved_.size()));
    EXPECT_EQ(hoursRowsDiffer(dm_->ADO_DB, kMonth), QString());

    // The pair put back: the failed primary becomes the standby of the new one. The list still
    // names it first; a workstation started now lands on the server that takes writes.
    ASSERT_TRUE(pair(standby_, standbyAddr_, primary_, primaryAddr_, {QStringLiteral("create")}));
    TDataModule6 next(QStringLiteral("ADO_DB_failover_next"));
    next.ADO_DB.setConnectionString(dm_->ADO_DB.connectionString());
    next.ADO_DB.open();
    EXPECT_EQ(serverOf(next.ADO_DB), standbyAddr_.toStdString());
    EXPECT_EQ(savedThere(next.ADO_DB), int(saved_.size()));
    ASSERT_TRUE(save(11));
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(savedThere(dm_->ADO_DB), int(saved_.size()));
}

}  // namespace
}  // namespace korvet::test
