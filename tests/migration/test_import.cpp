// The legacy import: a small earlier database in a SQLite file behind the data source "Tabel",
// the test database behind "Tabel_PgSQL" (both defined by scripts/odbc-dsn.sh in an odbc.ini of
// the test's own), and the test database's production records.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "data/datamodule.h"
#include "data/retry.h"
#include "migration/import.h"
#include "migration/importmenu.h"
#include "tests/migration/legacy_schema.h"
#include "tests/support/testdb.h"

namespace korvet::test {
namespace {

using migration::importTables;
using migration::runImport;
using migration::Sources;

// The earlier database (kLegacySchema): every table the import reads, a few rows each, with
// Cyrillic texts, a quote inside a text, an empty day and an empty address.
const char* const kLegacyRows = R"(
insert into H_TABEL (id, w_id, month, year, smena, d1, d2, d3, d31)
    values (2, 1001, 11, 2026, 1, 8, 8, null, 4);
insert into H_TABEL (id, w_id, month, year, smena, d5) values (1, 1002, 10, 2026, 3, 12);
insert into IZDEL values (1, 'Кронштейн К-1', 'Кронштейны', 1.25);
insert into IZDEL values (2, 'Рама "Р-2"', 'Рамы', 12.5);
insert into NOMENKL values (5, 'Кронштейны', 'К-1');
insert into NOMENKL values (9, 'Рамы', 'Р-2');
insert into OPER values (2, 2, 1, 7.25, 2);
insert into OPER values (1, 1, 0, 0.1, 1);
insert into VID_OPER values (1, 'РЕЗКА');
insert into VID_OPER values (2, 'ПОКРАСКА ПОРОШКОВАЯ');
insert into WORKERS values (1, 'О''Нил А.Б.', 'ул. Ленина, 1');
insert into WORKERS values (2, 'Петров П.П.', null);
)";

// Every copied column of the seven tables, as one text per table (rows in id order; nomenkl,
// whose ids the database assigns, without its ids).
const std::vector<std::pair<QString, QString>> kContents = {
    {"h_tabel",
     "select id, w_id, month, year, smena, i_type, d1, d2, d3, d5, d31 "
     "from accounts_dep.h_tabel order by id"},
    {"izdel", "select id, marka, nom, massa from accounts_dep.izdel order by id"},
    {"nomenkl", "select marka, nom from accounts_dep.nomenkl order by marka, nom"},
    {"oper", "select id, vid, naimen, cena, i_id from accounts_dep.oper order by id"},
    {"vid_oper", "select id, vid from accounts_dep.vid_oper order by id"},
    {"workers", "select id, fio, addr from accounts_dep.workers order by id"},
    {"smena",
     "select id, w_id, i_id, o_id, kol_vo, brak, smena, cena, color, ok, data, time, "
     "vvod from accounts_dep.smena order by id"},
};

// The driver manager reads the user's data sources (ODBCINI) once per process, at its first
// connection, and keeps what it read. So the sources are written once, before anything
// connects, and name the same places for every test of the process: a legacy file in the
// process's folder, rewritten by each test, and a target database of the process's own name,
// cloned afresh for each test.
struct ProcessSources {
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    QString legacyFile = dir.filePath(QStringLiteral("tabel.db"));
    QString database = QStringLiteral("t_import_%1").arg(QCoreApplication::applicationPid());
};

const ProcessSources& processSources() {
    static ProcessSources sources;
    static const bool written = [] {
        ProcessSources* s = &sources;
        qputenv("ODBCINI", s->ini.toLocal8Bit());
        QProcess script;
        script.start(
            QStringLiteral("bash"),
            {QDir(qEnvironmentVariable("KORVET_SOURCE_DIR"))
                 .filePath(QStringLiteral("scripts/odbc-dsn.sh")),
             QStringLiteral("--legacy"), s->legacyFile, QStringLiteral("--database"), s->database,
             QStringLiteral("--server"), testServer(), QStringLiteral("--ini"), s->ini});
        if (!script.waitForFinished(30000) || script.exitCode() != 0)
            ADD_FAILURE() << "scripts/odbc-dsn.sh: " << script.readAllStandardError().toStdString();
        return true;
    }();
    EXPECT_TRUE(written);
    return sources;
}

// The connection that creates and drops the test databases.
Database& admin() {
    static Database* a = [] {
        auto* d = new Database(QStringLiteral("import_test_admin"));
        d->setConnectionString(adminConnectionString(QStringLiteral("postgres")));
        d->open();
        return d;
    }();
    return *a;
}

class ImportTest : public ::testing::Test {
protected:
    // A template made from a newer database definition than the shared ones can be named for
    // a local run; CI uses the shared demo template.
    static QString templateName() {
        const QString name = qEnvironmentVariable("KORVET_MIGRATION_TEMPLATE");
        return name.isEmpty() ? QString::fromLatin1(kDemoTemplate) : name;
    }

