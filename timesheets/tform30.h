#pragma once

#include "timesheets/groupedtimesheet.h"

namespace korvet {

// "Общий табель ЗП": each worker's money of the month per nomenclature group, piece work and
// time-paid work together, with and without the р/к, with the groups' sums.
class TForm30 : public GroupedTimesheet {
    Q_OBJECT
public:
    explicit TForm30(Forms& forms, QWidget* parent = nullptr);

    // Opens the timesheet on today's month.
    void run(Form* from);

    Dataset H_Tabel;

    Dataset& currentQuery() override { return H_Tabel; }

protected:
    void bindMonth(Dataset& q, const timesheets::Month& m) override;
    void write(Dataset& q, SpreadsheetWriter& writer,
               const timesheets::GroupedProgress& progress) override;
};

}  // namespace korvet
