// The role the client connects as. Every workstation carries its password, so whoever sits at
// one can open a session as that role with any tool: the role is an ordinary login role that owns
// nothing, is a member of no other role, and may do in the database what the client does there
// and nothing more. The administrator role owns the database.
#include <gtest/gtest.h>

#include "data/database.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

namespace {

// Fixture for checking what the client's role may do; refusal sends statements through the
// client's own session, dm->ADO_DB, so the server judges them with that role's rights.
class PrivilegesTest : public DbTest {
protected:
    // What the server answers when the client's session runs `sql`: empty when it is done.
    QString refusal(const QString& sql) {
        // If the statement succeeds, its effects stay and the result is empty; only a DbError is
        // turned into a message, so any other exception still ends the test.
        try {
            dm->ADO_DB.exec(sql);
            return {};
        } catch (const DbError& e) {
            return e.message();
        }
    }
    // A null result, such as string_agg over no rows, becomes an empty QString, so the tests can
    // expect QString() both when a query finds nothing and when it gives an empty text.
    QString text(const QString& sql) { return scalar(sql).toString(); }
};

// A subquery, not a value: it is spliced in through %1 wherever a catalog column is compared with
// a role oid, and gives the oid of the session's current user.
const char* const kClientRole = "(select oid from pg_roles where rolname = current_user)";

}  // namespace

TEST_F(PrivilegesTest, TheClientsRoleHasNoRightOverTheServerAndBelongsToNoOtherRole) {
    // The client connects as sys; the attempts below try to alter that same role by name.
    EXPECT_EQ(text(QStringLiteral("select current_user")), QStringLiteral("sys"));
    // concat_ws skips nulls, so each attribute the role holds adds one word; a role with rolsuper
    // and rolcreatedb would give "superuser createdb", and a role with none gives an empty text.
    EXPECT_EQ(text(QStringLiteral("select concat_ws(' ', case when rolsuper then 'superuser' end, "
                                  "case when rolcreaterole then 'createrole' end, "
                                  "case when rolcreatedb then 'createdb' end, "
                                  "case when rolreplication then 'replication' end, "
                                  "case when rolbypassrls then 'bypassrls' end) "
                                  "from pg_roles where rolname = current_user")),
              QString());
    // Not even the predefined roles that read or write the server's files, run its programs or
    // end other sessions.
    EXPECT_EQ(text(QStringLiteral("select string_agg(r.rolname, ' ') from pg_auth_members m "
                                  "join pg_roles r on r.oid = m.roleid where m.member = %1")
                       .arg(QLatin1String(kClientRole))),
              QString());
}

// Covers relations, schemas, functions, types and databases; a failure lists each owned object by
// name, e.g. "relation accounts_dep.smena".
TEST_F(PrivilegesTest, TheClientsRoleOwnsNothing) {
    const QString role = QLatin1String(kClientRole);
    // The union of five catalog lookups is aggregated once, so the test passes only when every
    // lookup finds no row.
    EXPECT_EQ(
        text(QStringLiteral(
                 "select string_agg(what, ', ' order by what) from ("
                 "select 'relation ' || oid::regclass::text as what from pg_class "
                 "where relowner = %1 "
                 "union all select 'schema ' || nspname from pg_namespace where nspowner = %1 "
                 "union all select 'function ' || oid::regprocedure::text from pg_proc "
                 "where proowner = %1 "
                 "union all select 'type ' || oid::regtype::text from pg_type where typowner = %1 "
                 "union all select 'database ' || datname from pg_database where datdba = %1"
                 ") owned")
                 .arg(role)),
        QString());
}