    void SetUp() override {
        const ProcessSources& p = processSources();  // before the first connection
        legacyFile = p.legacyFile;
        database = p.database;
        QFile::remove(legacyFile);
        admin().exec(QStringLiteral("drop database if exists %1 with (force)").arg(database));
        admin().exec(
            QStringLiteral("create database %1 template %2").arg(database, templateName()));
        dm = std::make_unique<TDataModule6>(QStringLiteral("ADO_DB_import"));
        dm->ADO_DB.setConnectionString(connectionString(database, testServer()));
        dm->ADO_DB.open();
    }

    void TearDown() override {
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "unexpected message box \"" << m.caption.toStdString()
                          << "\": " << m.text.toStdString();
        dm.reset();
        admin().exec(QStringLiteral("drop database if exists %1 with (force)").arg(database));
    }

    void exec(const QString& sql) { dm->ADO_DB.exec(sql); }
    QVariant scalar(const QString& sql) { return dm->ADO_DB.scalar(sql); }

    // Writes the legacy file: the tables, then `rows` (the fixture's rows by default).
    void makeLegacy(const QString& rows = QString::fromUtf8(kLegacyRows)) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), legacyFile});
        ASSERT_TRUE(sqlite.waitForStarted());
        sqlite.write(QString::fromUtf8(kLegacySchema).toUtf8() + rows.toUtf8());
        sqlite.closeWriteChannel();
        ASSERT_TRUE(sqlite.waitForFinished(30000));
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    }

    QString mainConnection() const { return connectionString(database, testServer()); }
    Sources sources() const { return Sources{mainConnection()}; }

    // The rows of a query as text, one line per row, fields separated by '|'.
    QString rowsOf(const QString& sql, const SqlParams& params = {}) {
        QStringList lines;
        QSqlQuery q = dm->ADO_DB.query(sql, params);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.isNull(i) ? QStringLiteral("∅") : q.value(i).toString());
            lines.append(fields.join(QLatin1Char('|')));
        }
        return lines.join(QLatin1Char('\n'));
    }

    std::map<QString, QString> contents() {
        std::map<QString, QString> c;
        for (const auto& [table, sql] : kContents)
            c[table] = rowsOf(sql);
        return c;
    }

    qlonglong count(const QString& sql) { return scalar(sql).toLongLong(); }

    QString legacyFile;
    QString database;
    std::unique_ptr<TDataModule6> dm;
    MessageRecorder messages;
};

