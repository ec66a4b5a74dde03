// The shared data module: the row-exists check and the shared queries' texts against the schema.
#include <gtest/gtest.h>

#include "data/datamodule.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

// Fixture with nothing of its own: the test database, the data module dm and the exec and scalar
// helpers all come from DbTest.
class DataModuleTest : public DbTest {};

// rowExists runs a statement that returns a cnt column and answers whether that count is above
// zero, so counts 1 and 3 both give true. The real counts on vid_oper check the reserved ids 7777
// and 7778 and a name that is absent.
TEST_F(DataModuleTest, RowExistsIsTrueOnlyWhenTheCountIsAboveZero) {
    const struct {
        const char* sql;
        bool exists;
    } cases[] = {
        {"select 0 as cnt", false},
        {"select 1 as cnt", true},
        {"select count(id) as cnt from accounts_dep.vid_oper where id in (7777, 7778)", true},
        {"select count(id) as cnt from accounts_dep.vid_oper where upper(vid)=upper('нет такой')",
         false},
        {"select 3 as cnt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dm->rowExists(QString::fromUtf8(c.sql)), c.exists) << c.sql;
        // After every call the control dataset must be closed again, so the next rowExists call
        // starts from a closed query.
        EXPECT_FALSE(dm->control().isOpen());
    }
    // The missing table makes the statement fail on the server, and the failure reaches the caller
    // as DbError rather than as false.
    EXPECT_THROW(dm->rowExists(QStringLiteral("select cnt from nowhere")), DbError);
}

// Each shared query must open against the schema. The three H_Tabel queries first get their month,
// year and date range for July 2024, because their text needs those parameters.
TEST_F(DataModuleTest, SharedQueriesOpenOnTheSchema) {
    for (Dataset* q : {&dm->Workers, &dm->Izdel, &dm->Vid_oper, &dm->Oper}) {
        EXPECT_NO_THROW(q->open()) << q->sql().toStdString();
        q->close();
    }
    for (Dataset* q : {&dm->H_Tabel_1, &dm->H_Tabel_2, &dm->H_Tabel_3}) {
        q->setParam(QStringLiteral("mnth"), 7);
        q->setParam(QStringLiteral("yea"), 2024);
        q->setParam(QStringLiteral("date1"), QDate(2024, 7, 1));
        q->setParam(QStringLiteral("date2"), QDate(2024, 8, 1));
        EXPECT_NO_THROW(q->open());
        q->close();
    }
    // The reserved kinds and operations are there, each operation with its hourly norm.
    dm->Oper.open();
    // locate moves Oper to the row with that id and returns true only when the row is found. The
    // row for 7777 must also carry a positive cena.
    EXPECT_TRUE(dm->Oper.locate(QStringLiteral("id"), 7777));
    EXPECT_GT(dm->Oper.asDouble(QStringLiteral("cena")), 0.0);
    EXPECT_TRUE(dm->Oper.locate(QStringLiteral("id"), 7778));
}

// Four shifts times six ok marks gives 24 records on one day. Each shift's query, asked with ok
// 'ta', must list the four records whose mark is neither 'ta' nor NULL.
TEST_F(DataModuleTest, JournalQueriesListRecordsByShiftDateAndAcceptance) {
    exec(QStringLiteral("insert into accounts_dep.person(id, fio) values (21, 'Иванов Иван')"));
    const char* marks[] = {"no", "ok", "да", "ta", "", nullptr};
    for (int s = 1; s <= 4; ++s)
        for (const char* ok : marks)
            exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, data, smena, ok, "
                                "kol_vo, brak, cena) "
                                "values (21, 7780, 7780, '2024-07-22', %1, %2, 10, 2, 1.255)")
                     .arg(s)
                     .arg(ok ? QStringLiteral("'%1'").arg(QString::fromUtf8(ok))
                             : QStringLiteral("null")));
    for (int s = 1; s <= 4; ++s) {
        Dataset& q = dm->smenaQuery(s);
        q.setParam(QStringLiteral("data"), QDate(2024, 7, 22));
        q.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        q.open();
        EXPECT_EQ(q.recordCount(), 4) << "shift " << s;  // not 'ta', not NULL
        EXPECT_EQ(q.asString(QStringLiteral("fio")), QStringLiteral("Иванов Иван"));
        // The inserted kol_vo 10, brak 2 and cena 1.255 must give summa 10.04, which equals (10 -
        // 2) × 1.255.
        EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("summa")), 10.04);
        EXPECT_EQ(q.asInt(QStringLiteral("smena")), s);
        for (const char* field :
             {"id",          "data",          "i_id",       "o_id",       "w_id", "cena",
              "marka",       "vid",           "nmn",        "naimen",     "brak", "kol_vo",
              "prize",       "color",         "time",       "ok",         "vvod", "id_doc",
              "id_doc_item", "f_gds_qty_use", "id_gds_use", "id_cons_use"})
            EXPECT_TRUE(q.hasField(QString::fromLatin1(field))) << field;
        q.close();
    }
    // Shift numbers 0 and 7, outside the four shifts, both return Smena1.
    EXPECT_EQ(&dm->smenaQuery(0), &dm->Smena1);
    EXPECT_EQ(&dm->smenaQuery(7), &dm->Smena1);
}
