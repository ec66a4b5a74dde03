// The history of the records: entries written by the database for writes from the client and
// from any other session, with the workstation and the role the session named; none for a save
// rolled back; the record's "История" from the journal and the administrator's "Журнал
// изменений" with its filters and export.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QSysInfo>
#include <QTableWidget>

#include "app/login.h"
#include "app/tform23.h"
#include "data/sqltext.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "reference/history.h"
#include "reference/tform40.h"
#include "reference/tform41.h"
#include "reference/workers.h"
#include "tests/journal/entries.h"
#include "tests/reference/test_lists_fixture.h"
#include "tests/reports/workbook_reader.h"

// Texts in failures as texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace korvet;
using korvet::test::ReferenceWindows;

namespace {

const QDate kDay{2024, 7, 22};

// The texts a grid shows, row by row, for the given fields.
QStringList shown(const QObject& window, const char* grid, const QStringList& fields) {
    auto* g = test::child<DbGrid>(window, grid);
    const DatasetModel* m = g->datasetModel();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            int c = 0;
            while (c < int(m->columns().size()) && m->columns()[c].field != f)
                ++c;
            cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// The fields of the chosen entry as a window shows them: field | before | after.
QStringList changesShown(const QObject& window) {
    auto* t = test::child<QTableWidget>(window, "Grid2");
    QStringList rows;
    for (int r = 0; r < t->rowCount(); ++r)
        rows << QStringList{t->item(r, 0)->text(), t->item(r, 1)->text(), t->item(r, 2)->text()}
                    .join(QStringLiteral(" | "));
    return rows;
}

class HistoryTest : public ReferenceWindows {
protected:
    void SetUp() override {
        ReferenceWindows::SetUp();
        if (HasFatalFailure())
            return;
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (501, 'Иванов Иван'),"
                           " (502, 'Петров Пётр')"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption) values "
                           "(101, 'КМ-2')"));
        exec(QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values (201, 'СВАРКА')"));
        exec(QStringLiteral(
            "insert into accounts_dep.oper(id, vid, naimen, i_id) values (301, 201, 0, 101)"));
        // What the set-up wrote is the history of another session; each test starts without.
        exec(QStringLiteral("truncate accounts_dep.history"));
    }

    // The session of `db` as the client leaves it after a login at the workstation `host`.
    static void identify(Database& db, const QString& host, Role role) {
        db.setSessionIdentity(login::sessionIdentitySql(host, role));
    }
    int saveRecord(Database& db, const QString& quantity) {
        int id = 0;
        const records::Entry e =
            test::entry(501, 301, 101).pieces(quantity, QStringLiteral("0")).enteredOn(kDay);
        EXPECT_EQ(records::save(db, e, &id), records::SaveResult::Saved);
        return id;
    }
    void changeRecord(Database& db, int id, const QString& quantity) {
        int saved = 0;
        records::Entry e = test::entry(501, 301, 101)
                               .changing(id)
                               .pieces(quantity, QStringLiteral("0"))
                               .enteredOn(kDay);
        e.oldWorkerId = 501;
        e.oldShift = 1;
        e.oldDate = kDay;
        EXPECT_EQ(records::save(db, e, &saved), records::SaveResult::Saved);
    }
    // One row per entry of the table's row: kind, host, role, database role, and the values of
    // `field` before and after.
    QStringList entriesOf(const QString& table, int rowId, const QString& field) {
        return scalar(QStringLiteral(
                          "select string_agg(concat_ws(' | ', op, coalesce(host, '-'), role, "
                          "db_user, coalesce(old_row ->> '%3', '-'), "
                          "coalesce(new_row ->> '%3', '-')), ' // ' order by id) "
                          "from accounts_dep.history where tbl = '%1' and row_id = %2")
                          .arg(table)
                          .arg(rowId)
                          .arg(field))
            .toString()
            .split(QStringLiteral(" // "), Qt::SkipEmptyParts);
    }
    int entryCount() {
        return scalar(QStringLiteral("select count(*) from accounts_dep.history")).toInt();
    }
};