TEST_F(ImportTest, ReplacesTheSevenTablesInOrderAndTheJournalShowsTheImportedRecords) {
    makeLegacy();
    // A production record of the current database on the products and operations that the
    // earlier database brings, by a worker of the current database.
    exec(
        "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
        "color, time, ok) values (1001, 1, 1, 4.5, 10, 1, '01.02.2025', 1, 1, 8, 'no')");
    const qlonglong records = count("select count(*) from accounts_dep.smena");

    std::vector<QString> progress;
    const auto result = importTables(sources(), [&](const QString& t, qlonglong i, qlonglong n) {
        progress.push_back(migration::progressText(t, i, n));
    });

    const std::vector<std::pair<QString, qlonglong>> expected = {
        {"accounts_dep.h_tabel", 2},    {"accounts_dep.izdel", 2},    {"accounts_dep.nomenkl", 2},
        {"accounts_dep.oper", 2},       {"accounts_dep.vid_oper", 2}, {"accounts_dep.workers", 2},
        {"accounts_dep.smena", records}};
    ASSERT_EQ(result.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result[i].target, expected[i].first);
        EXPECT_EQ(result[i].rows, expected[i].second) << expected[i].first.toStdString();
    }

    EXPECT_EQ(rowsOf("select id, w_id, month, year, smena, i_type, d1, d2, d3, d5, d31 "
                     "from accounts_dep.h_tabel order by id"),
              "1|1002|10|2026|3|0|∅|∅|∅|12|∅\n"
              "2|1001|11|2026|1|0|8|8|∅|∅|4");
    // The earlier products, with their groups, and the reserved products put back.
    EXPECT_EQ(rowsOf("select id, marka, nom, massa from accounts_dep.izdel order by id"),
              "1|Кронштейн К-1|Кронштейны|1.25\n"
              "2|Рама \"Р-2\"|Рамы|12.5\n"
              "7777|ХОЗ. РАБОТЫ|Общецеховые работы|0\n"
              "7778|СР. СДЕЛЬНАЯ|Общецеховые работы|0\n"
              "7780|ОПЕРАТОР ПОКРАСКИ|Общецеховые работы|0");
    EXPECT_EQ(rowsOf("select marka, nom from accounts_dep.nomenkl order by id"),
              "К-1|Кронштейны\nР-2|Рамы");
    EXPECT_EQ(rowsOf("select id, vid, naimen, cena, i_id from accounts_dep.oper order by id"),
              "1|1|0|0.1|1\n2|2|1|7.25|2\n"
              "7777|7777|0|∅|7777\n7778|7778|0|∅|7778\n7779|7779|0|∅|7777\n7780|7780|0|∅|7780");
    EXPECT_EQ(rowsOf("select id, vid from accounts_dep.vid_oper order by id"),
              "1|РЕЗКА\n2|ПОКРАСКА ПОРОШКОВАЯ\n"
              "7777|ХОЗ. РАБОТЫ\n7778|СР. СДЕЛЬНАЯ\n7779|ПОДСОБНЫЕ РАБОТЫ\n7780|ОПЕРАТОР ПОКРАСКИ");
    EXPECT_EQ(rowsOf("select id, fio, addr from accounts_dep.workers order by id"),
              "1|О'Нил А.Б.|ул. Ленина, 1\n2|Петров П.П.|∅");
    // The hourly norm rows of the reserved operations are still there.
    EXPECT_EQ(
        rowsOf(
            "select o_id, price from accounts_dep.norm where o_id in (7777, 7778) order by o_id"),
        "7777|150\n7778|100");

    // The journal of that day lists the record with the earlier product and operation kind.
    QSqlQuery journal =
        dm->ADO_DB.query(dm->Smena1.sql(), {{"data", QDate(2025, 2, 1)}, {"ok", "ta"}});
    ASSERT_TRUE(journal.next());
    EXPECT_EQ(journal.value("marka").toString(), "Кронштейн К-1");
    EXPECT_EQ(journal.value("vid").toString(), "РЕЗКА");
    EXPECT_EQ(journal.value("nmn").toString(), "Готовая продукция");
    EXPECT_DOUBLE_EQ(journal.value("summa").toDouble(), 40.5);
    EXPECT_FALSE(journal.next());

    // One text per batch; each table ends with all its rows.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "H_TABEL: 2 из 2 записей");
    for (const char* t : {"H_TABEL: 2 из 2", "IZDEL: 2 из 2", "NOMENKL: 2 из 2", "OPER: 2 из 2",
                          "VID_OPER: 2 из 2", "WORKERS: 2 из 2"})
        EXPECT_NE(std::find(progress.begin(), progress.end(), QString(t) + " записей"),
                  progress.end())
            << t;
    EXPECT_EQ(progress.back(), QStringLiteral("smena: %1 из %1 записей").arg(records));

    // New rows get ids above the copied ones.
    EXPECT_EQ(
        scalar("insert into accounts_dep.workers (fio) values ('Новый') returning id").toLongLong(),
        3);
}

TEST_F(ImportTest, TheProductionRecordsSurviveTheEmptyingOfTheirOwnTable) {
    makeLegacy();
    // A record with an entry time to the millisecond, an empty acceptance mark, a record of the
    // painting operator and one with a price that has no short decimal form.
    exec(
        "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena, time, "
        "ok, vvod) values (1002, 1, 1, 1.0/3, 7, '31.12.2025', 4, 11, '', "
        "'31.12.2025 23:59:58.123')");
    exec(
        "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena, color, "
        "ok) values (1003, 7780, 7780, 2.2, 1, '15.03.2025', 2, 7780, 'да')");
    const QString before = rowsOf(kContents.back().second);
    ASSERT_GT(count("select count(*) from accounts_dep.smena"), 2000);

    importTables(sources());

    EXPECT_EQ(rowsOf(kContents.back().second), before);
}

