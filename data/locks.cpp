/*
 * Builds the text of PostgreSQL advisory-lock calls and sends them through the database's scalar
 * query. Transaction locks come in three forms: a class and a number, shared or exclusive; a class
 * and a text the server hashes; or one bare number. Session locks are tried without waiting and
 * released explicitly.
 */
#include "data/locks.h"

#include <QVariant>

#include "data/database.h"
#include "data/sqltext.h"

namespace korvet::locks {

namespace {
// Only the opening of the call; each builder appends its arguments and the closing parenthesis.
QString call(Mode mode) {
    return mode == Mode::Shared ? QStringLiteral("select pg_advisory_xact_lock_shared(")
                                : QStringLiteral("select pg_advisory_xact_lock(");
}
}  // namespace

QString sql(Class c, qint32 key, Mode mode) {
    return call(mode) + korvet::sql::num(int(c)) + QStringLiteral(", ") +
           korvet::sql::num(qlonglong(key)) + QStringLiteral(")");
}

// Always exclusive; texts whose hashtext values coincide share one lock.
QString sql(Class c, const QString& textKey) {
    return call(Mode::Exclusive) + korvet::sql::num(int(c)) + QStringLiteral(", hashtext(") +
           korvet::sql::quote(textKey) + QStringLiteral("))");
}

QString sql(qlonglong key) {
    return call(Mode::Exclusive) + korvet::sql::num(key) + QStringLiteral(")");
}

// The call blocks until the server grants the lock; its result is ignored.
void take(Database& db, const QString& lockSql) {
    db.scalar(lockSql);
}

QString trySessionSql(Class c, qint32 key) {
    return QStringLiteral("select pg_try_advisory_lock(") + korvet::sql::num(int(c)) +
           QStringLiteral(", ") + korvet::sql::num(qlonglong(key)) + QStringLiteral(")");
}

QString releaseSessionSql(Class c, qint32 key) {
    return QStringLiteral("select pg_advisory_unlock(") + korvet::sql::num(int(c)) +
           QStringLiteral(", ") + korvet::sql::num(qlonglong(key)) + QStringLiteral(")");
}

bool tryTake(Database& db, const QString& trySql) {
    // A boolean arrives as "1"/"0" (or "t"/"f", or a bool) depending on the driver's options.
    const QString taken = db.scalar(trySql).toString();
    // "1", "t" or "true" count as taken; "0", "f" or "false" as held elsewhere.
    return taken == QLatin1String("1") || taken.startsWith(QLatin1Char('t'), Qt::CaseInsensitive);
}

}  // namespace korvet::locks