// A record saved and changed through the client and changed again from a plain session of the
// administrator: three entries with the workstation and role each session named ("неизвестно"
// and no workstation for the session that named none), and the values before and after.
TEST_F(HistoryTest, ChangesFromTheClientAndFromAnotherToolAreBothRecorded) {
    identify(dm->ADO_DB, QStringLiteral("ЦЕХ-1"), Role::Foreman);
    const int id = saveRecord(dm->ADO_DB, QStringLiteral("10"));
    changeRecord(dm->ADO_DB, id, QStringLiteral("12"));
    adminConnection()->exec(
        QStringLiteral("update accounts_dep.smena set kol_vo = 15 where id = %1").arg(id));
    EXPECT_EQ(entriesOf(QStringLiteral("smena"), id, QStringLiteral("kol_vo")),
              (QStringList{QStringLiteral("insert | ЦЕХ-1 | мастер | sys | - | 10"),
                           QStringLiteral("update | ЦЕХ-1 | мастер | sys | 10 | 12"),
                           QStringLiteral("update | - | неизвестно | korvet_admin | 12 | 15")}));
    // The whole row before and after, the worker it belongs to, and the session's address.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.history where row_id = %1 "
                                    "and w_id = 501 and client_addr is not null and "
                                    "(op = 'insert' or old_row - 'kol_vo' = new_row - 'kol_vo')")
                         .arg(id))
                  .toInt(),
              3);
    // A worker deleted through the client leaves the row as it was; never the access code.
    workers::remove(dm->ADO_DB, 502);
    EXPECT_EQ(entriesOf(QStringLiteral("person"), 502, QStringLiteral("fio")),
              QStringList{QStringLiteral("delete | ЦЕХ-1 | мастер | sys | Петров Пётр | -")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.history "
                                    "where concat(role, host, old_row, new_row) like '%kribonu%'"))
                  .toInt(),
              0);
}

// An accepted code names the workstation and the role, never the code, for the session before
// the journal shows; a refused one names nothing.
TEST_F(HistoryTest, TheLoginNamesTheWorkstationAndTheRole) {
    const QString named = QStringLiteral(
        "select current_setting('korvet.host', true) || ' ' || "
        "coalesce(current_setting('korvet.role', true), '')");
    test::setText(forms.Form23, "Edit1", QStringLiteral("nope"));
    test::click(forms.Form23, "Button1");
    messages.take();
    EXPECT_EQ(scalar(named).toString().trimmed(), QString());
    scripts.expect<TForm1>([&](TForm1& j) {
        EXPECT_EQ(scalar(named).toString(),
                  QSysInfo::machineHostName() + QStringLiteral(" мастер"));
        j.close();
    });
    test::setText(forms.Form23, "Edit1", QStringLiteral(" kribonu "));
    test::click(forms.Form23, "Button1");
    EXPECT_TRUE(scripts.allShown());
}

// The session's workstation and role survive a lost connection: the next connection names them
// again before its first statement.
TEST_F(HistoryTest, TheSessionNamesItsWorkstationAgainAfterAReconnect) {
    identify(dm->ADO_DB, QStringLiteral("ЦЕХ-2"), Role::Administrator);
    const int pid = dm->ADO_DB.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    std::unique_ptr<Database> other = otherConnection();
    other->scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    // Until the session is really gone.
    for (int i = 0; i < 100; ++i)
        if (other
                ->scalar(
                    QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid))
                .toInt() == 0)
            break;
    EXPECT_THROW(dm->ADO_DB.exec(QStringLiteral("select 1")), ConnectionLost);
    EXPECT_EQ(dm->ADO_DB
                  .scalar(QStringLiteral("select current_setting('korvet.host') || ' ' || "
                                         "current_setting('korvet.role')"))
                  .toString(),
              QStringLiteral("ЦЕХ-2 администратор"));
}

// A save that fails after its record was written (the hours row is refused) is rolled back
// whole, its history entry with it; so is a change rolled back by its transaction.
TEST_F(HistoryTest, ASaveRolledBackLeavesNoEntry) {
    identify(dm->ADO_DB, QStringLiteral("ЦЕХ-1"), Role::Administrator);
    exec(
        QStringLiteral("create function public.refuse() returns trigger language plpgsql as "
                       "$$begin raise exception 'refused'; end$$"));
    exec(
        QStringLiteral("create trigger refuse before insert or update on accounts_dep.h_tabel "
                       "for each row execute function public.refuse()"));
    int id = 0;
    const records::Entry e = test::entry(501, 301, 101).hours(2).enteredOn(kDay);
    EXPECT_THROW(records::save(dm->ADO_DB, e, &id), DbError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt(), 0);
    EXPECT_EQ(entryCount(), 0);

    {
        Transaction t(dm->ADO_DB);
        dm->ADO_DB.exec(QStringLiteral("update accounts_dep.person set fio = 'x' where id = 501"));
        // Written with the change, in its transaction: another session does not see it yet.
        EXPECT_EQ(entryCount(), 1);
        EXPECT_EQ(otherConnection()
                      ->scalar(QStringLiteral("select count(*) from accounts_dep.history"))
                      .toInt(),
                  0);
    }
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select fio from accounts_dep.person where id = 501")),
              QStringLiteral("Иванов Иван"));
}

