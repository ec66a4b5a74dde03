#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korvet {

// Reads every row of an executed query straight from its ODBC statement, appending the cells
// row after row: each cell once, into the type Qt's ODBC driver would give it (int, qlonglong,
// double, QDate, QDateTime, QTime, QString; a null cell as a null value of that type). Rows
// come a block at a time into arrays bound to the columns, numbers already converted by the
// driver, which costs far less than Qt's reading, one call into the driver (or two) for every
// cell.
//
// False when the query does not run on Qt's ODBC driver; the caller then reads through Qt.
// Throws DbError when the driver fails while fetching.
bool fetchAllRows(QSqlQuery& query, int columns, std::vector<QVariant>& cells);

}  // namespace korvet
