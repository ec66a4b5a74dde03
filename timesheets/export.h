#pragma once

#include <functional>

#include "data/dataset.h"
#include "reports/spreadsheet.h"
#include "timesheets/month.h"
#include "timesheets/statements.h"

// The exports of the monthly timesheets into a workbook. Each starts its workbook, keeps it out
// of sight while it fills sheet 1 from an open query (moving its cursor), and shows it; each
// throws SpreadsheetError when the workbook cannot be started, saved or shown. A cell that
// cannot be written does not stop an export (SpreadsheetWriter::failedCells).
namespace korvet::timesheets {

// The hours timesheet: H_Tabel of the month, one sheet row per worker name with the day sums
// and their total. progress(records written, records) once started and after every record.
void writeShiftTimesheet(Dataset& hTabel, const Month& m, SpreadsheetWriter& writer,
                         const ExportProgress& progress = {});
// A piece-work or summary timesheet: the variant query's rows.
void writeVariantTimesheet(Dataset& q, Variant v, const Month& m, SpreadsheetWriter& writer,
                           const ExportProgress& progress = {});

// How far a grouped export is: the sheet rows written below the headings, and `done` of
// `total` records written.
using GroupedProgress = std::function<void(int sheetRows, int done, int total)>;

// The columns of the timesheets by nomenclature groups: the group (and the kind's title), the
// name, day or night work, the days 1 ... 31, the month's hours, money and money per hour; the
// group totals and the grand total stand under "Итого (р.)".
constexpr int kNomDayColumn = 4;  // day 1
constexpr int kNomHoursColumn = 35;
constexpr int kNomMoneyColumn = 36;
constexpr int kNomHourPriceColumn = 37;
// A timesheet by nomenclature groups: the query's rows grouped by id_nom, each group with its
// total f_price_nom, and the grand total of the groups' totals.
void writeNomenclatureTimesheet(Dataset& q, int kind, const Month& m, SpreadsheetWriter& writer,
                                const GroupedProgress& progress = {});

// The general payroll timesheet: rows grouped by id_nom with the group sums of sum_all and
// sum_all_12 (the rounded row values added) and the grand sums.
void writePayrollTimesheet(Dataset& q, const Month& m, SpreadsheetWriter& writer,
                           const GroupedProgress& progress = {});

}  // namespace korvet::timesheets
