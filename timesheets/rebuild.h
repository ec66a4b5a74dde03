#pragma once

#include <QString>
#include <functional>

#include "data/database.h"
#include "timesheets/month.h"

// The rebuilds of a month's hours rows from the records. Each runs in one transaction, holding
// the month's lock alone (data/hours.h): an error leaves the month as it was, and no upkeep of a
// row of the month runs meanwhile.
namespace korvet::timesheets {

// Told (step, steps) after each step of a rebuild.
using Progress = std::function<void(int step, int steps)>;

// The production hours rows (smena > 0) of the month: one row per worker and shift code (4
// included) with records in the month, each day the sum of that day's hours, empty on days
// without records. Maintenance rows stay.
QString shiftRowsDeleteSql(const Month& m);
QString shiftRowsInsertSql(const Month& m);
void rebuildShiftHours(Database& db, const Month& m, const Progress& progress = {});

// The time-paid hours rows (smena 0) of the month: one row per worker, kind of work, night flag
// and nomenclature group with time-paid records in the month, each day the sum of that day's
// hours. Production rows stay.
QString timePaidRowsDeleteSql(const Month& m);
QString timePaidRowsInsertSql(const Month& m);
void rebuildTimePaidHours(Database& db, const Month& m, const Progress& progress = {});

}  // namespace korvet::timesheets
