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

bool WorkingRows::add(Database& db, int ownerId, const QString& insertSql) const {
    try {
        inTransaction(db, [&] {
            locks::take(db, lockSql(ownerId));
            db.exec(insertSql);
        });
    } catch (const DbError&) {
        return false;
    }
    return true;
}

void WorkingRows::remove(Database& db, int rowId) const {
    inTransaction(db, [&] {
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
