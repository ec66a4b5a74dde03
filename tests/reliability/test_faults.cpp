// The client when its server connection goes in the middle of its work: the session is ended
// (as an administrator or a restarting server does) while a save, a delete, the save of the
// auxiliary workers, a monthly rebuild or the import waits for a lock that another workstation
// holds, after it has written part of its work; and the server itself is stopped and started
// again under a running client. Each time nothing of the interrupted action stays, the user is
// told once that the connection was lost, and the next action works on a new connection.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "data/datamodule.h"
#include "data/hours.h"
#include "data/sqltext.h"
#include "journal/auxiliary.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "maintenance/fatigue.h"
#include "migration/import.h"
#include "migration/importmenu.h"
#include "reference/tform132.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "tests/journal/entries.h"
#include "tests/reliability/faults_support.h"
#include "tests/reliability/private_cluster.h"
#include "tests/support/appwindows.h"
#include "tests/support/hourscheck.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "timesheets/tform19.h"
#include "timesheets/tform27.h"
#include "timesheets/timesheets.h"

namespace korvet::test {
namespace {

// ---------------------------------------------------------------------------------------------
// The data sources of the import. The driver manager reads them (ODBCINI) once per process, at
// its first connection, so they are written before any test connects and name the same places
// for every test: a legacy file rewritten by each import test and a target database of the
// process's own name, cloned afresh.

struct ImportSources {
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    QString legacyFile = dir.filePath(QStringLiteral("tabel.db"));
    QString database = QStringLiteral("t_faults_import_%1").arg(QCoreApplication::applicationPid());
};

ImportSources& importSources() {
    static ImportSources sources;
    return sources;
}

// Writes the data sources before the first test and prints the summary after the last.
class FaultsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ImportSources& s = importSources();
        qputenv("ODBCINI", s.ini.toLocal8Bit());
        QProcess script;
        script.start(
            QStringLiteral("bash"),
            {QDir(qEnvironmentVariable("KORVET_SOURCE_DIR"))
                 .filePath(QStringLiteral("scripts/odbc-dsn.sh")),
             QStringLiteral("--legacy"), s.legacyFile, QStringLiteral("--database"), s.database,
             QStringLiteral("--server"), testServer(), QStringLiteral("--ini"), s.ini});
        if (!script.waitForFinished(30000) || script.exitCode() != 0)
            ADD_FAILURE() << "scripts/odbc-dsn.sh: " << script.readAllStandardError().toStdString();
    }
    void TearDown() override {
        std::printf("reliability faults: %d faults survived, half-written %d\n",
                    tally().survived.load(), tally().halfWritten.load());
        std::fflush(stdout);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FaultsEnvironment);

// The tables a journal action writes.
const QStringList kJournalTables = {
    QStringLiteral("accounts_dep.smena"), QStringLiteral("accounts_dep.h_tabel"),
    QStringLiteral("accounts_dep.person_temp"), QStringLiteral("accounts_dep.fatigue")};

const QDate kDay(2024, 7, 22);  // a Monday

// A record of the day in shift 1 of operation 301 of product 101: 20 pieces, 2 rejects, at 1.5,
// 6 hours.
EntryBuilder recordOfTheDay(int worker) {
    return entry(worker, 301, 101)
        .on(kDay, 1)
        .enteredOn(kDay)
        .price(1.5)
        .pieces(QStringLiteral("20"), QStringLiteral("2"))
        .hours(6);
}

// One interruption: another session holds `locks` in an open transaction; the client's session
// is ended as soon as `victimSql` finds it waiting for them after its first writes. Compares
// the tables before and after.
class Interruption {
public:
    // `freeAfterCut`: the locks go with the cut (for a program that reads again at once).
    Interruption(const QString& connectionString, const QStringList& tables,
                 const QStringList& locks, const QString& victimSql, bool freeAfterCut = false)
        : contents_(connectionString, tables),
          before_(contents_.read()),
          holder_(connectionString, locks),
          killer_(connectionString, victimSql, holder_.pid(), freeAfterCut) {}

