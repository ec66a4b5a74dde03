#pragma once

#include <QDate>
#include <QString>

#include "data/database.h"

namespace korvet::test {

// Compares the production rows of the hours timesheet of a month with what the monthly rebuild
// writes from the records: one row per worker and shift with records in the month, each day the
// sum of that day's hours, empty on days without records. Returns the differences found, one
// text per kind of difference (empty when none).
QString hoursRowsDiffer(Database& db, const QDate& anyDayOfMonth);

}  // namespace korvet::test
