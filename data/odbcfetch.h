#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korvet {

// Reads every row of an executed query straight from its ODBC statement: each cell once, into
// the type Qt's ODBC driver would give it (int, qlonglong, double, QDate, QDateTime, QTime,
// QString; a null cell as a null value of that type). Qt's own reading asks the driver twice
// per text cell and clears a buffer of the column's full declared size for each; this reads a
// text in one call into a small buffer (longer texts in pieces).
//
// False when the query does not run on Qt's ODBC driver; the caller then reads through Qt.
// Throws DbError when the driver fails while fetching.
bool fetchAllRows(QSqlQuery& query, int columns, std::vector<std::vector<QVariant>>& rows);

}  // namespace korvet
