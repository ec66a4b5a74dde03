#pragma once

#include <QString>
#include <functional>

namespace korvet {

class Database;

// How every reference dialog saves its row (a worker, a product, an operation kind, a
// nomenclature group, an operation): the name is checked, then whether another row has it
// already, then the row is written. A step that refuses ends the save with the message the user
// is to see, and nothing is written.
namespace rowsave {

// A row to save and the checks it must pass, in the order they are made. Every member has a
// default, so that a save names (with designated initializers) only the steps it takes.
struct Row {
    // 1. The fields that must be filled: false refuses with `unfilled`.
    bool filled = true;
    QString unfilled{};
    // 2. The name as it is to be stored (trimmed), checked against its column: more than
    //    `nameWidth` characters, or control characters, are refused. 0: not checked (a name
    //    chosen from a list).
    QString name{};
    int nameWidth = 0;
    // 3. The refusal of the row's other values; empty when they may be stored.
    QString valuesRefusal{};
    // 4. In one transaction, run again from its start when the server undoes it for another
    //    session: the lock `lockSql` is taken (none when empty) and held to the end, the count
    //    statement `duplicateSql` (one row, column cnt; none when empty) refuses with
    //    `duplicate` when it counts a row, and the row is written: by the statement `writeSql`,
    //    or by `write` where that takes more (it returns the row's id). With a lock that every
    //    save of such a row takes, two workstations cannot both pass the check: the second one
    //    counts after the first one's write is committed.
    QString lockSql{};
    QString duplicateSql{};
    QString duplicate{};
    QString writeSql{};
    std::function<int()> write{};
};

// What a save came to.
struct Outcome {
    QString refusal;  // the message of the step that refused; empty when the row was written
    int id = 0;       // the row written, as `write` returned it (0 for `writeSql`)
    bool saved() const { return refusal.isEmpty(); }
};

// Runs the steps of `row` on `db`. Database errors are thrown (nothing is written then).
Outcome save(Database& db, const Row& row);

}  // namespace rowsave
}  // namespace korvet
