#pragma once

#include <QComboBox>
#include <QDate>
#include <QProgressBar>
#include <QWidget>
#include <functional>
#include <vector>

#include "data/dataset.h"
#include "timesheets/timesheets.h"
#include "ui/grid.h"

namespace korvet::timesheets {

// The month picker set to `now`'s month and the year picker filled from `years` (a query with
// a `year` column) around `now`'s year, without either picker announcing the change.
void fillMonthPicker(QComboBox* month, QComboBox* year, Dataset& years, const QDate& now);

// The 31 day columns and the three totals of a timesheet grid, appended to `columns`.
void appendDayColumns(std::vector<ColumnDef>& columns, int dayWidth);

// Opens a query again after a failed rebuild, once more when the first attempt finds the
// connection lost (the next statement opens a new one); a query that still cannot be read stays
// closed, and the rebuild's own error is what the user hears.
void reopenAfterFailure(Dataset& q);

// Runs `work` with `window` disabled and `bar` counting its steps from `first`; the window
// comes back whatever happens.
void runWithProgress(QWidget* window, QProgressBar* bar, int first,
                     const std::function<void(const Progress&)>& work);

}  // namespace korvet::timesheets