    // After the action: the session was ended while it waited, the locks are let go, and the
    // tables are as they were.
    void verify() {
        ++tally().pending;
        const bool killed = killer_.killed();
        holder_.release();
        EXPECT_TRUE(killed) << killer_.error().toStdString();
        const QString after = contents_.read();
        EXPECT_EQ(after, before_) << "half written";
        if (after != before_)
            ++tally().halfWritten;
    }

private:
    TableContents contents_;
    QString before_;
    LockHolder holder_;
    SessionKiller killer_;
};

// Counts the faults of a test as survived when everything after them held.
void countSurvived() {
    if (!::testing::Test::HasFailure())
        tally().survived += tally().pending;
    tally().pending = 0;
}

// ---------------------------------------------------------------------------------------------
// The journal: records, their deletion, the auxiliary workers and time-paid work, as logic and
// through the windows.

class JournalFaultTest : public DbTest {
protected:
    void SetUp() override {
        tally().pending = 0;
        DbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values "
                           "(11,'Иванов Иван'),(12,'Петров Пётр'),(13,'Сидоров Сидор')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0)"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, id_class_item) "
                           "values (101,'КМ-2',501)"));
        exec(QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values (201,'СВАРКА')"));
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101)"));
        exec(
            QStringLiteral("insert into accounts_dep.norm(o_id, norma, price) values (301,1,1.5)"));
        app = std::make_unique<AppWindows>(*dm);
        journal = app->forms.Form1;
        dialog = app->forms.Form11;
        for (Dataset* q : {&dm->Smena1, &dm->Smena2, &dm->Smena3, &dm->Smena4})
            q->setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        journal->today = [] { return kDay; };
        journal->FormActivate();
    }
    void TearDown() override {
        EXPECT_TRUE(scripts.allShown());
        app.reset();
        DbTest::TearDown();
    }

    // A record of the day in shift 1: 20 pieces, 2 rejects, at 1.5, 6 hours.
    static records::Entry entry(int worker, EditMode mode = EditMode::Add) {
        return recordOfTheDay(worker).as(mode);
    }
    int saved(const records::Entry& e) {
        int id = 0;
        EXPECT_EQ(records::save(dm->ADO_DB, e, &id), records::SaveResult::Saved);
        return id;
    }
    // The hours timesheet lock of a worker's row of the day's month, as the upkeep takes it.
    static QString hoursLock(int worker) {
        return HoursUpkeep::lockSql(worker, 1, kDay.month(), kDay.year());
    }
    Interruption interrupt(const QStringList& locks) {
        return Interruption(db->connectionString(), kJournalTables, locks,
                            waitingAfterWritesSql(backendPid(dm->ADO_DB)));
    }
    int count(const QString& where) {
        return scalar(QStringLiteral("select count(*) from accounts_dep.smena where ") + where)
            .toInt();
    }
    QString hoursDiffer() { return hoursRowsDiffer(dm->ADO_DB, kDay); }

    // The dialog in add mode from the journal, worked by the script.
    void openDialog(std::function<void(TForm11&)> script) {
        scripts.expect<TForm11>(std::move(script));
        dialog->run(journal, EditMode::Add, journal->day());
    }
    // Fills the dialog through its pickers and fields.
    void fill(int worker) {
        scripts.expect<TForm5>([worker](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), worker));
            korvet::test::click(f, "Button2");
        });
        korvet::test::click(dialog, "Button3");
        scripts.expect<TForm4>([this](TForm4& f) {
            ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), 301));
            korvet::test::click(f, "Button2");
        });
        korvet::test::click(dialog, "Button4");
        korvet::test::setText(dialog, "Edit3", QStringLiteral("20"));
        korvet::test::setText(dialog, "Edit4", QStringLiteral("2"));
        korvet::test::setText(dialog, "Edit6", QStringLiteral("6"));
        korvet::test::leave(dialog, "Edit6");
    }
    // "Добавить" of the auxiliary section: the worker from the list, the hours typed.
    void addWorker(int worker, const QString& hours) {
        korvet::test::click(dialog, "CheckBox1");
        scripts.expect<TForm5>([this, worker, hours](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), worker));
            scripts.expect<TForm132>([hours](TForm132& d) {
                korvet::test::setText(d, "Edit1", hours);
                korvet::test::click(d, "Button1");
            });
            korvet::test::click(f, "Button2");
        });
        korvet::test::click(dialog, "Button5");
    }

    ModalScripts scripts;
    std::unique_ptr<AppWindows> app;
    TForm1* journal = nullptr;
    TForm11* dialog = nullptr;
};

