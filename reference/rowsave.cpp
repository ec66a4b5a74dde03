/*
 * Carries out a row save in a fixed order. Checks that need no database return first. The lock,
 * the duplicate count and the write run inside inTransaction, so a duplicate returns from the
 * lambda before anything is written.
 */
#include "reference/rowsave.h"

#include "data/locks.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::rowsave {

Outcome save(Database& db, const Row& row) {
    if (!row.filled)
        return {row.unfilled, 0};
    if (row.nameWidth > 0) {
        const QString refusal =
            sql::textRefusal(sql::checkText(row.name, row.nameWidth), row.nameWidth);
        if (!refusal.isEmpty())
            return {refusal, 0};
    }
    if (!row.valuesRefusal.isEmpty())
        return {row.valuesRefusal, 0};
    return inTransaction(db, [&]() -> Outcome {
        if (!row.lockSql.isEmpty())
            locks::take(db, row.lockSql);
        if (!row.duplicateSql.isEmpty() && db.scalar(row.duplicateSql).toLongLong() > 0)
            return {row.duplicate, 0};
        // When both are set, `write` is used and `writeSql` is ignored.
        if (row.write)
            return {QString(), row.write()};
        db.exec(row.writeSql);
        return {QString(), 0};
    });
}

}  // namespace korvet::rowsave
