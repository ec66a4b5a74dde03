// The dataset layer against a real database: parameters, rows in memory, record numbers,
// locate, client-side filters, typed reads, the grid model, commands and transactions.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <ctime>

#include "data/dataset.h"
#include "tests/support/testdb.h"
#include "ui/messages.h"

using namespace korvet;
using korvet::test::DbTest;

// Each test gets a fresh public.t of four rows: Cyrillic text, a name with an embedded quote, a
// row 3 that is NULL in every column but id and fio, timestamps with and without a time, and two
// kinds.
class DatasetTest : public DbTest {
protected:
    // The base SetUp runs first so that the connection exists before the table is created.
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral(
            "create table public.t(id integer, fio text, summa numeric(12,2), price double "
            "precision, data date, vvod timestamp, ok varchar(2), kind smallint)"));
        exec(QStringLiteral(
            "insert into public.t values "
            "(1, 'Иванов Иван', 12.50, 0.1235, '2024-07-22', '2024-07-22 10:11:12', 'ok', 0),"
            "(2, 'Ёлкин Пётр', 3.00, 2.4, '2024-07-23', '2024-07-23', 'no', 1),"
            "(3, 'Ивашов Олег', null, null, null, null, null, 0),"
            "(4, 'О''Коннор Шон', 1.10, 1.03125, '2024-07-22', '2024-07-22', 'да', 1)"));
    }
};

TEST_F(DatasetTest, OpensWithNamedParametersAndHoldsRowsInMemory) {
    Dataset ds(&dm->ADO_DB);
    // The statement is given as lines. :data and :ok are bound in the where clause, while the
    // quoted ':data' stays a text literal, and the query must still return its two rows.
    ds.setSqlLines({QStringLiteral("select id, fio, data::date as data from public.t"),
                    QStringLiteral("where data=:data and ok<>:ok and fio::text <> ':data'"),
                    QStringLiteral("order by id")});
    ds.setParam(QStringLiteral("data"), QDate(2024, 7, 22));
    ds.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    ds.open();
    // Rows 1 and 4 have data 2024-07-22 and an ok other than 'ta'. Row 3's NULL data fails the
    // comparison, so the count is 2.
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.asInt(QStringLiteral("ID")), 1);  // field names ignore letter case
    ds.next();
    EXPECT_EQ(ds.asString(QStringLiteral("fio")), QStringLiteral("О'Коннор Шон"));
    ds.next();
    // next past the last row sets eof and leaves recNo on that last row, here 2.
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);

    // The rows stay as fetched until the dataset is reopened, also those not read yet, and
    // also across other statements and transactions on the connection.
    Dataset other(&dm->ADO_DB, QStringLiteral("select id, fio from public.t order by id"));
    other.open();
    exec(QStringLiteral("delete from public.t"));
    {
        Transaction tx(dm->ADO_DB);
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(50)"));
        tx.commit();
    }
    // ds still reports its two rows after the delete and the committed insert, because the rows
    // live in memory.
    EXPECT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 1);
    // Record 4 was never visited before the delete, yet it reads back, so every row was fetched at
    // open.
    other.setRecNo(4);
    EXPECT_EQ(other.asString(QStringLiteral("fio")), QStringLiteral("О'Коннор Шон"));
    // The filter works on the held rows: only id 2 is visible, and the cursor moves onto it.
    other.setFilter(QStringLiteral("id=2"));
    other.setFiltered(true);
    EXPECT_EQ(other.recordCount(), 1);
    EXPECT_EQ(other.asString(QStringLiteral("fio")), QStringLiteral("Ёлкин Пётр"));
    // Reopening runs the query again on the changed table, where only id 50 with a NULL date
    // remains. The dataset is empty, recNo is 0 and typed reads give 0.
    ds.reopenKeepingPosition();
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 0);
}

