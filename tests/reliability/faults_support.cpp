/*
 * Helpers for the reliability tests, each working on a database connection of its own so that it
 * runs apart from the code under test. TableContents turns whole tables into comparable text.
 * LockHolder keeps locks inside a transaction it leaves open. SessionKiller starts a thread in its
 * constructor that polls one of the victim queries built by waitingAfterWritesSql or
 * waitingOnTableSql, then terminates sessions; killed() and error() join that thread before
 * reading what it stored. tally() hands out one FaultTally for the whole program.
 */
#include "tests/reliability/faults_support.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "data/sqltext.h"

namespace korvet::test {

namespace {
// Every helper opens its connection through here.
std::unique_ptr<Database> connect(const QString& connectionString) {
    auto db = std::make_unique<Database>(QString());
    db->setConnectionString(connectionString);
    db->open();
    return db;
}
}  // namespace

TableContents::TableContents(const QString& connectionString, const QStringList& tables)
    : connectionString_(connectionString), tables_(tables) {}

// Builds one line per table, in the order given: count(*) and an md5 of every row's text joined
// with '|' in sorted order, so the physical order of rows does not change the digest. string_agg
// over no rows is null, so coalesce makes an empty table read as "x: 0 rows -".
QString TableContents::read() {
    auto db = connect(connectionString_);
    QStringList lines;
    for (const QString& table : tables_) {
        QSqlQuery q = db->query(
            QStringLiteral("select count(*), coalesce(md5(string_agg(t::text, '|' order by "
                           "t::text)), '-') from %1 t")
                .arg(table));
        // An aggregate without group by always returns exactly one row, so the result of next() is
        // not checked.
        q.next();
        lines << QStringLiteral("%1: %2 rows %3")
                     .arg(table, q.value(0).toString(), q.value(1).toString());
    }
    return lines.join(QLatin1Char('\n'));
}

LockHolder::LockHolder(const QString& connectionString, const QStringList& statements)
    : db_(connect(connectionString)) {
    // The pid is taken on the very connection that then holds the locks, so pid() names the
    // session a SessionKiller may end.
    pid_ = backendPid(*db_);
    // The statements run inside tx_, so every lock they take lasts until release() or the
    // destructor ends the transaction.
    tx_.emplace(*db_);
    for (const QString& s : statements)
        db_->query(s);
}

LockHolder::~LockHolder() {
    release();
}

// Resetting an empty optional does nothing, so release() followed by the destructor is harmless.
void LockHolder::release() {
    tx_.reset();  // rolled back: the locks go with the transaction
}

// The thread starts right here, and the lambda holds copies of the arguments, so the caller's
// strings may go away at once.
SessionKiller::SessionKiller(const QString& connectionString, const QString& victimSql,
                             qlonglong holderPid, bool thenHolder)
    : thread_([this, connectionString, victimSql, holderPid, thenHolder] {
          run(connectionString, victimSql, holderPid, thenHolder);
      }) {}

// Joining keeps the thread from outliving the fields it writes.
SessionKiller::~SessionKiller() {
    if (thread_.joinable())
        thread_.join();
}

// After the first join the thread is no longer joinable, so later calls just read the stored
// result.
bool SessionKiller::killed() {
    if (thread_.joinable())
        thread_.join();
    return killed_;
}

QString SessionKiller::error() {
    if (thread_.joinable())
        thread_.join();
    return error_;
}

// Polls victimSql every 5 ms for up to 20 s. A non-null pid gets that session terminated with a
// wait of up to 5 s and, with thenHolder, the holder's session too. On timeout it records an error
// and ends the holder without waiting. Any std::exception, such as a failed connection, becomes
// the error text.
void SessionKiller::run(const QString& connectionString, const QString& victimSql,
                        qlonglong holderPid, bool thenHolder) {
    try {
        auto db = connect(connectionString);
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const QVariant pid = db->scalar(victimSql);
            // No row gives an invalid QVariant and a null pid gives a null one; either way the
            // victim is not waiting yet.
            if (pid.isValid() && !pid.isNull()) {
                // Waits up to 5 s until the session has ended.
                killed_ = db->scalar(QStringLiteral("select pg_terminate_backend(%1, 5000)")
                                         .arg(pid.toLongLong()))
                              .toBool();
                if (thenHolder)
                    db->scalar(
                        QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(holderPid));
                return;
            }
            QThread::msleep(5);
        }
        error_ = QStringLiteral("the session never waited for the lock after writing");
        db->scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(holderPid));
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    }
}

// In PostgreSQL a transaction is given an xid only at its first write, so a session that waits for
// a lock before writing anything is not matched.
QString waitingAfterWritesSql(qlonglong pid) {
    return QStringLiteral(
               "select pid from pg_stat_activity where pid=%1 and wait_event_type='Lock' and "
               "backend_xid is not null")
        .arg(pid);
}

// Matches a lock request on the table that is not yet granted. The name is quoted as a literal and
// cast to regclass, so an unknown table makes the query fail. limit 1 returns a single pid when
// several sessions wait.
QString waitingOnTableSql(const QString& table) {
    return QStringLiteral(
               "select a.pid from pg_locks l join pg_stat_activity a on a.pid=l.pid where not "
               "l.granted and l.relation=%1::regclass and a.wait_event_type='Lock' and "
               "a.backend_xid is not null limit 1")
        .arg(sql::quote(table));
}

qlonglong backendPid(Database& db) {
    return db.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
}

// A function-local static, so every test shares one tally, created on the first call.
FaultTally& tally() {
    static FaultTally t;
    return t;
}

}  // namespace korvet::test