// "История" on the journal's row: the record added on one workstation and changed on another,
// oldest first, on the newest change, whose changed field comes first with its value before and
// after.
TEST_F(HistoryTest, TheJournalShowsARecordsHistoryFromTwoWorkstations) {
    identify(dm->ADO_DB, QStringLiteral("ЦЕХ-МАСТЕР"), Role::Foreman);
    const int id = saveRecord(dm->ADO_DB, QStringLiteral("10"));
    std::unique_ptr<Database> other = otherConnection();
    identify(*other, QStringLiteral("ЦЕХ-ТАБЕЛЬ"), Role::Administrator);
    changeRecord(*other, id, QStringLiteral("14"));
    records::setAcceptance(*other, id, QStringLiteral("ok"));

    TForm1* journal = forms.Form1;
    journal->today = [] { return kDay; };
    journal->enter(QStringLiteral("kribonu"), Role::Foreman);
    journal->FormActivate();
    ASSERT_EQ(journal->currentQuery().recordCount(), 1);
    scripts.expect<TForm41>([&](TForm41& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("История"));
        EXPECT_EQ(shown(f, "DBGrid1",
                        {QStringLiteral("kind"), QStringLiteral("host"), QStringLiteral("role")}),
                  (QStringList{QStringLiteral("Добавление | ЦЕХ-МАСТЕР | мастер"),
                               QStringLiteral("Изменение | ЦЕХ-ТАБЕЛЬ | администратор"),
                               QStringLiteral("Изменение | ЦЕХ-ТАБЕЛЬ | администратор")}));
        EXPECT_EQ(f.entries.recNo(), 3);
        EXPECT_EQ(changesShown(f).first(), QStringLiteral("ok | no | ok"));
        // The first entry: a new row, nothing before.
        f.entries.first();
        EXPECT_TRUE(changesShown(f).contains(QStringLiteral("kol_vo |  | 10")));
        f.entries.next();
        EXPECT_EQ(changesShown(f).first(), QStringLiteral("kol_vo | 10 | 14"));
        test::click(f, "Button1");
    });
    test::trigger(journal, "HistoryItem");
    EXPECT_TRUE(scripts.allShown());
    // The journal of changes is the administrator's alone.
    EXPECT_FALSE(test::child<QAction>(*journal, "ChangesItem")->isVisible());
    journal->enter(QStringLiteral("3846"), Role::Administrator);
    EXPECT_TRUE(test::child<QAction>(*journal, "ChangesItem")->isVisible());
}

// A worker's name with quotes, backslashes, markup and a line break, changed through the worker
// dialog's save, comes back letter for letter in the journal of changes, the record's history
// and the export.
TEST_F(HistoryTest, HostileTextInANameIsShownExactly) {
    const QString hostile = QStringLiteral("O'Brien \"Жук\" \\ <b>bold</b> %1 $$");
    // A line break cannot be typed into the dialog; another tool writes it.
    const QString twoLines = hostile + QStringLiteral("\nвторая строка");
    adminConnection()->exec(QStringLiteral("update accounts_dep.person set fio = %1 where id = 501")
                                .arg(sql::quote(twoLines)));
    identify(dm->ADO_DB, QStringLiteral("<i>ws</i>'\\"), Role::Administrator);
    ASSERT_TRUE(workers::save(dm->ADO_DB, EditMode::Change, hostile, QString(), 501).saved());

    test::OpenedWorkbooks opened;
    forms.Form1->enter(QStringLiteral("3846"), Role::Administrator);
    scripts.expect<TForm40>([&](TForm40& w) {
        auto* tables = test::child<QComboBox>(w, "ComboBox1");
        tables->setCurrentIndex(tables->findData(QStringLiteral("person")));
        test::click(w, "Button1");
        EXPECT_EQ(
            shown(w, "DBGrid1",
                  {QStringLiteral("tbl_caption"), QStringLiteral("kind"), QStringLiteral("worker"),
                   QStringLiteral("host")}),
            (QStringList{QStringLiteral("Рабочие | Изменение | ") + hostile + QStringLiteral(" | "),
                         QStringLiteral("Рабочие | Изменение | ") + hostile +
                             QStringLiteral(" | <i>ws</i>'\\")}));
        w.entries.first();
        EXPECT_EQ(changesShown(w).first(), QStringLiteral("fio | Иванов Иван | ") + twoLines);
        w.entries.last();
        EXPECT_EQ(changesShown(w).first(),
                  QStringLiteral("fio | ") + twoLines + QStringLiteral(" | ") + hostile);
        test::click(w, "Button2");
        test::click(w, "Button3");
    });
    test::trigger(forms.Form1, "ChangesItem");
    EXPECT_TRUE(scripts.allShown());
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    EXPECT_EQ(book.at(QStringLiteral("E3")).value.toString(), hostile);
    EXPECT_EQ(book.at(QStringLiteral("F3")).value.toString(), QStringLiteral("<i>ws</i>'\\"));
    // The rows before and after as JSON, the line break written as \n.
    EXPECT_TRUE(
        book.at(QStringLiteral("J3"))
            .value.toString()
            .contains(QStringLiteral(
                "\"fio\": \"O'Brien \\\"Жук\\\" \\\\ <b>bold</b> %1 $$\\nвторая строка\"")));
}

