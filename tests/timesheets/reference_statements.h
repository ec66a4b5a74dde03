#pragma once

// The statement the average piece-rate prices of a month were first computed with: each worker's
// production records of the month joined with every product (8 million rows a month on the large
// data set). The client sends a set-based statement of its own; this one stays as the reference
// it must write the same prices as (tests/timesheets/test_monthend.cpp) and be measured against
// (bench/bench_maintenance.cpp).
#include <QDate>
#include <QString>

namespace korvet::reference {

inline QString crossJoinAveragePriceSql(const QDate& date) {
    const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
    return QStringLiteral(
               "UPDATE accounts_dep.fatigue f SET price=coalesce((select case when "
               "coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else  "
               "coalesce(sum((s.kol_vo-s.brak)*((s.cena+s.cena*f.i_night*0.2)*(case when "
               "f.i_holiday = 0 then 1 else 2 end)))/sum(time),0)::numeric(10,2) end as price  "
               "from accounts_dep.smena s, accounts_dep.izdel gas, accounts_dep.person p where  "
               "s.data<'01.%1.%2' and s.data>='01.%3.%4' and p.id=s.w_id and p.id=f.id_p group "
               "by p.id order by fio),0) where i_mnth = %3 and i_year = %4 and id_o =7778")
        .arg(next.month())
        .arg(next.year())
        .arg(date.month())
        .arg(date.year());
}

}  // namespace korvet::reference
