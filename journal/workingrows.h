#pragma once

#include <QString>

#include "data/locks.h"
#include "data/retry.h"

namespace korvet {

class Database;

// Working rows: what a window collects, row by row, in a table of their own for one owner (the
// auxiliary workers of a saved production record, the painted groups of a painting operator)
// until they are paid, that is turned into production records and removed. Every change of an
// owner's rows holds the owner's lock to the end of its transaction, so that while another
// workstation pays them no row is paid twice and none is removed unpaid. A window works on an
// owner's rows only while it has claimed the owner (OwnerClaim): two workstations never collect
// rows for one owner at once, and neither removes the other's rows.
class WorkingRows {
public:
    // What a user is told when a row could not be written.
    static inline const QString kCannotSave = QStringLiteral("Невозможно сохранить данные в БД!");

    // The table (schema.table, key column id), the column naming a row's owner, and the class
    // of the owners' locks.
    WorkingRows(QString table, QString ownerColumn, locks::Class lockClass);

    // The statements (values already checked): one row removed, every row of an owner removed,
    // the owner of a row, and the owner's lock.
    QString deleteRowSql(int rowId) const;
    QString discardSql(int ownerId) const;
    QString rowOwnerSql(int rowId) const;
    QString lockSql(int ownerId) const;
    QString claimSql(int ownerId) const;
    QString releaseSql(int ownerId) const;

    // Writes a row of the owner with its insert statement. False when the database refused it
    // (nothing written).
    bool add(Database& db, int ownerId, const QString& insertSql) const;
    // Removes one row; nothing when another workstation has removed it already.
    void remove(Database& db, int rowId) const;
    // Removes every row of the owner.
    void discard(Database& db, int ownerId) const;
    // Runs `pay` (which reads the owner's rows, writes what they are paid with and removes them)
    // in one transaction holding the owner's lock, run again after a deadlock, and returns what
    // it returns: on any error nothing is written and every row stays.
    template <class Pay>
    auto pay(Database& db, int ownerId, Pay&& pay) const {
        return inTransaction(db, [&] {
            locks::take(db, lockSql(ownerId));
            return pay();
        });
    }

    // Claims the owner for this connection (the owner's session lock, without waiting): false
    // when another workstation has claimed it. Each claim needs its release.
    bool claim(Database& db, int ownerId) const;
    void release(Database& db, int ownerId) const;

private:
    QString table_;
    QString ownerColumn_;
    locks::Class lockClass_;
};

// The owner a window has claimed (none at first): switching to another owner releases the one
// before, and closing releases the last.
class OwnerClaim {
public:
    explicit OwnerClaim(const WorkingRows& rows) : rows_(rows) {}
    // The owner claimed; 0 when none.
    int owner() const { return owner_; }
    // Claims `ownerId` (nothing to do when it is the one held) and releases the owner before.
    // False when another workstation has it: the owner held before stays held.
    bool take(Database& db, int ownerId);
    // Releases the owner held, if any.
    void release(Database& db);

private:
    const WorkingRows& rows_;
    int owner_ = 0;
};

}  // namespace korvet