TEST_F(JournalFaultTest, ASaveCutOffAfterItsWritesLeavesNothingAndTheSameSaveThenWorks) {
    // Each save waits for the hours row of a worker after it has written the record (and, for a
    // change that moves the record, after the hours of the day it left), or at its commit for a
    // check the database makes then.
    struct Case {
        const char* name;
        bool change;  // 11's record moved to worker 12; else a new record of worker 11
        QString lock;
        bool checkAtCommit;
    };
    const QString commitLock = QStringLiteral("select pg_advisory_xact_lock(5, 5)");
    const Case cases[] = {{"add", false, hoursLock(11), false},
                          {"change to another worker", true, hoursLock(12), false},
                          {"commit", false, commitLock, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from accounts_dep.smena; delete from accounts_dep.h_tabel"));
        records::Entry e = entry(11);
        if (c.change) {
            const int id = saved(e);
            e = entry(12, EditMode::Change);
            e.recordId = id;
            e.oldWorkerId = 11;
            e.oldShift = 1;
            e.oldDate = kDay;
        }
        if (c.checkAtCommit) {
            exec(QStringLiteral(
                "create function public.at_commit() returns trigger language plpgsql as $$begin "
                "perform pg_advisory_xact_lock(5, 5); return null; end$$"));
            exec(QStringLiteral(
                "create constraint trigger at_commit after insert on accounts_dep.smena "
                "deferrable initially deferred for each row execute function public.at_commit()"));
        }
        {
            Interruption cut = interrupt({c.lock});
            EXPECT_THROW(records::save(dm->ADO_DB, e, nullptr), ConnectionLost);
            cut.verify();
        }
        EXPECT_GT(saved(e), 0);
        EXPECT_EQ(count(QStringLiteral("w_id=%1").arg(e.workerId)), 1);
        EXPECT_EQ(count(QStringLiteral("true")), 1);
        EXPECT_EQ(hoursDiffer(), QString());
    }
    countSurvived();
}

TEST_F(JournalFaultTest, ADeleteCutOffAfterItsWriteKeepsTheRecordAndItsHours) {
    const int id = saved(entry(11));
    saved(entry(12));
    {
        Interruption cut = interrupt({hoursLock(11)});
        EXPECT_THROW(records::remove(dm->ADO_DB, id, 11, 1, kDay), ConnectionLost);
        cut.verify();
    }
    records::remove(dm->ADO_DB, id, 11, 1, kDay);
    EXPECT_EQ(count(QStringLiteral("w_id=11")), 0);
    EXPECT_EQ(count(QStringLiteral("w_id=12")), 1);
    EXPECT_EQ(hoursDiffer(), QString());
    countSurvived();
}

TEST_F(JournalFaultTest, AnAuxiliarySaveCutOffBetweenTwoWorkersKeepsEveryRow) {
    // The first helper's record and hours are written when the save waits for the second's.
    const int id = saved(entry(11));
    ASSERT_TRUE(auxiliary::addRow(dm->ADO_DB, id, 12, 3.15, 4));
    ASSERT_TRUE(auxiliary::addRow(dm->ADO_DB, id, 13, 3.15, 2));
    const auxiliary::Target t{id, 101, 0, kDay, 1};
    {
        Interruption cut = interrupt({hoursLock(13)});
        EXPECT_THROW(auxiliary::save(dm->ADO_DB, t), ConnectionLost);
        cut.verify();
    }
    EXPECT_EQ(auxiliary::save(dm->ADO_DB, t), 2);
    EXPECT_EQ(count(QStringLiteral("o_id=7779")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.person_temp")).toInt(), 0);
    EXPECT_EQ(hoursDiffer(), QString());
    countSurvived();
}

TEST_F(JournalFaultTest, ATimePaidSaveAndDeleteCutOffLeaveNothingAndWorkAtTheNextTry) {
    fatigue::Entry e;
    e.group = 501;
    e.kind = fatigue::kMaintenance;
    e.worker = 11;
    e.hours = QStringLiteral("5");
    e.normPrice = 150;
    e.date = kDay;
    const MaintenanceKey key{11, fatigue::kMaintenance, 0, 501};
    const QString lock = MaintenanceHoursUpkeep::lockSql(key, kDay);
    {
        Interruption cut = interrupt({lock});
        EXPECT_THROW(fatigue::save(dm->ADO_DB, e), ConnectionLost);
        cut.verify();
    }
    ASSERT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
    const int id = scalar(QStringLiteral("select id from accounts_dep.fatigue")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and "
                                    "smena=0 and i_type=7777 and id_nom=501"))
                  .toInt(),
              5);
    {
        Interruption cut = interrupt({lock});
        EXPECT_THROW(fatigue::remove(dm->ADO_DB, id, key, kDay), ConnectionLost);
        cut.verify();
    }
    fatigue::remove(dm->ADO_DB, id, key, kDay);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.fatigue")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt(), 0);
    countSurvived();
}

TEST_F(JournalFaultTest, TheEntryDialogTellsOnceKeepsWhatWasTypedAndSavesAtTheNextClick) {
    openDialog([&](TForm11& f) {
        fill(11);
        {
            Interruption cut = interrupt({hoursLock(11)});
            korvet::test::click(f, "Button1");
            cut.verify();
        }
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        EXPECT_FALSE(f.isSaved());
        EXPECT_EQ(korvet::test::text(f, "Edit1"), QStringLiteral("Иванов Иван"));
        EXPECT_EQ(korvet::test::text(f, "Edit3"), QStringLiteral("20"));

        korvet::test::click(f, "Button1");
        EXPECT_TRUE(messages.takeTexts().empty());
        EXPECT_TRUE(f.isSaved());
        EXPECT_EQ(dm->Smena1.recordCount(), 1);
        korvet::test::click(f, "Button2");
    });
    EXPECT_EQ(count(QStringLiteral("w_id=11 and kol_vo=20 and time=6")), 1);
    EXPECT_EQ(hoursDiffer(), QString());
    countSurvived();
}

TEST_F(JournalFaultTest, TheAuxiliaryWorkersOfTheDialogAreSavedWholeAfterALostConnection) {
    // The record opened from the journal in change mode, where "Запись" may save it again
    // unchanged, which opens the section after each helper added.
    saved(entry(11));
    journal->FormActivate();
    const auto record = records::recordOf(journal->currentQuery());
    ASSERT_TRUE(record.has_value());
    scripts.expect<TForm11>([&](TForm11& f) {
        korvet::test::click(f, "Button1");
        addWorker(12, QStringLiteral("4"));
        korvet::test::click(f, "Button1");
        addWorker(13, QStringLiteral("2"));
        korvet::test::click(f, "Button1");
        ASSERT_EQ(f.person.recordCount(), 2);
        korvet::test::click(f, "CheckBox1");
        {
            Interruption cut = interrupt({hoursLock(13)});
            korvet::test::click(f, "Button6");  // "Сохранить"
            cut.verify();
        }
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.person.recordCount(), 2);

        korvet::test::click(f, "Button6");
        EXPECT_TRUE(messages.takeTexts().empty());
        EXPECT_FALSE(f.isVisible());
    });
    dialog->run(journal, EditMode::Change, journal->day(), record);
    EXPECT_EQ(count(QStringLiteral("o_id=7779 and w_id in (12, 13)")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.person_temp")).toInt(), 0);
    EXPECT_EQ(hoursDiffer(), QString());
    countSurvived();
}

TEST_F(JournalFaultTest, TheJournalsDeleteTellsOnceAndDeletesAtTheNextTry) {
    saved(entry(11));
    journal->FormActivate();
    ASSERT_EQ(dm->Smena1.recordCount(), 1);
    {
        Interruption cut = interrupt({hoursLock(11)});
        messages.answer(true);
        korvet::test::click(journal, "Button3");
        cut.verify();
    }
    EXPECT_EQ(messages.takeTexts(),
              (std::vector<QString>{QStringLiteral("Удалить позицию из списка?"),
                                    kConnectionLostMessage}));
    messages.answer(true);
    korvet::test::click(journal, "Button3");
    EXPECT_EQ(messages.takeTexts(),
              std::vector<QString>{QStringLiteral("Удалить позицию из списка?")});
    EXPECT_EQ(dm->Smena1.recordCount(), 0);
    EXPECT_EQ(count(QStringLiteral("true")), 0);
    EXPECT_EQ(hoursDiffer(), QString());
    countSurvived();
}

// ---------------------------------------------------------------------------------------------
// The monthly rebuilds, on the demo data: each empties the month's rows and then waits for the
// records it rebuilds them from, locked by another session.

class RebuildFaultTest : public DemoDbTest {
protected:
    void SetUp() override {
        tally().pending = 0;
        DemoDbTest::SetUp();
        app = std::make_unique<AppWindows>(*dm);
        const QDate last =
            scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
        ASSERT_TRUE(last.isValid());
        month = {last.month(), last.year()};
        // Rows no record stands behind, which a rebuild removes.
        exec(QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, d1) values "
                            "(424242, 1, %1, %2, 8)")
                 .arg(month.month)
                 .arg(month.year));
        exec(QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, i_type, id_nom, month, "
                            "year, d1) values (424242, 0, 7777, 501, %1, %2, 8)")
                 .arg(month.month)
                 .arg(month.year));
    }
    void TearDown() override {
        EXPECT_TRUE(scripts.allShown());
        app.reset();
        DemoDbTest::TearDown();
    }
    // Runs a click of a window's button; an interruption wraps it, the window already open.
    using Click = std::function<void(const std::function<void()>& click)>;
    struct Rebuild {
        const char* name;
        const char* source;  // the table it rebuilds from
        int smena;           // of the rows it writes: > 0 production, 0 time-paid
        std::function<void(RebuildFaultTest&)> logic;
        // The rebuild button of its window.
        std::function<void(RebuildFaultTest&, const Click&)> window;
    };
    static std::vector<Rebuild> rebuilds() {
        return {
            {"hours by shifts", "accounts_dep.smena", 1,
             [](RebuildFaultTest& t) { timesheets::rebuildShiftHours(t.dm->ADO_DB, t.month); },
             [](RebuildFaultTest& t, const Click& around) {
                 TForm19& f = *t.app->forms.Form19;
                 t.scripts.expect<TForm19>([&](TForm19& w) {
                     around([&] { test::click(w, "Button1"); });
                     EXPECT_TRUE(w.isEnabled());
                     EXPECT_FALSE(test::child<QProgressBar>(w, "PB")->isVisible());
                     test::click(w, "Button4");
                 });
                 f.run(nullptr, t.month.first());
             }},
            {"time-paid hours", "accounts_dep.fatigue", 0,
             [](RebuildFaultTest& t) { timesheets::rebuildTimePaidHours(t.dm->ADO_DB, t.month); },
             [](RebuildFaultTest& t, const Click& around) {
                 TForm27& f = *t.app->forms.Form27;
                 const QDate first = t.month.first();
                 f.today = [first] { return first; };
                 t.scripts.expect<TForm27>([&](TForm27& w) {
                     around([&] { test::click(w, "Button3"); });
                     EXPECT_TRUE(w.isEnabled());
                     EXPECT_FALSE(test::child<QProgressBar>(w, "PB")->isVisible());
                     test::click(w, "Button1");
                 });
                 f.run(nullptr, timesheets::kMaintenance);
             }},
        };
    }
    // `freeAfterCut`: the windows show the month again right after the cut, which reads the
    // table the lock holds.
    Interruption interrupt(const Rebuild& r, bool freeAfterCut = false) {
        return Interruption(db->connectionString(), kJournalTables,
                            {QStringLiteral("lock table %1 in access exclusive mode")
                                 .arg(QString::fromLatin1(r.source))},
                            waitingAfterWritesSql(backendPid(dm->ADO_DB)), freeAfterCut);
    }
    // The month's rows of a kind: the stale row gone, each the sums of its records.
    void expectRebuilt(const Rebuild& r) {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where "
                                        "w_id=424242 and smena=%1")
                             .arg(r.smena))
                      .toInt(),
                  0);
        if (r.smena > 0) {
            EXPECT_EQ(hoursRowsDiffer(dm->ADO_DB, month.first()), QString());
            return;
        }
        // One row per key of the month's time-paid records, holding all their hours.
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QStringLiteral("coalesce(d%1,0)").arg(d);
        const QString range =
            QStringLiteral(
                "d_date>=to_date('%1','DD.MM.YYYY') and d_date<to_date('%2','DD.MM.YYYY')")
                .arg(sql::date(month.first()), sql::date(month.next()));
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*)||'/'||coalesce(sum(%1),0) from "
                                  "accounts_dep.h_tabel where smena=0 and month=%2 and "
                                  "year=%3")
                       .arg(days.join(QLatin1Char('+')))
                       .arg(month.month)
                       .arg(month.year))
                .toString(),
            scalar(QStringLiteral("select count(distinct (id_p, id_o, i_night, id_nom))||'/'||"
                                  "coalesce(sum(cnt),0) from accounts_dep.fatigue where %1")
                       .arg(range))
                .toString());
    }

    std::unique_ptr<AppWindows> app;
    ModalScripts scripts;
    timesheets::Month month;
};