TEST_F(ImportTest, ARecordSavedDuringTheImportIsKept) {
    makeLegacy();
    const qlonglong before = count("select count(*) from accounts_dep.smena");
    // Another workstation saves a record once the import has begun copying: after the records
    // were read, before their table is emptied. Its save waits for the import to end, at most
    // as long as the import lets it.
    std::unique_ptr<QThread> other;
    std::atomic<bool> saved = false;
    auto save = [&] {
        Database db(QString{});
        db.setConnectionString(mainConnection());
        db.open();
        db.exec(
            "insert into accounts_dep.smena (w_id, i_id, o_id, color, data, smena, ok) "
            "values (1001, 1, 1, 654321, '02.02.2025', 2, 'no')");
        saved = true;
    };
    importTables(sources(), [&](const QString& table, qlonglong, qlonglong) {
        if (table != "H_TABEL" || other)
            return;
        other.reset(QThread::create(save));
        other->start();
        other->wait(QDeadlineTimer(2000));
    });
    ASSERT_TRUE(other);
    other->wait();
    EXPECT_TRUE(saved);
    EXPECT_EQ(count("select count(*) from accounts_dep.smena"), before + 1);
    EXPECT_EQ(count("select count(*) from accounts_dep.smena where color = 654321"), 1);
}

TEST_F(ImportTest, ADeadlockWithAWorkstationsSaveRunsTheImportAgainWithTheSavedRecord) {
    makeLegacy();
    const qlonglong before = count("select count(*) from accounts_dep.smena");
    // Another workstation is changing a product when the import begins copying; the import waits
    // for that product to empty the products, the workstation then saves a record and waits for
    // the import's lock on the records: the server undoes the import, which waited first.
    std::promise<void> holdsProduct;
    std::string otherError;
    auto workstation = [&] {
        bool told = false;
        try {
            Database db(QString{});
            db.setConnectionString(adminConnectionString(database));
            db.open();
            // Looks for a deadlock only after half a minute: the import finds it first. (The
            // administrator's session: the client's role may not change the setting.)
            db.exec("set deadlock_timeout = '30s'");
            Database watcher(QString{});
            watcher.setConnectionString(mainConnection());
            watcher.open();
            Transaction tx(db);
            db.exec("update accounts_dep.izdel set nom=nom where id=7777");
            holdsProduct.set_value();
            told = true;
            const QString importWaitsForIt =
                "select count(*) > 0 from pg_stat_activity where datname=current_database() and "
                "wait_event_type='Lock' and query like '%delete from accounts_dep.izdel %'";
            bool importWaits = false;
            for (int i = 0; i < 1000 && !importWaits; ++i) {
                importWaits = watcher.scalar(importWaitsForIt).toBool();
                if (!importWaits)
                    QThread::msleep(10);
            }
            if (!importWaits)
                throw std::runtime_error("the import never waited for the product");
            db.exec(
                "insert into accounts_dep.smena (w_id, i_id, o_id, color, data, smena, ok) "
                "values (1001, 1, 1, 654322, '02.02.2025', 2, 'no')");
            tx.commit();
        } catch (const std::exception& e) {
            otherError = e.what();
            if (!told)
                holdsProduct.set_value();
        }
    };
    std::thread other;
    const int retriesBefore = conflictRetries();
    migration::ImportResult result;
    try {
        result = importTables(sources(), [&](const QString& table, qlonglong, qlonglong) {
            if (table != "H_TABEL" || other.joinable())
                return;
            other = std::thread(workstation);
            holdsProduct.get_future().wait();
        });
    } catch (const DbError& e) {
        ADD_FAILURE() << "the deadlock reached the user: " << e.what();
    }
    if (other.joinable())
        other.join();
    EXPECT_EQ(otherError, "");
    EXPECT_EQ(conflictRetries(), retriesBefore + 1);
    // The second run read the records with the one saved meanwhile, and copied everything.
    ASSERT_EQ(result.size(), migration::tablePairs().size());
    EXPECT_EQ(result.back().rows, before + 1);
    EXPECT_EQ(count("select count(*) from accounts_dep.smena"), before + 1);
    EXPECT_EQ(count("select count(*) from accounts_dep.smena where color = 654322"), 1);
    EXPECT_EQ(rowsOf("select id, marka from accounts_dep.izdel where id < 7777 order by id"),
              "1|Кронштейн К-1\n2|Рама \"Р-2\"");
}

