#pragma once

#include "timesheets/daylook.h"
#include "timesheets/groupedtimesheet.h"

namespace korvet {

// The month's maintenance works or average piece-rate work (the variant, 7777 or 7778) by
// nomenclature group: in each group one row per worker and day or night work with the hours of
// every day, the month's hours and money and the money per hour, and the group's money total.
class TForm31 : public GroupedTimesheet {
    Q_OBJECT
public:
    explicit TForm31(Forms& forms, QWidget* parent = nullptr);

    // Opens the variant's timesheet (7777 maintenance works, 7778 average piece-rate work) on
    // today's month.
    void run(Form* from, int kind);

    Dataset H_Tabel_7777;
    Dataset H_Tabel_7778;

    Dataset& currentQuery() override;

    // Grid columns: the hidden group, the name, day or night work, the days, the totals.
    static constexpr int kNightColumn = 2;
    static constexpr int kFirstDayColumn = 3;

protected:
    void bindMonth(Dataset& q, const timesheets::Month& m) override;
    void monthShown(const timesheets::Month& m) override;
    void write(Dataset& q, SpreadsheetWriter& writer,
               const timesheets::GroupedProgress& progress) override;

private:
    ColoredTitles* titles_ = nullptr;
    timesheets::Month shown_;
};

}  // namespace korvet
