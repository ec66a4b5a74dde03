#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "data/datamodule.h"
#include "data/editmode.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "reference/tform132.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "tests/journal/entries.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

namespace korvet::test {

// What the tests of the journal's saving windows share: counting rows, a table that refuses
// writes to show that a save holds together, and the change of a saved record.
class JournalDbTest : public DbTest {
protected:
    int count(const QString& table, const QString& where = QStringLiteral("true")) {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    }
    // Refuses every write into a table from now on (where `when` holds).
    void refuseWrites(const QString& table, const QString& when = QStringLiteral("true")) {
        exec(QStringLiteral("create or replace function public.refuse() returns trigger language "
                            "plpgsql as $$begin if %1 then raise exception 'refused'; end if; "
                            "if tg_op = 'DELETE' then return old; end if; return new; end$$")
                 .arg(when));
        exec(QStringLiteral("create trigger refuse before insert or update or delete on %1 for "
                            "each row execute function public.refuse()")
                 .arg(table));
    }
    // The entry as a change of the saved record `id`, which stands where the journal read it.
    records::Entry changeOf(int id, records::Entry e) {
        Dataset r(&dm->ADO_DB,
                  QStringLiteral("select * from accounts_dep.smena where id=%1").arg(id));
        r.open();
        e.mode = EditMode::Change;
        e.recordId = id;
        e.oldWorkerId = r.asInt(QStringLiteral("w_id"));
        e.oldShift = r.asInt(QStringLiteral("smena"));
        e.oldDate = r.asDate(QStringLiteral("data"));
        return e;
    }
};

// Every window of the client over the test's database, the journal entered with an
// administrator's code on `today` (a Monday unless a test says otherwise), and the modal
// windows driven by scripts.
class JournalWindowsTest : public JournalDbTest {
protected:
    void SetUp() override {
        JournalDbTest::SetUp();
        app = std::make_unique<AppWindows>(*dm);
        journal = app->forms.Form1;
        journal->today = [this] { return today; };
        journal->enter(QStringLiteral("3846"), Role::Administrator);
    }
    void TearDown() override {
        app.reset();
        JournalDbTest::TearDown();
    }

    // The pickers of the reference lists as a user works them: the row with the given key,
    // then "Выбрать"; the hours dialog with the hours typed, then "Запись".
    void expectWorkerPick(int id) {
        scripts.expect<TForm5>([id](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            click(f, "Button2");
        });
    }
    void expectOperationPick(int id) {
        scripts.expect<TForm4>([this, id](TForm4& f) {
            ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), id));
            click(f, "Button2");
        });
    }
    void expectHours(const QString& hours) {
        scripts.expect<TForm132>([hours](TForm132& d) {
            setText(d, "Edit1", hours);
            click(d, "Button1");
        });
    }

    // Another workstation over the same database: a connection, a data module and windows of
    // its own, its journal entered as this one's.
    struct Workstation {
        std::unique_ptr<TDataModule6> dm;
        std::unique_ptr<AppWindows> app;
        TForm1* journal = nullptr;
    };
    std::unique_ptr<Workstation> otherWorkstation() {
        auto w = std::make_unique<Workstation>();
        w->dm = std::make_unique<TDataModule6>(QStringLiteral("ADO_DB_other_") + db->name());
        w->dm->ADO_DB.setConnectionString(db->connectionString());
        w->dm->ADO_DB.open();
        w->dm->decimalSeparator = QStringLiteral(".");
        w->app = std::make_unique<AppWindows>(*w->dm);
        w->journal = w->app->forms.Form1;
        w->journal->today = [this] { return today; };
        w->journal->enter(QStringLiteral("3846"), Role::Administrator);
        w->journal->FormActivate();
        return w;
    }

    ModalScripts scripts;
    std::unique_ptr<AppWindows> app;
    TForm1* journal = nullptr;
    QDate today{2024, 7, 22};
};

}  // namespace korvet::test