TEST_F(ImportTest, AnEarlierDatabaseMadeFromTheDemoDataImportsBackWithTheJournalUnchanged) {
    // The demo's legacy file, as scripts/odbc-dsn.sh makes it from a database.
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {QDir(qEnvironmentVariable("KORVET_SOURCE_DIR"))
                      .filePath(QStringLiteral("scripts/odbc-dsn.sh")),
                  QStringLiteral("--legacy"), legacyFile, QStringLiteral("--fill-from"), database,
                  QStringLiteral("--database"), database, QStringLiteral("--server"), testServer(),
                  QStringLiteral("--ini"), processSources().ini});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    const QDate day = scalar("select max(data) from accounts_dep.smena where smena = 1").toDate();
    const QString journalSql = dm->Smena1.sql();
    const SqlParams params{{"data", day}, {"ok", "ta"}};
    const QString journalBefore = rowsOf(journalSql, params);
    ASSERT_FALSE(journalBefore.isEmpty());

    const auto result = importTables(sources());

    EXPECT_GT(result[0].rows, 0);  // the production hours rows
    EXPECT_EQ(rowsOf(journalSql, params), journalBefore);
}

// Tables of more rows than one insert takes, and production records of more than one fetch of
// their cursor: every row arrives as it was, each table in batches as it is read.
class ImportBatchTest : public ImportTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImportBatchTest, CopiesEveryRowAsItWasWhileReadingABatchAtATime) {
    // 2,346 operations: two full inserts and a part.
    makeLegacy(QString::fromUtf8(kLegacyRows) +
               "with recursive n(i) as (select 3 union all select i + 1 from n where i < 2346) "
               "insert into OPER select i, 1 + i % 2, i % 2, i * 0.01, 1 + i % 2 from n;");
    // Production records up to GetParam() in all, one with a quote in its mark.
    const qlonglong records = GetParam();
    const qlonglong demo = count("select count(*) from accounts_dep.smena");
    ASSERT_LT(demo, records);
    exec(QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, "
                        "data, smena, color, time, ok, vvod) select 1001 + g % 7, 1, 1 + g % 2, "
                        "g / 7.0, g, g % 3, make_date(2025, 1 + g % 12, 1 + g % 28), 1 + g % 4, "
                        "g, g % 12, 'no', make_timestamp(2025, 1, 1, g % 24, g % 60, g % 60) "
                        "from generate_series(1, %1) g")
             .arg(records - demo));
    exec(
        "update accounts_dep.smena set ok = 'д''' where id = (select max(id) from "
        "accounts_dep.smena)");
    const QString before = rowsOf(kContents.back().second);

    std::vector<QString> progress;
    qlonglong readingWhileWriting = 0;
    const auto result = importTables(sources(), [&](const QString& t, qlonglong i, qlonglong n) {
        progress.push_back(migration::progressText(t, i, n));
        // After the first insert of the records, the connection that reads them is still in the
        // middle of its cursor, holding the records' table, not done with a read of them all.
        if (t == "smena" && i == migration::kBatchRows)
            readingWhileWriting = count(
                "select count(*) from pg_locks l join pg_stat_activity a using (pid) "
                "where l.relation = 'accounts_dep.smena'::regclass and "
                "l.mode = 'AccessShareLock' and a.state = 'idle in transaction'");
    });

    EXPECT_EQ(readingWhileWriting, 1);
    EXPECT_EQ(result.back().rows, records);
    EXPECT_EQ(result[3].rows, 2346);
    EXPECT_EQ(rowsOf(kContents.back().second), before);
    EXPECT_EQ(count("select count(*) from accounts_dep.oper where id between 1 and 2346"), 2346);
    EXPECT_EQ(rowsOf("select id, vid, naimen, cena, i_id from accounts_dep.oper where id in "
                     "(1, 999, 1000, 1001, 2346) order by id"),
              "1|1|0|0.1|1\n999|2|1|9.99|2\n1000|1|0|10|1\n1001|2|1|10.01|2\n2346|1|0|23.46|1");

    // A text per insert, with the table's rows counted up front.
    const auto texts = [&](const QString& table) {
        QStringList of;
        for (const QString& p : progress)
            if (p.startsWith(table + ": "))
                of.append(p);
        return of.join(QLatin1Char(';'));
    };
    EXPECT_EQ(texts("OPER"),
              "OPER: 1000 из 2346 записей;OPER: 2000 из 2346 записей;OPER: 2346 из 2346 записей");
    QStringList expected;
    for (qlonglong done = 0; done < records;) {
        done = std::min(done + migration::kBatchRows, records);
        expected.append(QStringLiteral("smena: %1 из %2 записей").arg(done).arg(records));
    }
    EXPECT_EQ(texts("smena"), expected.join(QLatin1Char(';')));
}