TEST_F(DatasetTest, RecordNumbersNavigationAndLocate) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    ds.open();
    ds.setRecNo(3);
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 3);
    ds.prior();
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 2);
    ds.last();
    EXPECT_EQ(ds.recNo(), 4);
    ds.setRecNo(99);  // past the end: the last row
    EXPECT_EQ(ds.recNo(), 4);

    // With true as the third argument, the lower-case name finds row 2. With false the same text
    // finds nothing, so the case of the letters then counts.
    EXPECT_TRUE(ds.locate(QStringLiteral("fio"), QStringLiteral("ёлкин пётр"), true));
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 2);
    EXPECT_FALSE(ds.locate(QStringLiteral("fio"), QStringLiteral("ёлкин пётр"), false));
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 2);  // a failed locate leaves the cursor
    // The id is given as the text "4" and still finds the integer column's row.
    EXPECT_TRUE(ds.locate(QStringLiteral("id"), QStringLiteral("4"), true));
    EXPECT_EQ(ds.recNo(), 4);

    // Reopening puts the cursor back on the same record number.
    ds.setRecNo(3);
    // The query is run again and the cursor is set back to record number 3, since that number
    // still exists.
    ds.reopenKeepingPosition();
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(DatasetTest, ClientFilterWorksOnFetchedRows) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    ds.open();
    ds.setRecNo(4);
    // likeFilter builds the expression text. Setting a filter changes nothing until
    // setFiltered(true) switches it on.
    ds.setFilter(likeFilter(QStringLiteral("fio"), QStringLiteral("Ив%")));
    EXPECT_EQ(ds.recordCount(), 4);  // not switched on yet
    ds.setFiltered(true);
    // 'Ив%' matches Иванов and Ивашов, rows 1 and 3. The current row 4 is now hidden, so the
    // cursor goes to the first visible row.
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 1);

    // likeFilter must quote the apostrophe in the search text so that the expression still parses
    // and matches only О'Коннор.
    ds.setFilter(likeFilter(QStringLiteral("fio"), QStringLiteral("О'К%")));
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 4);

    // kind=1 shows rows 2 and 4, and the filter can be replaced while it is switched on.
    ds.setFilter(QStringLiteral("kind=1"));
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.asInt(QStringLiteral("id")), 4);  // the current row stays when still visible

    // A percent sign in a search text is only a wildcard; no error.
    ds.setFilter(likeFilter(QStringLiteral("fio"), QStringLiteral("%%%")));
    // All four names match, because every percent sign is taken as a wildcard.
    EXPECT_EQ(ds.recordCount(), 4);

    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
    // The filter survives a reopen.
    ds.setFilter(QStringLiteral("kind=0"));
    ds.setFiltered(true);
    // Close and open run the query again, and the stored filter applies at once: kind=0 leaves
    // rows 1 and 3.
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DatasetTest, TypedReadsAndEmptyFields) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    // A closed dataset reads as empty fields.
    EXPECT_EQ(ds.asDouble(QStringLiteral("price")), 0.0);
    EXPECT_EQ(ds.asString(QStringLiteral("fio")), QString());
    ds.open();
    EXPECT_DOUBLE_EQ(ds.asDouble(QStringLiteral("summa")), 12.5);
    EXPECT_DOUBLE_EQ(ds.asDouble(QStringLiteral("price")), 0.1235);
    EXPECT_EQ(ds.asDate(QStringLiteral("data")), QDate(2024, 7, 22));
    EXPECT_EQ(ds.asDateTime(QStringLiteral("vvod")).date(), QDate(2024, 7, 22));
    EXPECT_EQ(ds.asDateTime(QStringLiteral("vvod")).time(), QTime(10, 11, 12));
    // asString writes a timestamp as day.month.year hour:minute:second.
    EXPECT_EQ(ds.asString(QStringLiteral("vvod")), QStringLiteral("22.07.2024 10:11:12"));
    EXPECT_EQ(ds.asString(QStringLiteral("ok")), QStringLiteral("ok"));
    // Row 3 is NULL in these columns. Typed reads give 0, an empty string or an invalid date, and
    // only isNull tells a NULL from a zero.
    ds.setRecNo(3);
    EXPECT_TRUE(ds.isNull(QStringLiteral("summa")));
    EXPECT_EQ(ds.asInt(QStringLiteral("summa")), 0);
    EXPECT_EQ(ds.asDouble(QStringLiteral("price")), 0.0);
    EXPECT_EQ(ds.asString(QStringLiteral("ok")), QString());
    EXPECT_FALSE(ds.asDate(QStringLiteral("data")).isValid());
    ds.setRecNo(4);
    EXPECT_EQ(ds.asString(QStringLiteral("ok")), QStringLiteral("да"));
    // An unknown field name throws DbError instead of giving an empty value.
    EXPECT_THROW(ds.value(QStringLiteral("no_such_field")), DbError);
}

