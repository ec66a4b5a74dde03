/*
 * Builds the statements of one working-rows table from its table name, owner column and lock
 * class, and runs them. add, remove and discard each run in a transaction that first takes the
 * owner's lock, so they wait for any concurrent pay of that owner. Claims use the owner's session
 * lock instead, without waiting. OwnerClaim holds at most one claimed owner per window.
 */
#include "journal/workingrows.h"

#include <QVariant>
#include <utility>

#include "data/database.h"
#include "data/sqltext.h"

namespace korvet {

WorkingRows::WorkingRows(QString table, QString ownerColumn, locks::Class lockClass)
    : table_(std::move(table)), ownerColumn_(std::move(ownerColumn)), lockClass_(lockClass) {}

QString WorkingRows::deleteRowSql(int rowId) const {
    return QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE id=") + sql::num(rowId);
}

QString WorkingRows::discardSql(int ownerId) const {
    return QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE ") + ownerColumn_ +
           QStringLiteral("=") + sql::num(ownerId);
}

QString WorkingRows::rowOwnerSql(int rowId) const {
    return QStringLiteral("select ") + ownerColumn_ + QStringLiteral(" from ") + table_ +
           QStringLiteral(" where id=") + sql::num(rowId);
}

QString WorkingRows::lockSql(int ownerId) const {
    return locks::sql(lockClass_, ownerId);
}

QString WorkingRows::claimSql(int ownerId) const {
    return locks::trySessionSql(lockClass_, ownerId);
}

QString WorkingRows::releaseSql(int ownerId) const {
    return locks::releaseSessionSql(lockClass_, ownerId);
}

bool WorkingRows::claim(Database& db, int ownerId) const {
    return locks::tryTake(db, claimSql(ownerId));
}

void WorkingRows::release(Database& db, int ownerId) const {
    db.scalar(releaseSql(ownerId));
}

bool OwnerClaim::take(Database& db, int ownerId) {
    // When the owner is already held, no second session lock is taken, so one release is enough to
    // free it.
    if (ownerId == owner_)
        return true;
    if (!rows_.claim(db, ownerId))
        return false;
    // The new owner is claimed before the old one is released. A refused claim therefore leaves
    // the old owner held and owner_ unchanged.
    const int before = owner_;
    owner_ = ownerId;
    if (before != 0)
        rows_.release(db, before);
    return true;
}

void OwnerClaim::release(Database& db) {
    if (owner_ == 0)
        return;
    const int owner = owner_;
    owner_ = 0;  // a lost connection has let it go already
    rows_.release(db, owner);
}

bool WorkingRows::add(Database& db, int ownerId, const QString& insertSql) const {
    try {
        inTransaction(db, [&] {
            // The owner's lock is taken before the insert, so that a row is never added while
            // another workstation is paying that owner's rows.
            locks::take(db, lockSql(ownerId));
            db.exec(insertSql);
        });
    } catch (const DbError&) {
        // The refused insert is reported as false here, not thrown, so callers can show their own
        // message.
        return false;
    }
    return true;
}

void WorkingRows::remove(Database& db, int rowId) const {
    inTransaction(db, [&] {
        // The owner is read first because the lock is per owner. An empty result means the row no
        // longer exists.
        const QVariant ownerId = db.scalar(rowOwnerSql(rowId));
        if (!ownerId.isValid())
            return;  // gone already
        locks::take(db, lockSql(ownerId.toInt()));
        db.exec(deleteRowSql(rowId));
    });
}

void WorkingRows::discard(Database& db, int ownerId) const {
    inTransaction(db, [&] {
        locks::take(db, lockSql(ownerId));
        db.exec(discardSql(ownerId));
    });
}

}  // namespace korvet
