#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvet {
class Database;
}

// The import of the department's earlier desktop database: the tables of the data source
// "Tabel" and the production records of the current database replace the contents of seven
// tables of accounts_dep (rows with id above 0), all in one transaction on the target.
namespace korvet::migration {

// The two data sources are ODBC data sources of the workstation (scripts/odbc-dsn.sh). The
// earlier client opened them through the OLE DB provider for ODBC:
//   "Provider=MSDASQL.1;Password=dowskatel;Persist Security Info=True;Data Source=Tabel"
//   "Provider=MSDASQL.1;Persist Security Info=False;User ID=sys;Data Source=Tabel_PgSQL;"
// With the ODBC driver manager the same sources, password and user are named directly
// ("Data Source" is DSN, "Password" PWD, "User ID" UID); the provider and its security
// setting have no ODBC counterpart. The password of sys comes from the data source.
inline const QString kLegacySource = QStringLiteral("DSN=Tabel;PWD=dowskatel");
inline const QString kTargetSource = QStringLiteral("DSN=Tabel_PgSQL;UID=sys");

// How a copied value is written: as an integer, a floating point number or a text.
enum class Transfer { Integer, Float, Text };

struct Field {
    QString name;
    Transfer transfer;
};

// One source table and the target table that receives it.
struct TablePair {
    QString source;  // table name in the source, also the name in the progress text
    bool fromMain;   // read from the current database instead of the legacy source
    QString target;  // schema-qualified table of the target
    QString sort;    // order of the source rows ("" = as stored)
    std::vector<Field> fields;
};

// The seven pairs in the order they are copied.
const std::vector<TablePair>& tablePairs();

// Where the rows come from and go to, as ODBC connection strings: the current database (the
// client's own connection, source of the production records), the legacy source and the target.
struct Sources {
    QString main;
    QString legacy = kLegacySource;
    QString target = kTargetSource;
};

// Rows copied into each target table, in the order of tablePairs().
struct TableCount {
    QString target;
    qlonglong rows = 0;
};
using ImportResult = std::vector<TableCount>;

// Progress of one table: its source name, the rows copied so far and its number of rows.
using Progress = std::function<void(const QString& table, qlonglong done, qlonglong total)>;

// The text shown for the progress of one table: K + ": " + I + " из " + N + " записей".
QString progressText(const QString& table, qlonglong done, qlonglong total);

// The statements the import sends, besides its inserts.
QString deleteSql(const QString& target);  // "delete from <target> where id>0"
QString selectSql(const TablePair& pair);  // the source rows of a pair, sorted
// One insert of many rows, each a value list of readSources.
QString insertSql(const TablePair& pair, const QStringList& rows);
// First in the target's transaction: the production records stay as read until the commit.
inline const QString kLockRecordsSql =
    QStringLiteral("lock table accounts_dep.smena in exclusive mode");
// Before the commit: the reserved rows the earlier database did not bring, and the sequences.
inline const QString kRestoreReservedSql =
    QStringLiteral("select accounts_dep.restore_reserved_rows()");
inline const QString kSyncSequencesSql = QStringLiteral("select accounts_dep.sync_id_sequences()");

// The rows of every pair, in the order of tablePairs(), as the value lists of the inserts
// ("(v1,v2,...)", every value written by a validated number or a quoted literal): the
// production records of the current database and the tables of the legacy source, all read in
// full. Throws DbError.
std::vector<QStringList> readSources(const Sources& sources);

// The import on the calling thread, on connections of its own opened from `sources`: in one
// transaction on the target, locks the production records against writes, reads the sources in
// full (readSources), then for each pair in order deletes the target's rows with id above 0 and
// inserts the source's rows, puts back the reserved rows and moves the sequences; commits at the
// end. When the server undoes the transaction because of another session (a deadlock), it runs
// again from its start (inTransaction). Any other failure throws DbError with nothing of the
// target changed. `progress` is called after each batch of rows on the calling thread.
ImportResult importTables(const Sources& sources, const Progress& progress = {});

// Runs importTables on a worker thread while the calling (window) thread keeps handling its
// events, so the window stays responsive; `showProgress` gets the progress texts on the
// calling thread. Returns when the import has ended; rethrows its failure.
ImportResult runImport(const Sources& sources,
                       const std::function<void(const QString&)>& showProgress = {});

}  // namespace korvet::migration