TEST_F(RebuildFaultTest, ARebuildCutOffAfterEmptyingTheMonthLeavesTheMonthAsItWas) {
    for (const Rebuild& r : rebuilds()) {
        SCOPED_TRACE(r.name);
        {
            Interruption cut = interrupt(r);
            EXPECT_THROW(r.logic(*this), ConnectionLost);
            cut.verify();
        }
        r.logic(*this);
        expectRebuilt(r);
    }
    countSurvived();
}

TEST_F(RebuildFaultTest, TheTimesheetWindowsTellOnceAndRebuildAtTheNextClick) {
    for (const Rebuild& r : rebuilds()) {
        SCOPED_TRACE(r.name);
        r.window(*this, [&](const std::function<void()>& click) {
            Interruption cut = interrupt(r, true);
            click();
            cut.verify();
        });
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        r.window(*this, [](const std::function<void()>& click) { click(); });
        EXPECT_TRUE(messages.takeTexts().empty());
        expectRebuilt(r);
    }
    countSurvived();
}

// ---------------------------------------------------------------------------------------------
// The import: it replaces six tables before the workers, which another session keeps locked.

const char* const kLegacy = R"(
create table H_TABEL (id integer primary key, w_id integer, month integer, year integer,
    smena integer,
    d1 integer, d2 integer, d3 integer, d4 integer, d5 integer, d6 integer, d7 integer,
    d8 integer, d9 integer, d10 integer, d11 integer, d12 integer, d13 integer, d14 integer,
    d15 integer, d16 integer, d17 integer, d18 integer, d19 integer, d20 integer, d21 integer,
    d22 integer, d23 integer, d24 integer, d25 integer, d26 integer, d27 integer, d28 integer,
    d29 integer, d30 integer, d31 integer);
