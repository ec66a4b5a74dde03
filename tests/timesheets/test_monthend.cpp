// The month-end statements that were rewritten for speed, each run against the text it replaces
// on data built to reach every case, and every resulting row compared; and the months whose sums
// a timesheet cannot hold.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <tuple>

#include "data/datamodule.h"
#include "data/retry.h"
#include "maintenance/fatigue.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "tests/timesheets/reference_statements.h"
#include "tests/timesheets/timesheets_fixture.h"
#include "timesheets/tform27.h"
#include "timesheets/tform30.h"
#include "timesheets/tform31.h"
#include "timesheets/timesheets.h"

using namespace korvet;
using korvet::test::child;
using korvet::test::click;
using korvet::test::DbTest;
using korvet::test::TimesheetDbTest;
using timesheets::Month;

namespace {

// Every row of a query, each as its cells' texts joined by '|' (NULL as "<null>").
QStringList rowsOf(Database& db, const QString& sql) {
    QSqlQuery q = db.query(sql);
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// The average piece-rate prices of a month ("Расчитать ср.сд.").

// December 2026 and its neighbours. Prices are binary fractions, so that the sums come out the
// same whatever their order; every average piece-rate record starts at price 100.
//  21 Первый: earns 31.25 in 7 hours in December, on its first and last day (records on
//     30 November and 1 January are not December's); has records of every night and day-off
//     flag, one of them twice, and a night flag of 2.
//  22 Второй: the same production records as Первый (equal values).
//  23 Третий: average piece-rate work, no production records.
//  24 Четвёртый: production records without hours.
//  25 Пятый: 1.00 in 8 hours, 0.125 an hour, half a kopeck to round.
//  26 Шестой: production records outside December only.
//  a record of a worker who is not in the list of workers (99).
// Products 101 and 102 have records, 103 has none (with the three reserved ones: six in all).
// November has average piece-rate work of Первый, January 2027 has some but no production
// records, February 2027 has none; maintenance works (7777) are never priced.
class AveragePriceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral(
            "insert into accounts_dep.person(id, fio) values (21, 'Первый'), (22, 'Второй'), "
            "(23, 'Третий'), (24, 'Четвёртый'), (25, 'Пятый'), (26, 'Шестой')"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, "
                           "id_class_item) values (101, 'А-1', 2), (102, 'Б-2', 2), "
                           "(103, 'В-3', 2)"));
        for (int w : {21, 22}) {
            record(w, 101, 2.5, 10, 1, "2026-12-01", 4);
            record(w, 102, 1.25, 7, 0, "2026-12-31", 3);
        }
        record(21, 101, 64, 3, 0, "2026-11-30", 5);
        record(21, 102, 128, 1, 0, "2027-01-01", 2);
        record(24, 101, 4, 5, 0, "2026-12-10", 0);
        record(25, 102, 0.5, 2, 0, "2026-12-15", 8);
        record(26, 101, 8, 1, 0, "2026-11-30", 1);
        record(26, 101, 8, 1, 0, "2027-01-01", 1);

        const QDate first(2026, 12, 1), last(2026, 12, 31);
        for (int night : {0, 1, 2})
            for (int dayOff : {0, 1})
                work(21, 7778, first, night, dayOff);
        work(21, 7778, last, 0, 0);
        for (int w : {22, 23, 24, 25, 26, 99}) {
            work(w, 7778, last, 0, 0);
            work(w, 7778, first, 1, 1);
        }
        work(21, 7777, first, 0, 0);
        work(21, 7778, {2026, 11, 30}, 0, 0);
        work(21, 7778, {2026, 11, 2}, 1, 1);
        work(21, 7778, {2027, 1, 4}, 0, 0);
        work(25, 7778, {2027, 1, 31}, 1, 0);
    }
    void record(int w, int product, double cena, int qty, int brak, const char* date, int hours) {
        exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                            "brak, data, smena, time) values (%1, %2, 7777, %3, %4, %5, '%6', "
                            "1, %7)")
                 .arg(w)
                 .arg(product)
                 .arg(cena)
                 .arg(qty)
                 .arg(brak)
                 .arg(QString::fromLatin1(date))
                 .arg(hours));
    }
    void work(int w, int kind, const QDate& d, int night, int dayOff) {
        exec(QStringLiteral("insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, "
                            "i_mnth, i_year, cnt, price, i_holiday, i_night) values (2, %1, %2, "
                            "'%3', %4, %5, 2, 100, %6, %7)")
                 .arg(kind)
                 .arg(w)
                 .arg(d.toString(Qt::ISODate))
                 .arg(d.month())
                 .arg(d.year())
                 .arg(dayOff)
                 .arg(night));
    }
    // Every record with every column, the price as the server writes it.
    QStringList records() {
        return rowsOf(dm->ADO_DB,
                      QStringLiteral("select id, id_nom, id_o, id_p, d_date, i_mnth, i_year, "
                                     "i_smena, cnt, price::text, i_holiday, i_night from "
                                     "accounts_dep.fatigue order by id"));
    }
    // The records after `statement`, which is then undone.
    QStringList after(const QString& statement) {
        Transaction tx(dm->ADO_DB);  // never committed
        dm->ADO_DB.exec(statement);
        return records();
    }
    QString price(int worker, const QDate& d, int night, int dayOff) {
        return scalar(QStringLiteral("select price::text from accounts_dep.fatigue where "
                                     "id_p=%1 and d_date='%2' and i_night=%3 and i_holiday=%4 "
                                     "and id_o=7778 limit 1")
                          .arg(worker)
                          .arg(d.toString(Qt::ISODate))
                          .arg(night)
                          .arg(dayOff))
            .toString();
    }
};

