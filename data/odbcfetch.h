#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korvet {

// A query's result read into memory: its field names and every cell, row after row.
struct Rows {
    QStringList fields;
    std::vector<QVariant> cells;
};

// Runs a statement on a statement handle of its own on the ODBC connection of `db` and reads
// every row of its result, each cell once, into the type Qt's ODBC driver would give it (int,
// qlonglong, double, QDate, QDateTime, QTime, QString; a null cell as a null value of that
// type).
//
// Qt's query class describes every column of a result as soon as it has run (size, scale,
// nullability, whether it is an auto-increment), and psqlODBC answers that, the first time a
// table is met on a connection, with a catalog query of its own: a second exchange with the
// server. Only the column's name and type are read here, and those the driver knows from the
// result itself. Rows come a block at a time into arrays bound to the columns, numbers and
// dates converted by the driver, which costs far less than reading cell by cell.
//
// False, with nothing run, when `db` does not run on Qt's ODBC driver; the caller then runs the
// statement through Qt. Throws DbError with the driver's message and SQLSTATE (and no
// statement text) when the statement or the reading fails.
bool selectAll(const QSqlDatabase& db, const QString& text, Rows& rows);

}  // namespace korvet
