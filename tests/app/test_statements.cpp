// The statements whose texts are the contract with the shared database: each is sent exactly as
// it stands here, byte for byte. Builders whose texts carry values are checked with fixed values.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "data/datamodule.h"
#include "journal/auxiliary.h"
#include "journal/painting.h"
#include "journal/records.h"
#include "tests/journal/entries.h"

namespace korvet {
namespace {

// The change of record 77 the change statements are shown with: 10 pieces at 0.161 in shift 3.
records::Entry change77() {
    return test::entry(5004, 1264, 1195)
        .changing(77)
        .price(0.161)
        .pieces(QStringLiteral(" 10 "), QStringLiteral("0"))
        .on(QDate(2024, 7, 22), 3);
}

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
        {"record acceptance", [] { return records::kUpdateOkSql; },
         QStringLiteral("update accounts_dep.smena set ok=:ok where id=:id")},
        {"record insert",
         [] {
             return records::insertSql(test::entry(5004, 1264, 1195)
                                           .price(0.161)
                                           .pieces(QStringLiteral("0"), QStringLiteral("0"))
                                           .hours(0),
                                       0);
         },
         QStringLiteral(
             "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
             "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
             "id_cons_use) values(5004, 1195, 1264, 0.161,0, 0, to_date('22.07.2024', "
             "'DD.MM.YYYY HH24:MI:SS'), 1, 0, 0, '22.07.2024', 'no', 0, 0, 0, 0, 0, 0) "
             "returning id as cur_id")},
        {"record duplicate count, add",
         [] { return records::duplicateCountSql(test::entry(5004, 1264, 1195), 0); },
         QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=5004 and "
                        "o_id=1264 and i_id=1195 and data=to_date('22.07.2024', 'DD.MM.YYYY') "
                        "and smena=1 and color=0")},
        {"record duplicate count, change",
         [] { return records::duplicateCountSql(change77(), 3020); },
         QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=5004 and "
                        "o_id=1264 and i_id=1195 and data=to_date('22.07.2024', 'DD.MM.YYYY') "
                        "and smena=3 and id<>77 and color=3020")},
        {"record update", [] { return records::updateSql(change77(), 3020); },
         QStringLiteral("update accounts_dep.SMENA set w_id=5004, i_id=1195, o_id=1264, "
                        "cena=0.161, kol_vo=10, brak=0, data=to_date('22.07.2024', "
                        "'DD.MM.YYYY'), smena=3, color=3020, time=0, vvod='22.07.2024', "
                        "prize=0, id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, "
                        "id_cons_use=0 where id=77")},
        {"record delete", [] { return records::deleteSql(12); },
         QStringLiteral("delete from accounts_dep.smena where id=12")},
        {"auxiliary list", [] { return auxiliary::kListSql; },
         QStringLiteral("select pt.id as pt_id, pt.f_time, pt.f_time*pt.f_count as f_count,  p.* "
                        "from accounts_dep.person p, accounts_dep.person_temp pt where "
                        "p.id=pt.id_person and pt.id_smena =:s_id")},
        {"auxiliary row insert", [] { return auxiliary::insertRowSql(812, 12, 3.15, 4); },
         QStringLiteral("insert into accounts_dep.person_temp(id_smena, id_person, f_count, "
                        "f_time, type) values(812,12, 3.15, 4,1)")},
        {"auxiliary row delete", [] { return auxiliary::kRows.deleteRowSql(5); },
         QStringLiteral("DELETE FROM accounts_dep.person_temp WHERE id=5")},
        {"auxiliary rows discarded", [] { return auxiliary::kRows.discardSql(812); },
         QStringLiteral("DELETE FROM accounts_dep.person_temp WHERE id_smena=812")},
        {"auxiliary record insert",
         [] {
             return auxiliary::recordInsertSql({812, 101, 3020, QDate(2024, 7, 22), 3}, 12, 12.6,
                                               4);
         },
         QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, "
                        "data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, "
                        "f_gds_qty_use, id_gds_use, id_cons_use) values(12, 101, 7779, 12.6,1,0, "
                        "to_date('22.07.2024', 'DD.MM.YYYY HH24:MI:SS'), 3, 3020, 4, Now(), 'no', "
                        "0, 0, 0, 0, 0, 0)")},
        {"painting operator's rows", [] { return painting::kListSql; },
         QStringLiteral("SELECT id_p, id_i, pt.id, id_o, i.marka, vo.vid, pt.color, pt.f_time, "
                        "(pt.f_count*pt.f_time)::t_money f_count\n"
                        "FROM accounts_dep.painting_temp pt,accounts_dep.person p, "
                        "accounts_dep.izdel i,accounts_dep.oper o,accounts_dep.vid_oper vo\n"
                        "where p.id=pt.id_p and pt.id_p =:p_id and pt.id_i=i.id and "
                        "pt.id_o=o.id and o.vid=vo.id;")},
        {"painting operator's totals", [] { return painting::kTotalsSql; },
         QStringLiteral("SELECT pt.id_p, sum(pt.f_count*pt.f_time)::t_money "
                        "f_count,sum(pt.f_time)::t_money f_time\n"
                        "FROM accounts_dep.painting_temp pt,accounts_dep.person p, "
                        "accounts_dep.izdel i,accounts_dep.oper o,accounts_dep.vid_oper vo\n"
                        "where p.id=pt.id_p and pt.id_p =:p_id and pt.id_i=i.id and "
                        "pt.id_o=o.id and o.vid=vo.id group by pt.id_p;\n")},
        {"painted groups", [] { return painting::kGroupsSql; },
         QStringLiteral("select distinct s.data, s.smena, s.i_id, s.o_id, \n"
                        " izdel.marka, vid_oper.vid, s.color, "
                        "sum(s.cena*(s.kol_vo-s.brak))::numeric(100,2) as f_summ, "
                        "sum(s.\"time\") as t_time\n"
                        "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena "
                        "s,accounts_dep.vid_oper \n"
                        "where s.i_id=izdel.id and s.o_id=oper.id and vid_oper.vid like "
                        "'ПОКРАСКА%' and s.smena =:i_smena and s.\"time\">0 and\n"
                        "oper.vid=vid_oper.id and s.data=:d_date group by s.data, s.smena, "
                        "s.i_id, s.o_id, izdel.marka, vid_oper.vid, s.color\n"
                        "order by izdel.marka, vid_oper.vid, color")},
        {"painting row insert",
         [] {
             return painting::insertRowSql({101, 302, 3020, 150, 10}, 12, 18, 3);
         },
         QStringLiteral("insert into accounts_dep.painting_temp(id_i, id_p, id_o, f_count, "
                        "f_time, color) values(101,12, 302, 18, 3, 3020)")},
        {"painting row delete", [] { return painting::kRows.deleteRowSql(7); },
         QStringLiteral("DELETE FROM accounts_dep.painting_temp WHERE id=7")},
        {"painting rows discarded", [] { return painting::kRows.discardSql(12); },
         QStringLiteral("DELETE FROM accounts_dep.painting_temp WHERE id_p=12")},
        {"painting operator's record insert",
         [] {
             return painting::recordInsertSql(12, 79, 5, 3, QDate(2024, 7, 22), QDate(2024, 7, 23));
         },
         QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, "
                        "data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, "
                        "f_gds_qty_use, id_gds_use, id_cons_use) values(12, 7780, 7780, 79,1,0, "
                        "to_date('22.07.2024', 'DD.MM.YYYY HH24:MI:SS'), 3, 7780,5, '23.07.2024', "
                        "'no', 0, 0, 0, 0, 0, 0)")},
        // --- maintenance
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