TEST_F(DatasetTest, CyrillicTextRoundTripsAndUpperCases) {
    // Named parameters are passed as a map and bound by the connection's exec. The server's upper
    // then turns the Cyrillic letters, Ё among them, to capitals.
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id, fio) values(:id, :fio)"),
                    {{QStringLiteral("id"), 9},
                     {QStringLiteral("fio"), QStringLiteral("Щукина Алёна Юрьевна")}});
    Dataset ds(&dm->ADO_DB, QStringLiteral("select fio, upper(fio) as u from public.t where id=9"));
    ds.open();
    EXPECT_EQ(ds.asString(QStringLiteral("fio")), QStringLiteral("Щукина Алёна Юрьевна"));
    EXPECT_EQ(ds.asString(QStringLiteral("u")), QStringLiteral("ЩУКИНА АЛЁНА ЮРЬЕВНА"));
}

TEST_F(DatasetTest, AFailingStatementThrowsTheServersMessageAndStaysClosed) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.no_such_table"));
    try {
        ds.open();
        // This line is reached only when open does not throw.
        FAIL() << "no error";
    } catch (const DbError& e) {
        // message() carries the server's text, which names the missing table.
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table"))) << e.what();
    }
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 0);
    // The standard error display shows the text.
    msg::guarded([&] { ds.open(); });
    auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, msg::Icon::Error);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("no_such_table")));
}

TEST_F(DatasetTest, TransactionRollsBackEverythingWhenAStatementFails) {
    try {
        // The second insert throws, so the guard leaves its scope without commit, and the first
        // insert is rolled back with it.
        Transaction tx(dm->ADO_DB);
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(100)"));
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values('x')"));  // fails
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(101)"));
        tx.commit();
        FAIL() << "no error";
    } catch (const DbError&) {
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.t where id>=100")).toInt(), 0);

    {
        Transaction tx(dm->ADO_DB);
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(100)"));
        {
            Transaction inner(dm->ADO_DB);  // joins the outer one
            dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(101)"));
            inner.commit();
        }
        // Both inserts become visible only through the outer commit, which gives a count of 2.
        tx.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.t where id>=100")).toInt(), 2);

    // An inner guard left without commit (its work failed and the error was handled) dooms the
    // outer one: the outer commit rolls everything back and says so.
    {
        Transaction tx(dm->ADO_DB);
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(110)"));
        try {
            // This guard is destroyed without commit when the exception leaves its block, and that
            // marks the outer transaction as failed.
            Transaction inner(dm->ADO_DB);
            dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(111)"));
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
        }
        EXPECT_THROW(tx.commit(), DbError);
    }
    // Both 110 and 111 are gone after the refused commit.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.t where id>=110")).toInt(), 0);

    // Autocommit again after the transaction.
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id) values(102)"));
    // A second connection sees 100, 101 and 102. That proves 102 was committed on its own, outside
    // any transaction.
    auto other = otherConnection();
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from public.t where id>=100")).toInt(),
              3);
}