create table IZDEL (id integer primary key, marka varchar(254), nom varchar(255), massa float);
create table NOMENKL (id integer primary key, nom varchar(512), marka char(128));
create table OPER (id integer primary key, vid integer, naimen integer, cena float, i_id integer);
create table VID_OPER (id integer primary key, vid char(128));
create table WORKERS (id integer primary key, fio char(128), addr char(128));
insert into H_TABEL (id, w_id, month, year, smena, d1) values (1, 1001, 11, 2026, 1, 8);
insert into IZDEL values (1, 'Кронштейн К-1', 'Кронштейны', 1.25);
insert into NOMENKL values (5, 'Кронштейны', 'К-1');
insert into OPER values (1, 1, 0, 0.1, 1);
insert into VID_OPER values (1, 'РЕЗКА');
insert into WORKERS values (1, 'О''Нил А.Б.', 'ул. Ленина, 1');
insert into WORKERS values (2, 'Петров П.П.', null);
)";

const QStringList kImportTables = {
    QStringLiteral("accounts_dep.h_tabel"),  QStringLiteral("accounts_dep.izdel"),
    QStringLiteral("accounts_dep.nomenkl"),  QStringLiteral("accounts_dep.oper"),
    QStringLiteral("accounts_dep.vid_oper"), QStringLiteral("accounts_dep.workers"),
    QStringLiteral("accounts_dep.smena"),    QStringLiteral("cmn_gds_and_srv.gds_and_srv")};

