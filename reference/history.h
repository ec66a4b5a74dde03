#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "data/database.h"
#include "data/dataset.h"
#include "reports/spreadsheet.h"

// The history of the records the department pays by, as the database keeps it: one entry for
// every insert, change and delete of a production record, a time-paid record, an operation, a
// norm or a worker, with when, from which workstation, under which access role, and the row
// before and after. The entries are written by the database's triggers, whoever writes the
// row; the client only reads them.
namespace korvet::history {

// A table whose rows are recorded: its name as the entries keep it, and its caption.
struct Table {
    QString name;
    QString caption;
};
// The recorded tables, in the order the filter offers them.
const std::vector<Table>& tables();

// The entries of one row of a table (params :tbl, :row_id), oldest first: id, at_text (the
// server's time as DD.MM.YYYY HH:MM:SS), kind, host, addr, role, db_user.
extern const QString kRowSql;

// The entries of a period (params :from, :to the first day after it, :tbl, '' for every table,
// :w_id, 0 for every worker, :ws, '' for every workstation, else a part of its host name or
// address), oldest first: the columns of kRowSql and tbl_caption, row_id, worker. With the rows
// the export also gets the row before and after as JSON texts (before, after).
QString periodSql(bool withRows);

// What the period list is filtered by.
struct Filter {
    QDate from;
    QDate to;
    QString table;        // empty: every table
    int workerId = 0;     // 0: every worker
    QString workstation;  // empty: every workstation
};
// Sets the parameters of a period query.
void setFilter(Dataset& entries, const Filter& filter);

// The fields of one entry (param :id), the changed ones first: field, before and after as JSON
// texts (empty where the row did not exist), changed. JSON keeps every character of a text as it
// is (a line break travels as \n, so the driver's line-break conversion cannot touch it).
extern const QString kChangesSql;

// One field of an entry: its value before and after (empty where the row did not exist or the
// value is null), letter for letter.
struct Change {
    QString field;
    QString before;
    QString after;
    bool changed = false;
};
// The fields of the entry `entryId`, the changed ones first.
std::vector<Change> changesOf(Database& db, qlonglong entryId);

// The workers a period can be filtered by: id, fio, by name.
extern const QString kWorkersSql;

// Writes the entries of the open export query (periodSql(true)) into a new workbook and shows
// it: a heading row, then one row per entry; progress(written, total) once the workbook is open
// and after every row. Throws SpreadsheetError as the writer does.
void writeEntries(Dataset& entries, SpreadsheetWriter& writer, const ExportProgress& progress);

}  // namespace korvet::history
