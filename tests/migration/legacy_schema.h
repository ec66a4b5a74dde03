#pragma once

namespace korvet::test {

// The tables of the earlier database that the import reads, as the earlier program made them.
inline const char* const kLegacySchema = R"(
create table H_TABEL (id integer primary key, w_id integer, month integer, year integer,
    smena integer,
    d1 integer, d2 integer, d3 integer, d4 integer, d5 integer, d6 integer, d7 integer,
    d8 integer, d9 integer, d10 integer, d11 integer, d12 integer, d13 integer, d14 integer,
    d15 integer, d16 integer, d17 integer, d18 integer, d19 integer, d20 integer, d21 integer,
    d22 integer, d23 integer, d24 integer, d25 integer, d26 integer, d27 integer, d28 integer,
    d29 integer, d30 integer, d31 integer);
create table IZDEL (id integer primary key, marka varchar(254), nom varchar(255), massa float);
create table NOMENKL (id integer primary key, nom varchar(512), marka char(128));
create table OPER (id integer primary key, vid integer, naimen integer, cena float, i_id integer);
create table VID_OPER (id integer primary key, vid char(128));
create table WORKERS (id integer primary key, fio char(128), addr char(128));
)";

}  // namespace korvet::test
