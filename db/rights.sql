-- What the client's role may do in a database of the client.
--
-- Every workstation connects as sys, with the password of its connection
-- string, which every copy of the client carries. So sys is an ordinary login
-- role (no superuser, createdb or createrole right, member of no other role)
-- that owns nothing: the database, its schemas, tables, views and functions
-- belong to the administrator role that loaded db/schema.sql (korvet_admin,
-- see scripts/db-start.sh). sys gets here exactly what the client reads and
-- writes, and nothing to change a definition with: it can create no table,
-- trigger or function, and alter or empty none.
--
-- Run by db/schema.sql for a new database; scripts/db-start.sh runs it again
-- for a database it hands from sys over to the administrator. A table added
-- to the definition gets its line here, or the client cannot use it.
-- Granting is idempotent: running this file twice changes nothing.

-- Nobody but sys (and the owner) connects; sys may keep temporary tables of
-- its own session.
do $$
begin
    execute format('revoke all on database %I from public', current_database());
    execute format('grant connect, temporary on database %I to sys', current_database());
end
$$;

-- No role creates objects in public (a server upgraded from an older version
-- may still allow it).
revoke create on schema public from public;

grant usage on schema accounts_dep, cmn_contractor, cmn_classifier, cmn_gds_and_srv,
                      hrms_staffpos, cmn_department, adm_role
    to sys;

-- Read only: the enterprise reference tables of the worker dialog and the
-- payroll views.
grant select on hrms_staffpos.staffpos, cmn_department.department, adm_role.roles,
                accounts_dep.v_nom_f, accounts_dep.v_nom_s
    to sys;

-- The workers' contractor rows are written by the trigger on
-- accounts_dep.person (in the client's session) and never deleted.
grant select, insert, update on cmn_contractor.person to sys;

-- The build stamp and the decimal separator: the version guard raises the
-- stamp (and writes the row when there is none).
grant select, insert, update on accounts_dep.ver to sys;

-- The legacy import empties and refills the tables of the earlier layout.
grant select, insert, delete on accounts_dep.workers, accounts_dep.nomenkl, accounts_dep.izdel
    to sys;

-- The tables the client keeps.
grant select, insert, update, delete
    on cmn_classifier.item, cmn_gds_and_srv.gds_and_srv,
       accounts_dep.person, accounts_dep.vid_oper, accounts_dep.oper, accounts_dep.norm,
       accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.fatigue,
       accounts_dep.person_temp, accounts_dep.painting_temp
    to sys;

-- Generated ids: a new row's id is read back with currval, and the import
-- moves the sequences past the ids it copied (setval).
grant usage, select, update on all sequences in schema accounts_dep, cmn_contractor,
                                                      cmn_classifier, cmn_gds_and_srv
    to sys;

-- The functions the client calls (the import's last steps, and the group
-- lookup of izdel_write, which runs in the client's session); the trigger
-- functions need no right to run.
revoke execute on all functions in schema accounts_dep from public;
grant execute on function accounts_dep.restore_reserved_rows(), accounts_dep.sync_id_sequences(),
                          accounts_dep.izdel_group_of(text)
    to sys;

-- The history of the records (db/history.sql): the client reads it; only the
-- triggers, running as the administrator, write it. Its sequence is left out
-- of the grant on every sequence above. (A database made before the history
-- has no such table.)
do $$
begin
    if to_regclass('accounts_dep.history') is not null then
        revoke all on accounts_dep.history from sys;
        grant select on accounts_dep.history to sys;
        revoke all on sequence accounts_dep.history_id_seq from sys;
    end if;
end
$$;