TEST_F(DatasetTest, LongTextsComeBackWholeWhereverTheirPiecesSplitACharacter) {
    // Texts longer than one read of the driver, in two-byte letters with a one-byte letter
    // first so that the pieces split a letter, and a plain one.
    const QString cyrillic = QStringLiteral("x") + QString(3001, QChar(0x0416));
    const QString plain = QString(5000, QLatin1Char('q'));
    dm->ADO_DB.exec(QStringLiteral("insert into public.t(id, fio) values(:a, :fa), (:b, :fb)"),
                    {{QStringLiteral("a"), 10},
                     {QStringLiteral("fa"), cyrillic},
                     {QStringLiteral("b"), 11},
                     {QStringLiteral("fb"), plain}});
    Dataset ds(&dm->ADO_DB, QStringLiteral("select fio from public.t where id>=10 order by id"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);
    // Each value must come back exactly as it was bound, letter for letter.
    EXPECT_EQ(ds.asString(QStringLiteral("fio")), cyrillic);
    ds.next();
    EXPECT_EQ(ds.asString(QStringLiteral("fio")), plain);
}

TEST_F(DatasetTest, TimestampsKeepTheirDigitsAlsoAtAClockChangeOfTheLocalZone) {
    // 02:30 does not exist in Berlin on 29.03.2026: local-time rules would move it to 03:30.
    const QByteArray oldTz = qgetenv("TZ");
    // setting TZ alone is not enough: tzset makes the C library read the new zone in this process.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    Dataset ds(&dm->ADO_DB, QStringLiteral("select timestamp '2026-03-29 02:30:00' as t, "
                                           "timestamp '2026-10-25 02:30:00' as u"));
    ds.open();
    const QString t = ds.asString(QStringLiteral("t"));
    const QString u = ds.asString(QStringLiteral("u"));
    // TZ is restored, or removed when it was unset, before the checks, so later tests run in the
    // usual zone.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    // Both the spring gap and the autumn hour that occurs twice read back with the digits stored
    // on the server.
    EXPECT_EQ(t, QStringLiteral("29.03.2026 02:30:00"));
    EXPECT_EQ(u, QStringLiteral("25.10.2026 02:30:00"));
}

