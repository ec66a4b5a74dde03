// Start-up: the connection of the command line, the windows created once with the login window
// on screen, the version guard on activation and on the journal's timer, and a failed
// connection: one message, no login, a non-zero exit code.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "app/shell.h"
#include "app/tform23.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

using namespace korvet;
using namespace korvet::test;

class ShellTest : public DbTest {
protected:
    std::unique_ptr<Shell> makeShell(const QStringList& args) {
        auto shell = std::make_unique<Shell>(args, QStringLiteral("ADO_DB_shell"));
        shell->onEnd = [this](int code) { ends.push_back(code); };
        return shell;
    }
    std::vector<int> ends;
};

TEST_F(ShellTest, AFailedConnectionShowsOneMessageAndEndsWithAFailureCode) {
    auto shell = makeShell({QStringLiteral("korvet_no_such_db"), korvet::test::testServer()});
    EXPECT_FALSE(shell->start());

    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Подключение к БД отсутсвует!!!"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(shown[0].icon, msg::Icon::Error);
    EXPECT_EQ(shell->forms.Form23, nullptr);  // no login offered
    EXPECT_EQ(shell->forms.Form1, nullptr);
    EXPECT_TRUE(shell->endIsRequested());
    EXPECT_EQ(shell->exitCode(), kExitNoConnection);
    EXPECT_NE(shell->exitCode(), 0);
    EXPECT_EQ(ends, std::vector<int>{kExitNoConnection});
}

TEST_F(ShellTest, StartsWithTheLoginWindowOnScreenAndTheJournalHidden) {
    auto shell = makeShell({db->name(), korvet::test::testServer()});
    ASSERT_TRUE(shell->start());
    Forms& f = shell->forms;
    ASSERT_NE(f.DataModule6, nullptr);
    ASSERT_NE(f.Form1, nullptr);
    ASSERT_NE(f.Form23, nullptr);
    f.Form23->buildTexts = {QStringLiteral("Jul 29 2024"), QStringLiteral("19:36:09")};
    // The login window is drawn first; every other window and layout of the program follows
    // right after.
    QTRY_VERIFY(f.Form2 != nullptr);
    const void* all[] = {f.Form2,  f.Form3,  f.Form4,  f.Form5,  f.Form7,   f.Form8,  f.Form9,
                         f.Form10, f.Form11, f.Form15, f.Form16, f.Form17,  f.Form18, f.Form19,
                         f.Form20, f.Form21, f.Form22, f.Form24, f.Form25,  f.Form26, f.Form27,
                         f.Form29, f.Form30, f.Form31, f.Form33, f.Form132, f.Form134};
    for (size_t i = 0; i < std::size(all); ++i)
        EXPECT_NE(all[i], nullptr) << i;
    // Every menu item and button of the journal shows, but for the hidden import.
    const TForm1& j = *f.Form1;
    for (const char* a :
         {"N1", "N3", "N4", "N6", "N8", "PieceTimesheetItem", "N13", "MaintenanceByPeopleItem",
          "MaintenanceByNomenclatureItem", "AverageByPeopleItem", "AverageByNomenclatureItem",
          "GeneralTimesheetItem", "PayrollTimesheetItem", "SummaryReportsItem", "CopyItem"})
        EXPECT_TRUE(child<QAction>(j, a)->isVisible()) << a;
    for (const char* m : {"ReferenceMenu", "TabelMenu", "ReportsMenu"})
        EXPECT_TRUE(child<QMenu>(j, m)->menuAction()->isVisible()) << m;
    for (const char* b : {"Button1", "Button2", "Button3", "Button7", "Button5", "Button8"})
        EXPECT_FALSE(child(j, b)->isHidden()) << b;
    EXPECT_FALSE(child<QAction>(j, "ImportItem")->isVisible());
    EXPECT_TRUE(f.DataModule6->ADO_DB.isOpen());
    EXPECT_EQ(f.DataModule6->ADO_DB.connectionString(), db->connectionString());
    EXPECT_TRUE(f.Form23->isVisible());
    EXPECT_FALSE(f.Form1->isVisible());
    EXPECT_TRUE(child<QTimer>(f.Form1, "Timer1")->isActive());

    // The login window is activated once it is on screen: the guard runs and sets the title.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Form23->windowTitle(), QStringLiteral("Авторизация (build: 20240729.70569)"));
    EXPECT_EQ(
        scalar(QStringLiteral("select d::text || '/' || t::text from accounts_dep.ver")).toString(),
        QStringLiteral("20240729/70569"));
    EXPECT_TRUE(ends.empty());
}

TEST_F(ShellTest, TheJournalsTimerRunsTheGuardAndAnOlderBuildEndsTheProcess) {
    auto shell = makeShell({db->name(), korvet::test::testServer()});
    ASSERT_TRUE(shell->start());
    shell->forms.Form23->buildTexts = {QStringLiteral("Jul 29 2024"), QStringLiteral("19:36:09")};
    exec(QStringLiteral("update accounts_dep.ver set d=20240801, t=0"));

    shell->forms.Form1->Timer1Timer();
    EXPECT_EQ(messages.takeTexts(),
              std::vector<QString>{QStringLiteral(
                  "Версия программы не соответсвует БД! Запустите программу через 5 мин.")});
    EXPECT_EQ(ends, std::vector<int>{kExitOutdatedBuild});
    EXPECT_EQ(shell->exitCode(), kExitOutdatedBuild);
}

TEST_F(ShellTest, ClosingTheLoginWindowEndsTheProcessNormally) {
    auto shell = makeShell({db->name(), korvet::test::testServer()});
    ASSERT_TRUE(shell->start());
    QCoreApplication::processEvents();
    shell->forms.Form23->close();
    EXPECT_EQ(ends, std::vector<int>{kExitNormal});
    EXPECT_EQ(shell->exitCode(), 0);
}

TEST_F(ShellTest, AnAccessCodeAcceptedBeforeTheLoginWindowIsDrawnFindsEveryWindow) {
    auto shell = makeShell({db->name(), korvet::test::testServer()});
    ASSERT_TRUE(shell->start());
    Forms& f = shell->forms;
    EXPECT_EQ(f.Form2, nullptr);
    bool journalShown = false;
    korvet::test::ModalScripts modal;
    modal.expect<TForm1>([&](TForm1& journal) {
        journalShown = true;
        EXPECT_NE(f.Form134, nullptr);
        // The journal's own widgets are built in time too, with the role applied to them.
        ASSERT_NE(journal.findChild<QWidget*>(QStringLiteral("DBGrid2")), nullptr);
        EXPECT_TRUE(child<QMenu>(journal, "TabelMenu")->menuAction()->isEnabled());
        EXPECT_TRUE(child(journal, "Button1")->isEnabled());
        journal.reject();
    });
    setText(f.Form23, "Edit1", QStringLiteral("3846"));
    click(f.Form23, "Button1");
    EXPECT_TRUE(journalShown);
    EXPECT_NE(f.Form2, nullptr);
}

TEST(ApplicationSetup, SpeaksRussian) {
    setupApplication(*qApp);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Нет"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat),
              QStringLiteral("05.03.2024"));
    EXPECT_EQ(QLocale().standaloneMonthName(3), QStringLiteral("март"));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}
