// Start-up: the connection of the command line, the windows created once with the login window
// on screen, the version guard on activation and on the journal's timer, and a failed
// connection: one message, no login, a non-zero exit code. The import from the earlier database
// asked for on the command line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell.h"
#include "app/tform23.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "tests/migration/legacy_schema.h"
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

// The command line: the option first, then the database and the server as without it.
TEST(CommandLine, TheImportOptionIsReadOnlyAsTheFirstArgument) {
    const struct {
        QStringList arguments;
        bool import;
        QStringList connection;
    } cases[] = {
        {{}, false, {}},
        {{"--import"}, true, {}},
        {{"--import", "db1", "host1"}, true, {"db1", "host1"}},
        {{"db1", "host1"}, false, {"db1", "host1"}},
        // Anywhere else it is a database or a server name, as any other text.
        {{"db1", "--import"}, false, {"db1", "--import"}},
        {{"--IMPORT", "host1"}, false, {"--IMPORT", "host1"}},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = parseCommandLine(c.arguments);
        EXPECT_EQ(parsed.import, c.import) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.connection, c.connection) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(startupConnectionString(parseCommandLine({"--import", "db1", "host1"}).connection),
              connectionString("db1", "host1"));
    EXPECT_EQ(startupConnectionString(parseCommandLine({"--import"}).connection),
              QString::fromUtf8(kDefaultConnectionString));
}

// The import asked for on the command line, through the workstation's data sources "Tabel" (a
// small earlier database) and "Tabel_PgSQL" (the database the client opens). The driver manager
// reads the data sources once, at the process's first connection: they are written before any
// test runs and name a database of this process, made afresh for each test.
class ImportDataSources : public ::testing::Environment {
public:
    static QString database() {
        return QStringLiteral("t_shell_import_%1").arg(QCoreApplication::applicationPid());
    }
    static QString legacyFile() { return dir().filePath(QStringLiteral("tabel.db")); }