// The connection that creates and drops the import's target database.
Database& admin() {
    static Database* a = [] {
        auto* d = new Database(QStringLiteral("faults_test_admin"));
        d->setConnectionString(adminConnectionString(QStringLiteral("postgres")));
        d->open();
        return d;
    }();
    return *a;
}

class ImportFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        tally().pending = 0;
        const ImportSources& s = importSources();
        admin().exec(QStringLiteral("drop database if exists %1 with (force)").arg(s.database));
        admin().exec(QStringLiteral("create database %1 template %2")
                         .arg(s.database, QString::fromLatin1(kDemoTemplate)));
        QFile::remove(s.legacyFile);
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), s.legacyFile});
        ASSERT_TRUE(sqlite.waitForStarted());
        sqlite.write(kLegacy);
        sqlite.closeWriteChannel();
        ASSERT_TRUE(sqlite.waitForFinished(30000));
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
        dm = std::make_unique<TDataModule6>(QStringLiteral("ADO_DB_faults_import"));
        dm->ADO_DB.setConnectionString(mainConnection());
        dm->ADO_DB.open();
    }
    void TearDown() override {
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "unexpected message box: " << m.text.toStdString();
        dm.reset();
        admin().exec(QStringLiteral("drop database if exists %1 with (force)")
                         .arg(importSources().database));
    }
    QString mainConnection() const {
        return connectionString(importSources().database, testServer());
    }
    Interruption interrupt() {
        return Interruption(mainConnection(), kImportTables,
                            {QStringLiteral("lock table accounts_dep.workers in share mode")},
                            waitingOnTableSql(QStringLiteral("accounts_dep.workers")));
    }
    // The import's result: the earlier workers, the records kept.
    void expectImported(qlonglong records) {
        EXPECT_EQ(dm->ADO_DB
                      .scalar(QStringLiteral(
                          "select string_agg(fio, ',' order by id) from accounts_dep.workers"))
                      .toString(),
                  QStringLiteral("О'Нил А.Б.,Петров П.П."));
        EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("select count(*) from accounts_dep.smena"))
                      .toLongLong(),
                  records);
    }
    qlonglong records() {
        return dm->ADO_DB.scalar(QStringLiteral("select count(*) from accounts_dep.smena"))
            .toLongLong();
    }

    std::unique_ptr<TDataModule6> dm;
    MessageRecorder messages;
};

