#pragma once

#include <QString>

// The advisory locks the workstations take to keep out of each other's way, held to the end of
// the transaction (the session locks below: until released or the connection ends). Locks of two
// numbers are kept apart by their class, the first number; the hours rows of production records use
// the single-number key space, which the server keeps apart from the two-number one.
namespace korvet {
class Database;
}

namespace korvet::locks {

enum class Class : int {
    Record = 3,            // a production record's duplicate key (worker, operation, product, ...)
    MaintenanceRow = 4,    // an hours row of time-paid records
    PaintingOperator = 5,  // a painting operator's working rows
    AuxiliaryRecord = 6,   // the auxiliary workers' working rows of a production record
    HoursMonth = 7,        // a month of the hours timesheet (shared by upkeeps, alone by rebuilds)
    Operations = 8,        // a product's operations (no two with the same kind and stage)
};

enum class Mode { Exclusive, Shared };

// "select pg_advisory_xact_lock(<class>, <key>)" (pg_advisory_xact_lock_shared when shared).
QString sql(Class c, qint32 key, Mode mode = Mode::Exclusive);
// The same with the key hashed by the server from a text: hashtext('<key>').
QString sql(Class c, const QString& textKey);
// "select pg_advisory_xact_lock(<key>)": the single-number key space.
QString sql(qlonglong key);

// Takes a lock whose statement one of the above built (or a builder around them made), waiting
// for it; held to the end of the current transaction. The one way every lock is sent.
void take(Database& db, const QString& lockSql);

// Session locks, for what a workstation keeps to itself while a window is open: "select
// pg_try_advisory_lock(<class>, <key>)", taken only when no other session holds it, and "select
// pg_advisory_unlock(<class>, <key>)". A session taking its own lock again always gets it (each
// take needs its release).
QString trySessionSql(Class c, qint32 key);
QString releaseSessionSql(Class c, qint32 key);
// Takes a session lock built by trySessionSql without waiting: false when another session holds
// it.
bool tryTake(Database& db, const QString& trySql);

}  // namespace korvet::locks
