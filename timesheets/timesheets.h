#pragma once

// The monthly timesheets' logic: the months (month.h), the queries of the timesheet windows
// (statements.h), the rebuilds of a month's hours rows (rebuild.h) and the exports (export.h).
#include "timesheets/export.h"
#include "timesheets/month.h"
#include "timesheets/rebuild.h"
#include "timesheets/statements.h"