TEST_F(AveragePriceTest, EveryMonthGetsTheSamePricesAsFromEveryProduct) {
    const QStringList before = records();
    // December (up to the first of January), November, a month with work but no production
    // records, and a month without work.
    for (const QDate& day :
         {QDate(2026, 12, 31), QDate(2026, 11, 1), QDate(2027, 1, 15), QDate(2027, 2, 1)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QStringList reference = after(reference::crossJoinAveragePriceSql(day));
        EXPECT_EQ(after(fatigue::averagePriceSql(day)), reference);
        EXPECT_EQ(records(), before);
        EXPECT_EQ(reference != before, day.month() != 2);
    }
}

TEST_F(AveragePriceTest, TheButtonsPricesAreTheWorkersEarningsPerHour) {
    const QStringList reference = after(reference::crossJoinAveragePriceSql({2026, 12, 1}));
    fatigue::computeAveragePrices(dm->ADO_DB, {2026, 12, 31});
    EXPECT_EQ(records(), reference);

    const QDate first(2026, 12, 1), last(2026, 12, 31);
    const struct {
        int worker;
        QDate day;
        int night, dayOff;
        const char* price;
    } cases[] = {
        {21, first, 0, 0, "4.46"},  // 31.25 / 7
        {21, last, 0, 0, "4.46"},   {21, first, 1, 0, "5.36"}, {21, first, 0, 1, "8.93"},
        {21, first, 1, 1, "10.71"}, {21, first, 2, 0, "6.25"}, {22, last, 0, 0, "4.46"},
        {23, last, 0, 0, "0"},      {24, last, 0, 0, "0"},     {25, last, 0, 0, "0.13"},
        {25, first, 1, 1, "0.30"},  {26, last, 0, 0, "0"},     {99, last, 0, 0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(price(c.worker, c.day, c.night, c.dayOff), QString::fromLatin1(c.price))
            << c.worker << " " << c.day.day() << " " << c.night << c.dayOff;
    // Other months and kinds keep theirs.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.fatigue where price=100")).toInt(),
        5);
}

TEST_F(AveragePriceTest, WithoutAnyProductEveryPriceOfTheMonthIsZero) {
    exec(QStringLiteral("delete from cmn_gds_and_srv.gds_and_srv"));
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.izdel")).toInt(), 0);
    const QDate day(2026, 12, 31);
    const QStringList reference = after(reference::crossJoinAveragePriceSql(day));
    fatigue::computeAveragePrices(dm->ADO_DB, day);
    EXPECT_EQ(records(), reference);
    EXPECT_EQ(price(21, day, 0, 0), QStringLiteral("0"));
    EXPECT_EQ(price(25, day, 0, 0), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// The years of the year lists.

TEST_F(DbTest, TheYearListsReadTheSameYearsAsFromEveryHoursRow) {
    const QString everyRow =
        QStringLiteral("select distinct ht.year from accounts_dep.h_tabel ht order by year");
    auto years = [&](const QString& sql) { return rowsOf(dm->ADO_DB, sql); };
    EXPECT_EQ(years(timesheets::kYearsSql), years(everyRow));
    EXPECT_TRUE(years(timesheets::kYearsSql).isEmpty());
    // Years with a gap between them, one of them with many rows and months, rows of both kinds.
    for (const auto& [year, month, type] :
         {std::tuple{2026, 3, 0}, std::tuple{2019, 12, 7777}, std::tuple{2026, 3, 7778},
          std::tuple{2026, 1, 0}, std::tuple{2021, 1, 0}, std::tuple{2026, 12, 0}})
        exec(QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, i_type) "
                            "values (11, %1, %2, %3, %4)")
                 .arg(type == 0 ? 1 : 0)
                 .arg(month)
                 .arg(year)
                 .arg(type));
    EXPECT_EQ(years(timesheets::kYearsSql), years(everyRow));
    EXPECT_EQ(years(timesheets::kYearsSql), (QStringList{"2019", "2021", "2026"}));
    Dataset q(&dm->ADO_DB, timesheets::kYearsSql);
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList{QStringLiteral("year")});
}

// ---------------------------------------------------------------------------------------------
// A month with a number far too large in one of its records.

// June 2026: Акимов has a production record of 2147483647 pieces at 10000 and maintenance
// works of 2147483647 hours, with their hours rows; May has ordinary work.
class TooLargeTest : public TimesheetDbTest {
protected:
    void SetUp() override {
        TimesheetDbTest::SetUp();
        exec(QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Акимов А. А.')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0)"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, "
                           "id_class_item) values (101, 'КМ-2', 501)"));
        for (const auto& [day, qty, cena] :
             {std::tuple{"2026-06-03", 2147483647, 10000}, std::tuple{"2026-05-04", 3, 10}})
            exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                                "brak, data, smena, time) values (11, 101, 7777, %1, %2, 0, "
                                "'%3', 1, 8)")
                     .arg(cena)
                     .arg(qty)
                     .arg(QString::fromLatin1(day)));
        work(11, 7777, 501, 0, {2026, 6, 3}, 2147483647, 150);
        work(11, 7777, 501, 0, {2026, 5, 4}, 8, 150);
        timesheets::rebuildShiftHours(dm->ADO_DB, {6, 2026});
        timesheets::rebuildShiftHours(dm->ADO_DB, {5, 2026});
        timesheets::rebuildTimePaidHours(dm->ADO_DB, {6, 2026});
        timesheets::rebuildTimePaidHours(dm->ADO_DB, {5, 2026});
    }
    // The one message shown since the last look: an error with the text naming June.
    void expectJuneTold() {
        const std::vector<msg::Message> shown = messages.take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, msg::Icon::Error);
        EXPECT_EQ(shown[0].text, QStringLiteral("Сумма денег или часов за июнь 2026 слишком "
                                                "велика для табеля: в записях этого месяца "
                                                "введено неверное число (проверьте количество, "
                                                "цену и часы)."));
    }
    QDate today{2026, 6, 17};
};