// Each column gets NULL at a different g % 7, so over 300 rows every column has NULLs and values
// on every block of rows.
TEST_F(DatasetTest, EveryCellOfManyFetchedBlocksComesBackWithItsType) {
    // Several blocks of rows, every kind of column, an empty cell in every kind now and then,
    // and now and then a text longer than a cell's share of a block.
    Dataset ds(&dm->ADO_DB,
               QStringLiteral(
                   "select g, case when g%7=0 then null else g*10000000000 end as big, "
                   "case when g%7=1 then null else (g/8.0)::numeric(12,4) end as num, "
                   "case when g%7=2 then null else g*0.1::float8 end as dbl, "
                   "case when g%7=3 then null else date '2024-01-01'+g end as d, "
                   "case when g%7=4 then null else timestamp '2024-01-01 10:00:00.125' + "
                   "g*interval '1 minute' end as ts, "
                   "case when g%7=5 then null else time '08:00' + g*interval '1 second' end as tm, "
                   "case when g%7=6 then null when g%50=0 then 'ё'||repeat('Ж', 300+g) "
                   "else 'строка '||g end as txt, 4000000000::oid as o, "
                   "(array['Иванов', 'Петров', '', null, 'Иванов ', 'иванов'])[g%6+1] as fio, "
                   "(time '08:00' + g*interval '1 second')::time(3) as \"Время\", "
                   "(timestamp '2024-01-01 10:00:00' + g*interval '1 hour')::timestamp(0) as ts0 "
                   "from generate_series(1, 300) g order by g"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 300);
    for (int g = 1; g <= 300; ++g) {
        SCOPED_TRACE(g);
        ds.setRecNo(g);
        EXPECT_EQ(ds.value(QStringLiteral("g")), QVariant(g));
        const QVariant big = ds.value(QStringLiteral("big"));
        // The type is checked even on NULL rows, so a NULL cell keeps its column's type.
        EXPECT_EQ(big.typeId(), QMetaType::LongLong);
        EXPECT_EQ(big.isNull() ? -1 : big.toLongLong(), g % 7 == 0 ? -1 : g * 10000000000LL);
        const QVariant num = ds.value(QStringLiteral("num"));
        // numeric(12,4) comes back as Double, and g/8 has an exact binary value, so exact equality
        // holds.
        EXPECT_EQ(num.typeId(), QMetaType::Double);
        EXPECT_EQ(num.isNull() ? -1.0 : num.toDouble(), g % 7 == 1 ? -1.0 : g / 8.0);
        const QVariant dbl = ds.value(QStringLiteral("dbl"));
        EXPECT_EQ(dbl.isNull() ? -1.0 : dbl.toDouble(), g % 7 == 2 ? -1.0 : g * 0.1);
        const QVariant d = ds.value(QStringLiteral("d"));
        EXPECT_EQ(d.typeId(), QMetaType::QDate);
        EXPECT_EQ(d.toDate(), g % 7 == 3 ? QDate() : QDate(2024, 1, 1).addDays(g));
        const QVariant ts = ds.value(QStringLiteral("ts"));
        EXPECT_EQ(ts.typeId(), QMetaType::QDateTime);
        // Timestamps compare as UTC values with the 125 milliseconds kept. For example, g = 2
        // gives 10:02:00.125.
        EXPECT_EQ(
            ts.isNull() ? QDateTime() : ts.toDateTime(),
            g % 7 == 4
                ? QDateTime()
                : QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0, 125), Qt::UTC).addSecs(60 * g));
        const QVariant tm = ds.value(QStringLiteral("tm"));
        EXPECT_EQ(tm.typeId(), QMetaType::QTime);
        EXPECT_EQ(tm.toTime(), g % 7 == 5 ? QTime() : QTime(8, 0).addSecs(g));
        const QVariant txt = ds.value(QStringLiteral("txt"));
        EXPECT_EQ(txt.typeId(), QMetaType::QString);
        EXPECT_EQ(txt.isNull(), g % 7 == 6);
        if (g % 7 != 6) {
            // Every 50th row, with 7 not dividing g, holds 'ё' plus 300 + g letters Ж. For g = 100
            // that is 401 letters, longer than the other texts of the block.
            EXPECT_EQ(txt.toString(), g % 50 == 0
                                          ? QStringLiteral("ё") + QString(300 + g, QChar(0x0416))
                                          : QStringLiteral("строка %1").arg(g));
        }
        // Texts that come back again and again, and others nearly like them.
        const QStringList names = {QStringLiteral("Иванов"),  QStringLiteral("Петров"),
                                   QStringLiteral(""),        QString(),
                                   QStringLiteral("Иванов "), QStringLiteral("иванов")};
        // The array index is g % 6 + 1, so names[g % 6] is the expected value, and g % 6 == 3
        // picks the NULL element.
        const QVariant fio = ds.value(QStringLiteral("fio"));
        EXPECT_EQ(fio.isNull(), g % 6 == 3);
        EXPECT_EQ(fio.toString(), names[g % 6]);
        // An unsigned four-byte number past the range of int keeps its value.
        EXPECT_EQ(ds.value(QStringLiteral("o")).toLongLong(), 4000000000LL);
        // Times with fractional digits and timestamps without are told from dates too, and a
        // field is found by its name in any letters.
        const QVariant time3 = ds.value(QStringLiteral("время"));
        EXPECT_EQ(time3.typeId(), QMetaType::QTime);
        EXPECT_EQ(time3.toTime(), QTime(8, 0).addSecs(g));
        const QVariant ts0 = ds.value(QStringLiteral("ts0"));
        EXPECT_EQ(ts0.typeId(), QMetaType::QDateTime);
        EXPECT_EQ(ts0.toDateTime(),
                  QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC).addSecs(3600 * g));
    }

    // The connection's statements work as before afterwards, with other columns.
    EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("select count(*) from public.t")).toInt(), 4);
    // After many blocks, a new statement with other columns still reads correctly.
    Dataset other(&dm->ADO_DB, QStringLiteral("select fio from public.t where id=2"));
    other.open();
    EXPECT_EQ(other.asString(QStringLiteral("fio")), QStringLiteral("Ёлкин Пётр"));
}