TEST_F(ImportFaultTest, AnImportCutOffAfterSixTablesChangesNothingAndTheNextImportWorks) {
    const qlonglong before = records();
    {
        Interruption cut = interrupt();
        EXPECT_THROW(migration::importTables(migration::Sources{mainConnection()}), ConnectionLost);
        cut.verify();
    }
    migration::importTables(migration::Sources{mainConnection()});
    expectImported(before);
    countSurvived();
}

TEST_F(ImportFaultTest, TheImportMenuItemTellsOnceAndImportsAtTheNextClick) {
    const qlonglong before = records();
    QLabel label;
    label.hide();
    {
        Interruption cut = interrupt();
        msg::guarded([&] { migration::ImportClick(mainConnection(), &label); });
        cut.verify();
    }
    EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
    EXPECT_TRUE(msg::guarded([&] { migration::ImportClick(mainConnection(), &label); }));
    EXPECT_TRUE(messages.takeTexts().empty());
    expectImported(before);
    countSurvived();
}

// ---------------------------------------------------------------------------------------------
// The server stopped and started again under a running client.

class ServerRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        tally().pending = 0;
        if (!PrivateCluster::available())
            GTEST_SKIP() << "no PostgreSQL 15 server programs in "
                         << PrivateCluster::binDir().toStdString();
        cluster = std::make_unique<PrivateCluster>();
        ASSERT_TRUE(cluster->create()) << cluster->error().toStdString();
        ASSERT_TRUE(cluster->createDatabase(QStringLiteral("korvet_faults")))
            << cluster->error().toStdString();
        dm = std::make_unique<TDataModule6>(QStringLiteral("ADO_DB_restart"));
        dm->ADO_DB.setConnectionString(cluster->connectionString(QStringLiteral("korvet_faults")));
        dm->ADO_DB.open();
        for (const char* s : kTwoWorkersOneOperation)
            dm->ADO_DB.exec(QString::fromUtf8(s));
    }
    void TearDown() override {
        for (const auto& m : messages.shown())
            ADD_FAILURE() << "unexpected message box: " << m.text.toStdString();
        dm.reset();
        cluster.reset();
    }
    // The save as a window's button runs it: under the error guard.
    bool save(int worker) {
        return msg::guarded([&] {
            EXPECT_EQ(records::save(dm->ADO_DB, recordOfTheDay(worker), nullptr),
                      records::SaveResult::Saved);
        });
    }
    int count() {
        return dm->ADO_DB.scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt();
    }

    std::unique_ptr<PrivateCluster> cluster;
    std::unique_ptr<TDataModule6> dm;
    MessageRecorder messages;
};