    void SetUp() override {
        const QString ini = dir().filePath(QStringLiteral("odbc.ini"));
        qputenv("ODBCINI", ini.toLocal8Bit());
        QProcess script;
        script.start(
            QStringLiteral("bash"),
            {QDir(qEnvironmentVariable("KORVET_SOURCE_DIR"))
                 .filePath(QStringLiteral("scripts/odbc-dsn.sh")),
             QStringLiteral("--legacy"), legacyFile(), QStringLiteral("--database"), database(),
             QStringLiteral("--server"), testServer(), QStringLiteral("--ini"), ini});
        ASSERT_TRUE(script.waitForFinished(30000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

private:
    static QTemporaryDir& dir() {
        static QTemporaryDir d;
        return d;
    }
};
[[maybe_unused]] const auto* const kImportDataSources =
    ::testing::AddGlobalTestEnvironment(new ImportDataSources);

struct ImportStartCase {
    const char* name;
    bool option;              // --import on the command line
    const char* code;         // the access code entered
    bool imported;            // the earlier database's rows are in the database afterwards
    const char* message;      // the message shown, if any
    const char* legacy = "";  // more of the earlier database
};

class ImportStartTest : public ::testing::TestWithParam<ImportStartCase> {
protected:
    void SetUp() override {
        admin_.setConnectionString(adminConnectionString(QStringLiteral("postgres")));
        admin_.open();
        dropDatabase();
        admin_.exec(QStringLiteral("create database %1 template %2")
                        .arg(ImportDataSources::database(),
                             QString::fromLatin1(kDemoTemplate) +
                                 qEnvironmentVariable("KORVET_TEST_TEMPLATE_SUFFIX")));
        db_.setConnectionString(connectionString(ImportDataSources::database(), testServer()));
        db_.open();
        QFile::remove(ImportDataSources::legacyFile());
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-bail"), ImportDataSources::legacyFile()});
        ASSERT_TRUE(sqlite.waitForStarted());
        sqlite.write(QByteArray(kLegacySchema) +
                     "insert into WORKERS values (1, 'Прежний П.П.', null);"
                     "insert into WORKERS values (2, 'Давний Д.Д.', 'ул. Ленина, 1');"
                     "insert into VID_OPER values (1, 'РЕЗКА');" +
                     QByteArray(GetParam().legacy));
        sqlite.closeWriteChannel();
        ASSERT_TRUE(sqlite.waitForFinished(30000));
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    }
    void TearDown() override {
        db_.close();
        dropDatabase();
    }
    void dropDatabase() {
        admin_.exec(QStringLiteral("drop database if exists %1 with (force)")
                        .arg(ImportDataSources::database()));
    }
    QString workers() {
        QStringList rows;
        QSqlQuery q = db_.query("select id, fio from accounts_dep.workers order by id");
        while (q.next())
            rows.append(q.value(0).toString() + "|" + q.value(1).toString());
        return rows.join('\n');
    }

    Database admin_{QStringLiteral("shell_import_admin")};
    Database db_{QStringLiteral("shell_import_check")};
    MessageRecorder messages;
};

TEST_P(ImportStartTest, RunsTheImportOnTheJournalForTheAdministratorOnly) {
    const ImportStartCase& c = GetParam();
    const QString before = workers();
    ASSERT_NE(before, "1|Прежний П.П.\n2|Давний Д.Д.");
    QStringList args{ImportDataSources::database(), testServer()};
    if (c.option)
        args.prepend(QStringLiteral("--import"));
    Shell shell(args, QStringLiteral("ADO_DB_shell_import"));
    std::vector<int> ends;
    shell.onEnd = [&](int code) { ends.push_back(code); };
    ASSERT_TRUE(shell.start());
    QSignalSpy ended(&shell, &Shell::importEnded);
    std::vector<bool> journalShownAtTheEnd;
    QObject::connect(&shell, &Shell::importEnded,
                     [&] { journalShownAtTheEnd.push_back(shell.forms.Form1->isVisible()); });

    korvet::test::ModalScripts modal;
    modal.expect<TForm1>([&](TForm1& journal) {
        // The import begins once the journal is on screen, and the journal waits for it.
        EXPECT_TRUE(ended.isEmpty());
        QCoreApplication::processEvents();
        if (c.option && ended.isEmpty()) {
            EXPECT_TRUE(ended.wait(120000));
        }
        journal.reject();
    });
    setText(shell.forms.Form23, "Edit1", QString::fromUtf8(c.code));
    click(shell.forms.Form23, "Button1");

    if (c.option) {
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended[0][0].toBool(), c.imported);
        EXPECT_EQ(journalShownAtTheEnd, std::vector<bool>{true});
    } else {
        EXPECT_TRUE(ended.isEmpty());
    }
    const auto shown = messages.take();
    if (*c.message) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(c.message)))
            << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].icon, msg::Icon::Error);
    } else {
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(workers(), c.imported ? QStringLiteral("1|Прежний П.П.\n2|Давний Д.Д.") : before);
    // Closing the journal ends the program as usual.
    EXPECT_EQ(ends, std::vector<int>{kExitNormal});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ImportStartTest,
    ::testing::Values(
        ImportStartCase{"Administrator", true, "3846", true, ""},
        ImportStartCase{"OtherAdministratorCode", true, "63175280", true, ""},
        ImportStartCase{"Analyst", true, "plutav", false,
                        "Импорт из прежней базы данных доступен только администратору."},
        ImportStartCase{"Warehouse", true, "vetun", false,
                        "Импорт из прежней базы данных доступен только администратору."},
        ImportStartCase{"WithoutTheOption", false, "3846", false, ""},
        // A failed import is shown as the menu item's failure is, and changes nothing.
        ImportStartCase{"FailingImport", true, "3846", false, "VID_OPER", "drop table VID_OPER;"}),
    [](const ::testing::TestParamInfo<ImportStartCase>& info) { return info.param.name; });