// Records filling their fetches exactly (the last fetch comes back empty), and one more.
INSTANTIATE_TEST_SUITE_P(Fetches, ImportBatchTest,
                         ::testing::Values(2 * migration::kFetchRows,
                                           2 * migration::kFetchRows + 1));

TEST_F(ImportTest, RunningTwiceGivesTheSameContents) {
    makeLegacy();
    importTables(sources());
    const auto once = contents();
    importTables(sources());
    EXPECT_EQ(contents(), once);
    EXPECT_EQ(count("select count(*) from accounts_dep.nomenkl"), 2);
}

TEST_F(ImportTest, AnEmptySourceTableLeavesOnlyTheTargetsRowsWithIdZeroOrBelow) {
    QString rows = QString::fromUtf8(kLegacyRows);
    makeLegacy(rows + "delete from WORKERS; delete from NOMENKL; delete from H_TABEL;");
    exec(
        "insert into accounts_dep.workers (id, fio) values (0, 'нулевой'), (-3, 'минус'), "
        "(5, 'удаляемый')");
    exec(
        "insert into accounts_dep.h_tabel (id, w_id, month, year, smena) values (0, 1001, 1, "
        "2026, 1)");

    const auto result = importTables(sources());

    EXPECT_EQ(result[0].rows, 0);
    EXPECT_EQ(result[2].rows, 0);
    EXPECT_EQ(result[5].rows, 0);
    EXPECT_EQ(rowsOf("select id, fio from accounts_dep.workers order by id"),
              "-3|минус\n0|нулевой");
    EXPECT_EQ(rowsOf("select id from accounts_dep.h_tabel"), "0");
    EXPECT_EQ(count("select count(*) from accounts_dep.nomenkl"), 0);
}

// A failure anywhere leaves all seven tables as they were, also those copied before it.
struct FailureCase {
    const char* name;
    const char* legacyRows;    // after the fixture's rows
    const char* targetSetUp;   // on the test database before the import
    const char* message;       // part of the error the user sees
    const char* lastProgress;  // the hidden label's text when the import stopped
};

class ImportFailureTest : public ImportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImportFailureTest, StopsTheImportAndChangesNothing) {
    const FailureCase& c = GetParam();
    makeLegacy(QString::fromUtf8(kLegacyRows) + QString::fromUtf8(c.legacyRows));
    if (*c.targetSetUp)
        exec(QString::fromUtf8(c.targetSetUp));
    const auto before = contents();

    // As from the journal's menu item: the failure reaches the standard error display.
    QLabel label;
    label.hide();
    msg::guarded([&] { migration::ImportClick(mainConnection(), &label); });

    const auto shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.message))) << shown[0].toStdString();
    const auto after = contents();
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    EXPECT_EQ(label.text(), QString::fromUtf8(c.lastProgress));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ImportFailureTest,
    ::testing::Values(
        // The earlier database has a kind with id 0, which the target keeps.
        FailureCase{"SourceRowCollidesWithAKeptRow", "insert into VID_OPER values (0, 'ноль');",
                    "insert into accounts_dep.vid_oper (id, vid) values (0, 'нулевой')",
                    "duplicate key", "OPER: 2 из 2 записей"},
        // The earlier database lacks a table: the sources are read in full before anything
        // is written.
        FailureCase{"SourceTableMissing", "drop table VID_OPER;", "", "VID_OPER", ""},
        // A text too long for its target column.
        FailureCase{
            "ValueTooLongForTheTarget",
            "update VID_OPER set vid = replace(hex(zeroblob(200)), '00', 'x') where id = 2;", "",
            "too long", "OPER: 2 из 2 записей"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ImportTest, TheMenuItemWritesProgressIntoTheHiddenLabelAndKeepsTheWindowResponsive) {
    makeLegacy();
    const qlonglong records = count("select count(*) from accounts_dep.smena");
    QLabel Label1;
    Label1.hide();
    // Events of the window are handled while the import runs: a timer started before it fires
    // before it ends, and the label's texts arrive as the tables are copied.
    bool timerFired = false;
    QStringList seen;
    QTimer::singleShot(0, [&] { timerFired = true; });
    migration::runImport(sources(), [&](const QString& text) {
        seen.append(text);
        Label1.setText(text);
    });
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(seen.contains("OPER: 2 из 2 записей"));

    migration::ImportClick(mainConnection(), &Label1);
    EXPECT_EQ(Label1.text(), QStringLiteral("smena: %1 из %1 записей").arg(records));
    EXPECT_TRUE(Label1.isHidden());
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
}  // namespace korvet::test
