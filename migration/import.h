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
QString countSql(const TablePair& pair);   // the number of the source rows of a pair
// One insert of many rows, each a value list "(v1,v2,...)".
QString insertSql(const TablePair& pair, const QStringList& rows);
// First in the target's transaction: the production records stay as read until the commit.
inline const QString kLockRecordsSql =
    QStringLiteral("lock table accounts_dep.smena in exclusive mode");
// Before the commit: the reserved rows the earlier database did not bring, and the sequences.
inline const QString kRestoreReservedSql =
    QStringLiteral("select accounts_dep.restore_reserved_rows()");
inline const QString kSyncSequencesSql = QStringLiteral("select accounts_dep.sync_id_sequences()");

// The production records are read from the current database through a cursor, a batch of
// kFetchRows rows at a time.
QString declareCursorSql(const TablePair& pair);  // the cursor over selectSql(pair)
QString fetchSql();                               // the next batch of the cursor's rows
inline const QString kCloseCursorSql = QStringLiteral("close import_rows");

// Rows per insert, and a bound on the text of one insert, so that the wide hours rows make
// statements of the same size as the narrow ones; rows per fetch of the cursor.
constexpr int kBatchRows = 1000;
constexpr qsizetype kBatchChars = 256 * 1024;
constexpr int kFetchRows = 5000;

// Receives the statements that change the target, in the order they are to run.
using Writer = std::function<void(const QString& sql)>;

// The copy of the seven pairs, a table at a time, without holding any table in memory: counts
// the rows of every legacy source (a missing table fails here, before anything is written);
// then for each pair in order hands `write` the delete of the target's rows with id above 0 and
// the inserts of the source's rows, kBatchRows rows (at most kBatchChars of text) each, as they
// are read. The production records come from the current database (a connection of their
// own, opened when their pair comes, before anything of it is deleted on the target) and the
// other tables from the legacy source. `progress` is called after each insert. Returns the rows
// of each pair. Throws DbError (also for a value that is not a number where one is wanted).
ImportResult copyTables(const Sources& sources, const Writer& write, const Progress& progress = {});

// The import on the calling thread, on connections of its own opened from `sources`: in one
// transaction on the target, locks the production records against writes, copies the seven
// pairs (copyTables, its statements run on the target), then puts back the reserved rows and
// moves the sequences; commits at the end. Memory stays the same whatever the size of the
// sources. When the server undoes the transaction because of another session (a deadlock), it
// runs again from its start (inTransaction). Any other failure throws DbError with nothing of
// the target changed. `progress` is called after each batch of rows on the calling thread.
ImportResult importTables(const Sources& sources, const Progress& progress = {});

// Runs importTables on a worker thread while the calling (window) thread keeps handling its
// events, so the window stays responsive; `showProgress` gets the progress texts on the
// calling thread. Returns when the import has ended; rethrows its failure.
ImportResult runImport(const Sources& sources,
                       const std::function<void(const QString&)>& showProgress = {});

}  // namespace korvet::migration