TEST_F(ServerRestartTest, WhileTheServerIsDownEachActionTellsOnceAndTheFirstAfterItWorks) {
    ASSERT_TRUE(save(11));
    ASSERT_TRUE(cluster->stop()) << cluster->error().toStdString();
    ++tally().pending;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(save(12));
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
    }
    ASSERT_TRUE(cluster->start()) << cluster->error().toStdString();
    EXPECT_TRUE(save(12));
    EXPECT_TRUE(messages.takeTexts().empty());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(hoursRowsDiffer(dm->ADO_DB, kDay), QString());
    countSurvived();
}

TEST_F(ServerRestartTest, AServerRestartedWhileTheClientIdledIsNotTheUsersConcern) {
    // Nobody worked while the server went down and came back: the next action just works.
    ASSERT_TRUE(save(11));
    ASSERT_TRUE(cluster->stop()) << cluster->error().toStdString();
    ++tally().pending;
    ASSERT_TRUE(cluster->start()) << cluster->error().toStdString();
    QThread::msleep(Database::kIdleCheckMs + 500);
    EXPECT_TRUE(save(12));
    EXPECT_TRUE(messages.takeTexts().empty());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(hoursRowsDiffer(dm->ADO_DB, kDay), QString());
    countSurvived();
}

}  // namespace
}  // namespace korvet::test