// The journal of changes lists the period's entries, narrowed by table, worker and workstation
// (a part of its host name or its address).
TEST_F(HistoryTest, TheJournalOfChangesFiltersByTableWorkerAndWorkstation) {
    identify(dm->ADO_DB, QStringLiteral("ЦЕХ-МАСТЕР-1"), Role::Foreman);
    const int id = saveRecord(dm->ADO_DB, QStringLiteral("10"));
    std::unique_ptr<Database> other = otherConnection();
    identify(*other, QStringLiteral("ЦЕХ-ТАБЕЛЬ"), Role::Administrator);
    ASSERT_TRUE(workers::save(*other, EditMode::Change, QStringLiteral("Петров П."), QString(), 502)
                    .saved());
    // An entry of yesterday is outside today's period.
    exec(
        QStringLiteral("insert into accounts_dep.history (at, tbl, op, row_id, w_id, host, role) "
                       "values (now() - interval '1 day', 'smena', 'delete', 9, 501, "
                       "'ЦЕХ-МАСТЕР-1', 'мастер')"));

    struct Case {
        const char* what;
        const char* table;
        int worker;
        const char* workstation;
        int daysBack;
        QStringList rows;
    };
    const QString record = QStringLiteral("Записи смен | %1 | Иванов Иван").arg(id);
    const QString worker = QStringLiteral("Рабочие | 502 | Петров П.");
    const Case cases[] = {
        {"today, everything", "", 0, "", 0, {record, worker}},
        {"two days",
         "",
         0,
         "",
         1,
         {QStringLiteral("Записи смен | 9 | Иванов Иван"), record, worker}},
        {"records only", "smena", 0, "", 0, {record}},
        {"workers only", "person", 0, "", 0, {worker}},
        {"one worker", "", 502, "", 0, {worker}},
        {"part of a host name, any case", "", 0, "табель", 0, {worker}},
        {"an address", "", 0, "127.0.0", 0, {record, worker}},
        {"no such workstation", "", 0, "склад", 0, {}},
    };
    scripts.expect<TForm40>([&](TForm40& w) {
        for (const Case& c : cases) {
            test::child<QDateEdit>(w, "DateTimePicker1")
                ->setDate(QDate::currentDate().addDays(-c.daysBack));
            auto* tables = test::child<QComboBox>(w, "ComboBox1");
            tables->setCurrentIndex(tables->findData(QString::fromLatin1(c.table)));
            auto* workers = test::child<QComboBox>(w, "ComboBox2");
            workers->setCurrentIndex(workers->findData(c.worker));
            test::setText(w, "Edit1", QString::fromUtf8(c.workstation));
            test::click(w, "Button1");
            EXPECT_EQ(shown(w, "DBGrid1",
                            {QStringLiteral("tbl_caption"), QStringLiteral("row_id"),
                             QStringLiteral("worker")}),
                      c.rows)
                << c.what;
        }
        test::click(w, "Button3");
    });
    forms.Form40->run(nullptr);
    EXPECT_TRUE(scripts.allShown());
}

}  // namespace
