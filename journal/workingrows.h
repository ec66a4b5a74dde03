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
// workstation pays them no row is paid twice and none is removed unpaid.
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

private:
    QString table_;
    QString ownerColumn_;
    locks::Class lockClass_;
};

}  // namespace korvet
