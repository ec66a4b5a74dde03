// The statements whose texts are the contract with the shared database: each is sent exactly as
// it stands here, byte for byte. Builders whose texts carry values are checked with fixed values.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "data/datamodule.h"
#include "data/dataset.h"
#include "reference/nomgroups.h"
#include "reference/opkinds.h"
#include "reference/prices.h"
#include "reference/products.h"
#include "reference/workers.h"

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
        {"new worker",
         [] { return workers::insertSql(QStringLiteral("Иванов И. И."), QStringLiteral("Цех")); },
         QStringLiteral(
             "INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES('Иванов И. И.', "
             "'Цех')")},
        {"changed worker",
         [] { return workers::updateSql(QStringLiteral("Иванов"), QString(), 12); },
         QStringLiteral("UPDATE accounts_dep.person SET fio='Иванов', s_staffpos_hl='' where "
                        "accounts_dep.person.id=12")},
        {"deleted worker", [] { return workers::deleteSql(12); },
         QStringLiteral("delete from accounts_dep.person where id =12")},
        {"Izdel_Smena", [] { return Dataset(nullptr, products::kRecordsSql).sql(); },
         QStringLiteral("select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and "
                        "s.\"data\">=:dt\n")},
        {"ii_oper", [] { return Dataset(nullptr, products::kOperationsSql).sql(); },
         QStringLiteral("select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii\n")},
        {"new product's mark taken", [] { return products::duplicateSql(QStringLiteral("шр-1ё")); },
         QStringLiteral(
             "select count(*) as cnt from accounts_dep.izdel where upper(marka)='ШР-1Ё'")},
        {"changed product's mark taken",
         [] { return products::duplicateSql(QStringLiteral("шр"), 10001); },
         QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='ШР'and "
                        "id<>10001")},
        {"new product", [] { return products::insertSql(QStringLiteral("КР-40"), 1.5, 1003); },
         QStringLiteral("INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, "
                        "id_msm_bs, massa, id_class_item)VALUES('КР-40', '', 6, 1.5,1003)")},
        {"changed product",
         [] { return products::updateSql(QStringLiteral("КР-40"), 0.1, 1003, 10010); },
         QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption='КР-40', "
                        "s_description='', id_msm_bs=6, massa=0.1, id_class_item=1003 where "
                        "id=10010")},
        {"deleted product's operations", [] { return products::deleteOperationsSql(10010); },
         QStringLiteral("delete from accounts_dep.oper o where o.i_id =10010")},
        {"deleted product's records", [] { return products::deleteRecordsSql(10010); },
         QStringLiteral("delete from accounts_dep.smena s where s.i_id =10010")},
        {"deleted product", [] { return products::deleteProductSql(10010); },
         QStringLiteral("delete from cmn_gds_and_srv.gds_and_srv  where id=10010")},
        {"new kind's name taken", [] { return opkinds::duplicateSql(QStringLiteral("ёлка")); },
         QStringLiteral(
             "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='ЁЛКА'")},
        {"renamed kind's name taken",
         [] { return opkinds::duplicateSql(QStringLiteral("резка"), 10003); },
         QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where "
                        "upper(vid)='РЕЗКА' and id<>10003")},
        {"new operation taken", [] { return prices::duplicateOnAddSql(10001, 1, 10002); },
         QStringLiteral("select count(ID) as cnt from accounts_dep.OPER where vid=10001 and "
                        "naimen=1 and i_id=10002")},
        {"changed operation taken",
         [] { return prices::duplicateOnChangeSql(10001, 0, 10002, 10005); },
         QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=10001 and "
                        "naimen=0 and i_id=10002 and id<>10005")},
        {"Oper_ins", [] { return prices::insertSql(10001, 1, 10002); },
         QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (10001, "
                        "1, 10002, 0)")},
        {"Oper_ed", [] { return prices::updateSql(10001, 0, 10002, 10005); },
         QStringLiteral(
             "update accounts_dep.oper set vid=10001, naimen=0,  i_id=10002 where id=10005")},
        {"Oper_del", [] { return prices::kDeleteSql; },
         QStringLiteral("delete from accounts_dep.oper where id=:id")},
        {"picked operation's mark", [] { return prices::productMarkSql(10002); },
         QStringLiteral("select marka from accounts_dep.izdel where id=10002")},
        {"XLS_Rep", [] { return prices::kXlsRep; },
         QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 "
                        "THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.CENA_new as "
                        "cena, oper.id, oper.i_id,\n"
                        " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,"
                        "accounts_dep.VID_OPER where OPER.i_id=IZDEL.id \n"
                        "and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, "
                        "oper.naimen")},
        {"item", [] { return nomgroups::kListSql; },
         QStringLiteral("select *, case when b_excluded=1  then 'V' else '' end as s_excl from "
                        "cmn_classifier.item where id_level=2 order by s_caption")},
        {"item_gds", [] { return Dataset(nullptr, nomgroups::kDependantsSql).sql(); },
         QStringLiteral("select (select count(gds.*) cnt_gds from cmn_gds_and_srv.gds_and_srv gds "
                        "where gds.id_class_item = :id_nom3),\n"
                        "(select count(f.*) cnt_f from accounts_dep.fatigue f where f.id_nom = "
                        ":id_nom1),\n"
                        "(select count(s.*) cnt_s from accounts_dep.smena "
                        "s,cmn_gds_and_srv.gds_and_srv gds where gds.id = s.i_id and "
                        "gds.id_class_item = :id_nom2)")},
        {"new group", [] { return nomgroups::insertSql(QStringLiteral("Лотки"), false); },
         QStringLiteral(
             "INSERT INTO cmn_classifier.item(s_caption, b_excluded) VALUES('Лотки', 0)")},
        {"changed group", [] { return nomgroups::updateSql(QStringLiteral("Лотки"), true, 1004); },
         QStringLiteral(
             "UPDATE cmn_classifier.item SET s_caption='Лотки', b_excluded=1 where id=1004")},
        {"deleted group", [] { return nomgroups::deleteSql(1004); },
         QStringLiteral("DELETE FROM cmn_classifier.item WHERE id=1004")},
        // --- journal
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