TEST_F(TooLargeTest, TheTimesheetsByPeopleTellTheMonthAndShowTheOtherMonths) {
    TForm27* f = forms().Form27;
    f->today = [this] { return today; };
    for (timesheets::Variant v :
         {timesheets::kPiece, timesheets::kGeneral, timesheets::kMaintenance}) {
        SCOPED_TRACE(timesheets::variantInfo(v).caption.toStdString());
        scripts.expect<TForm27>([&](TForm27& w) {
            expectJuneTold();
            EXPECT_EQ(child<QTableView>(w, "DBGrid")->model()->rowCount(), 0);
            // "Обновить" tells it again, as the error box does.
            click(w, "Button5");
            expectJuneTold();
            child<QComboBox>(w, "ComboBox1")->setCurrentIndex(4);  // May
            EXPECT_TRUE(messages.take().empty());
            EXPECT_EQ(child<QTableView>(w, "DBGrid")->model()->rowCount(), 1);
            click(w, "Button1");
        });
        f->run(nullptr, v);
    }
}

TEST_F(TooLargeTest, TheTimesheetsByGroupsTellTheMonthAndShowTheOtherMonths) {
    auto check = [&](QWidget& w) {
        expectJuneTold();
        EXPECT_EQ(child<QTableView>(w, "DBGridEh1")->model()->rowCount(), 0);
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(4);  // May
        EXPECT_TRUE(messages.take().empty());
        EXPECT_GT(child<QTableView>(w, "DBGridEh1")->model()->rowCount(), 0);
        click(w, "Button1");
    };
    TForm31* byGroups = forms().Form31;
    byGroups->today = [this] { return today; };
    scripts.expect<TForm31>([&](TForm31& w) { check(w); });
    byGroups->run(nullptr, 7777);
    TForm30* payroll = forms().Form30;
    payroll->today = [this] { return today; };
    scripts.expect<TForm30>([&](TForm30& w) { check(w); });
    payroll->run(nullptr);
}

TEST_F(TooLargeTest, OnlyAnOverflowIsToldAsTheMonthsSums) {
    Dataset piece(&dm->ADO_DB, timesheets::pieceSql());
    timesheets::bindVariantQuery(piece, {6, 2026});
    EXPECT_THROW(timesheets::openMonth(piece, {6, 2026}), timesheets::SumTooLarge);
    EXPECT_FALSE(piece.isOpen());
    Dataset wrong(&dm->ADO_DB, QStringLiteral("select 1/0"));
    try {
        timesheets::openMonth(wrong, {6, 2026});
        ADD_FAILURE() << "no error";
    } catch (const timesheets::SumTooLarge&) {
        ADD_FAILURE() << "a division by zero told as a sum too large";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("22012"));
    }
}

}  // namespace
