// The statements whose texts are the contract with the shared database: each is sent exactly as
// it stands here, byte for byte. Builders whose texts carry values are checked with fixed values.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "data/datamodule.h"
#include "data/hours.h"
#include "maintenance/fatigue.h"

namespace korvet {
namespace {

struct Sent {
    const char* name;
    std::function<QString()> text;
    QString expected;
};

const std::vector<Sent>& statements() {
    static const std::vector<Sent> all = {
        // --- data
        {"workers list", [] { return sqltext::kWorkers; },
         QStringLiteral("select * from accounts_dep.person order by fio")},
        // --- reference
        // --- journal
        // --- maintenance
        // A night record of worker 5004, kind 7777, group 501 on 5 July 2024.
        {"maintenance kinds with their norm prices",
         [] { return Dataset(nullptr, fatigue::kTypeWorkSql).sql(); },
         QStringLiteral("select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from "
                        "accounts_dep.vid_oper vo,accounts_dep.norm n, accounts_dep.oper o \n"
                        "where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)")},
        {"maintenance record insert",
         [] {
             return fatigue::insertSql({.group = 501,
                                        .kind = fatigue::kMaintenance,
                                        .worker = 5004,
                                        .night = true,
                                        .date = QDate(2024, 7, 5)},
                                       8, 180);
         },
         QStringLiteral("INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, "
                        "i_year, i_smena, cnt, price, i_holiday, i_night)VALUES(501, 7777 ,5004, "
                        "'05.07.2024', 7, 2024, 1, 8, 180, 0, 1)")},
        {"maintenance record update",
         [] {
             return fatigue::updateSql({.mode = EditMode::Change,
                                        .recordId = 42,
                                        .group = 501,
                                        .kind = fatigue::kAveragePiece,
                                        .worker = 5004,
                                        .dayOff = true,
                                        .date = QDate(2024, 7, 5)},
                                       8, 112.5);
         },
         QStringLiteral("UPDATE accounts_dep.fatigue SET id_nom=501, id_o=7778, id_p=5004, cnt=8, "
                        "price=112.5, i_holiday=1, i_night=0 where id=42")},
        {"maintenance record delete", [] { return fatigue::deleteSql(42); },
         QStringLiteral("delete from accounts_dep.fatigue where id=42")},
        {"maintenance hours row count",
         [] {
             return MaintenanceHoursUpkeep::rowCountSql({5004, 7777, 1, 501}, QDate(2024, 7, 5));
         },
         QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=5004 and "
                        "i_type=7777 and month=7 and year=2024 and id_nom=501 and i_night=1")},
        {"maintenance hours day sum",
         [] {
             return MaintenanceHoursUpkeep::daySumSql({5004, 7777, 1, 501}, QDate(2024, 7, 5));
         },
         QStringLiteral("select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =5004  "
                        "and f.id_o=7777 and i_night=1 and id_nom=501 and f.d_date "
                        "=to_date('05.07.2024', 'DD.MM.YYYY') group by f.id_p, f.d_date")},
        {"maintenance hours row insert",
         [] {
             return MaintenanceHoursUpkeep::insertSql({5004, 7777, 1, 501}, QDate(2024, 7, 5), 8);
         },
         QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d5, i_night, "
                        "id_nom) values(7777, 5004, 7, 2024, 8, 1, 501)")},
        {"maintenance hours day update on save",
         [] {
             return MaintenanceHoursUpkeep::updateSql({5004, 7777, 1, 501}, QDate(2024, 7, 5), 8);
         },
         QStringLiteral("update accounts_dep.h_tabel set d5=8 where w_id=5004 and i_type=7777 and "
                        "month=7 and year=2024 and i_night=1 and id_nom=501")},
        {"maintenance hours day update on delete",
         [] {
             return MaintenanceHoursUpkeep::updateAfterDeleteSql({5004, 7777, 1, 501},
                                                                 QDate(2024, 7, 5), 8);
         },
         QStringLiteral("update accounts_dep.h_tabel set d5=8 where w_id=5004 and i_night=1 and "
                        "i_type=7777 and month=7 and year=2024 and id_nom=501")},
        {"maintenance hours row delete",
         [] {
             return MaintenanceHoursUpkeep::deleteRowSql({5004, 7777, 1, 501}, QDate(2024, 7, 5));
         },
         QStringLiteral("delete from accounts_dep.h_tabel where w_id=5004 and i_night=1 and "
                        "i_type=7777 and month=7 and year=2024 and id_nom=501")},
        // December: the month ends at the first of January of the next year.
        {"average piece-rate prices of a month",
         [] { return fatigue::averagePriceSql(QDate(2026, 12, 31)); },
         QStringLiteral(
             "UPDATE accounts_dep.fatigue f SET price=coalesce((select case when "
             "coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else  "
             "coalesce(sum((s.kol_vo-s.brak)*((s.cena+s.cena*f.i_night*0.2)*(case when "
             "f.i_holiday = 0 then 1 else 2 end)))/sum(time),0)::numeric(10,2) end as price  from "
             "accounts_dep.smena s, accounts_dep.izdel gas, accounts_dep.person p where  "
             "s.data<'01.1.2027' and s.data>='01.12.2026' and p.id=s.w_id and p.id=f.id_p group "
             "by p.id order by fio),0) where i_mnth = 12 and i_year = 2026 and id_o =7778")},
        // --- timesheets
        // --- reports
        // --- migration
        // --- app
    };
    return all;
}

TEST(Statements, AreSentAsTheyStand) {
    for (const Sent& s : statements())
        EXPECT_EQ(s.text(), s.expected) << s.name;
}

}  // namespace
}  // namespace korvet
