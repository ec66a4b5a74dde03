#pragma once

#include <QString>
#include <QStringList>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The days of all hours rows of a worker in a month, whatever the shift, maintenance rows
// included, one line per worker (parameters mnth, yea).
inline const QStringList kHTabelSql = {
    QStringLiteral("select person.s_caption fio,sum(d1) as sd1,sum(d2) as sd2,sum(d3) as "
                   "sd3,sum(d4) as sd4,"),
    QStringLiteral("sum(d5) as sd5,sum(d6) as sd6,sum(d7) as sd7,sum(d8) as sd8,sum(d9) as sd9,"),
    QStringLiteral("sum(d10) as sd10,sum(d11) as sd11,sum(d12) as sd12,sum(d13) as sd13,"),
    QStringLiteral("sum(d14) as sd14,sum(d15) as sd15,sum(d16) as sd16,sum(d17) as sd17,"),
    QStringLiteral("sum(d18) as sd18,sum(d19) as sd19,sum(d20) as sd20,sum(d21) as sd21,"),
    QStringLiteral("sum(d22) as sd22,sum(d23) as sd23,sum(d24) as sd24,sum(d25) as sd25,"),
    QStringLiteral("sum(d26) as sd26,sum(d27) as sd27,sum(d28) as sd28,sum(d29) as sd29,"),
    QStringLiteral("sum(d30) as sd30,sum(d31) as sd31 from accounts_dep.h_tabel, "
                   "cmn_contractor.person person where"),
    QStringLiteral("h_tabel.w_id=person.s_code::t_integer and month=:mnth and"),
    // One line per worker, also for two workers of the same name.
    QStringLiteral("year=:yea group by fio, h_tabel.w_id order by fio, h_tabel.w_id"),
};

// The printed hours timesheet: A4 landscape, one line per worker with the hours of every day of
// the month and their total, under a heading of the period and the day numbers repeated on
// every page.
class TForm15 : public report::Layout {
public:
    explicit TForm15(Forms& forms);
    explicit TForm15(Database& db);

    Dataset& H_Tabel;
    // The period ("Март 2024 г."), at the left of the heading of every page.
    Label QRLabel33;
    Label& title() override { return QRLabel33; }

    // The columns, in millimetres from the left edge of the printable area.
    static constexpr double kNameWidth = 62;
    static constexpr double kDayWidth = 6.5;
    static constexpr double kTotalWidth = 13;
};

}  // namespace korvet
