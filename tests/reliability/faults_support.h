#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "data/database.h"

namespace korvet::test {

// The contents of tables, one line per table: its number of rows and a digest of all its rows,
// read on a connection of its own. Equal texts before and after an interrupted action mean that
// nothing of the action stayed.
class TableContents {
public:
    TableContents(const QString& connectionString, const QStringList& tables);
    QString read();

private:
    QString connectionString_;
    QStringList tables_;
};

// Holds locks from a connection of its own, as another workstation in the middle of its own
// work would: the statements run in one transaction that stays open until release().
class LockHolder {
public:
    LockHolder(const QString& connectionString, const QStringList& statements);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void release();
    // The server session holding the locks.
    qlonglong pid() const { return pid_; }

private:
    std::unique_ptr<Database> db_;
    qlonglong pid_ = 0;
    std::optional<Transaction> tx_;
};

// Ends a server session as soon as it waits for a lock, from a thread and connection of its
// own: `victimSql` returns the pid of the session to end once it is in that state (no row
// before). When that never happens within a bound in time, it ends the session `holderPid`
// instead, so that a session waiting for the holder's locks goes on and the test ends. With
// `thenHolder` it ends the holder's session too right after the victim's, so that the locks are
// gone by the time the victim's program reads again on a new connection.
class SessionKiller {
public:
    SessionKiller(const QString& connectionString, const QString& victimSql, qlonglong holderPid,
                  bool thenHolder = false);
    ~SessionKiller();
    SessionKiller(const SessionKiller&) = delete;
    SessionKiller& operator=(const SessionKiller&) = delete;

    // Waits for the thread; true when it ended the session (and the session is gone).
    bool killed();
    // What went wrong in the thread, if anything.
    QString error();

private:
    void run(const QString& connectionString, const QString& victimSql, qlonglong holderPid,
             bool thenHolder);
    std::thread thread_;
    std::atomic<bool> killed_ = false;
    QString error_;
};

// The session `pid` while it waits for a lock after its transaction has written something (it
// has a transaction id only after its first write).
QString waitingAfterWritesSql(qlonglong pid);
// Any session of the current database that waits for a lock on `table` after having written.
QString waitingOnTableSql(const QString& table);

// The server session of a connection.
qlonglong backendPid(Database& db);

// The faults survived and the interrupted actions that left something behind, for the summary
// line of the test program. A test's faults (`pending`) count as survived when the test passes.
struct FaultTally {
    std::atomic<int> pending = 0;
    std::atomic<int> survived = 0;
    std::atomic<int> halfWritten = 0;
};
FaultTally& tally();

}  // namespace korvet::test