// Whatever the session of the client's role tries beyond the client's work is refused by the
// server, and the session goes on.
TEST_F(PrivilegesTest, TheClientsSessionCannotReachBeyondTheClientsWork) {
    // One forbidden action: what names it in failure messages, and sql is the statement the server
    // must refuse.
    struct Attempt {
        const char* what;
        const char* sql;
    };
    const Attempt attempts[] = {
        {"run a program on the server", "copy (select 1) to program 'true'"},
        {"write a file of the server", "copy (select 1) to '/tmp/korvet_privileges_test'"},
        {"read a file of the server", "select pg_read_file('/etc/hostname')"},
        {"read a file of the server as a large object", "select lo_import('/etc/hostname')"},
        {"read the roles' passwords", "select count(*) from pg_authid"},
        {"create a role", "create role korvet_privileges_test"},
        {"give itself superuser", "alter role sys superuser"},
        {"give itself the right to create databases", "alter role sys createdb"},
        {"become the administrator", "set role korvet_admin"},
        {"become another user", "set session authorization postgres"},
        {"change the server's settings", "alter system set work_mem = '1GB'"},
        {"create a database", "create database korvet_privileges_test"},
        {"change the database's settings",
         "do $$ begin execute format('alter database %I set work_mem = ''1GB''', "
         "current_database()); end $$"},
        {"create a schema", "create schema korvet_privileges_test"},
        {"create a table in public", "create table public.korvet_privileges_test(i integer)"},
        {"create a table among the client's",
         "create table accounts_dep.korvet_privileges_test(i integer)"},
        {"create a function",
         "create function public.korvet_privileges_test() returns integer language sql "
         "as 'select 1'"},
        {"change a table's definition",
         "alter table accounts_dep.smena add column korvet_privileges_test integer"},
        {"hang a trigger on a table",
         "create trigger korvet_privileges_test after insert on accounts_dep.smena for each row "
         "execute function accounts_dep.person_to_contractor()"},
        {"drop a table", "drop table accounts_dep.ver"},
        {"empty a table at once", "truncate accounts_dep.smena"},
        {"change a function",
         "create or replace function accounts_dep.sync_id_sequences() "
         "returns void language sql as ''"},
        {"write a reference table of the enterprise",
         "insert into hrms_staffpos.staffpos (id, s_caption) values (1, 'x')"},
        {"delete the contractor rows the records name", "delete from cmn_contractor.person"},
        {"delete the build stamp", "delete from accounts_dep.ver"},
        {"change the history", "update accounts_dep.history set role = 'x'"},
        {"delete the history", "delete from accounts_dep.history"},
        {"empty the history", "truncate accounts_dep.history"},
        {"write the history itself",
         "insert into accounts_dep.history (tbl, op, role) values ('smena', 'delete', 'x')"},
        {"move the history's numbering", "select setval('accounts_dep.history_id_seq', 1)"},
        {"switch the history's trigger off",
         "alter table accounts_dep.smena disable trigger history_update"},
        {"replace the history's trigger function",
         "create or replace function accounts_dep.history_write() returns trigger "
         "language plpgsql as 'begin return null; end'"},
    };
    // Each attempt must fail, and it must fail for want of rights. An error of another kind, such
    // as a mistyped table name, fails the second check, so it cannot pass as a refusal.
    for (const Attempt& a : attempts) {
        const QString answer = refusal(QString::fromLatin1(a.sql));
        EXPECT_FALSE(answer.isEmpty()) << "the client's session may " << a.what;
        // These four phrases cover the server's refusals for a missing privilege, for acting on
        // something the role does not own, for actions that need superuser, and for taking a role
        // the session is not a member of.
        EXPECT_TRUE(answer.contains(QLatin1String("permission denied")) ||
                    answer.contains(QLatin1String("must be owner")) ||
                    answer.contains(QLatin1String("must be superuser")) ||
                    answer.contains(QLatin1String("must be a member")))
            << a.what << ": " << answer.toStdString();
        // A plain query must still answer after each refusal, so that a refused statement is shown
        // not to leave the test unable to go on.
        EXPECT_EQ(scalar(QStringLiteral("select 1")).toInt(), 1) << a.what;
    }
    // Checked in the catalog as well: even with the expected error, no role of that name may exist
    // afterwards.
    EXPECT_EQ(text(QStringLiteral("select count(*) from pg_roles "
                                  "where rolname = 'korvet_privileges_test'")),
              QStringLiteral("0"));
}

// The history of the records is written by the database's triggers only: the client's session
// reads it, and its entries stay as they were whatever the session tries.
TEST_F(PrivilegesTest, TheClientsRoleReadsTheHistoryButCannotChangeOrRemoveIt) {
    // The insert and the update go through the client's session, so the history triggers record
    // them under db_user sys.
    dm->ADO_DB.exec(QStringLiteral("insert into accounts_dep.person (id, fio) values (501, 'A')"));
    dm->ADO_DB.exec(QStringLiteral("update accounts_dep.person set fio = 'B' where id = 501"));
    // concat_ws drops the null old_row of the insert, so the two entries read "insert sys A" and
    // "update sys A B" in id order.
    const QString entries = QStringLiteral(
        "select string_agg(concat_ws(' ', op, db_user, old_row ->> 'fio', new_row ->> 'fio'), "
        "', ' order by id) from accounts_dep.history where tbl = 'person' and row_id = 501");
    const QString before = dm->ADO_DB.scalar(entries).toString();
    EXPECT_EQ(before, QStringLiteral("insert sys A, update sys A B"));
    // When the first phrase is missing, refusal is called again for the second, so the statement
    // is sent to the server a second time.
    for (const char* sql : {"update accounts_dep.history set new_row = null",
                            "delete from accounts_dep.history", "truncate accounts_dep.history",
                            "alter table accounts_dep.person disable trigger history_update"})
        EXPECT_TRUE(
            refusal(QString::fromLatin1(sql)).contains(QLatin1String("permission denied")) ||
            refusal(QString::fromLatin1(sql)).contains(QLatin1String("must be owner")))
            << sql;
    // The text of the entries must be the same as before the attempts.
    EXPECT_EQ(dm->ADO_DB.scalar(entries).toString(), before);
    // The total of two means that no attempt added an entry to the history.
    EXPECT_EQ(text(QStringLiteral("select count(*) from accounts_dep.history")),
              QStringLiteral("2"));
}
