#pragma once

#include <QString>

#include "tests/support/testdb.h"

namespace korvet::test {

// What the tests of the journal's saving windows share: counting rows, and a table that refuses
// writes to show that a save holds together.
class JournalDbTest : public DbTest {
protected:
    int count(const QString& table, const QString& where = QStringLiteral("true")) {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    }
    // Refuses every write into a table from now on (where `when` holds).
    void refuseWrites(const QString& table, const QString& when = QStringLiteral("true")) {
        exec(QStringLiteral("create or replace function public.refuse() returns trigger language "
                            "plpgsql as $$begin if %1 then raise exception 'refused'; end if; "
                            "if tg_op = 'DELETE' then return old; end if; return new; end$$")
                 .arg(when));
        exec(QStringLiteral("create trigger refuse before insert or update or delete on %1 for "
                            "each row execute function public.refuse()")
                 .arg(table));
    }
};

}  // namespace korvet::test
