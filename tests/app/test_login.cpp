// The login window: access codes with the trimming rule, the role table of the journal's and
// the reports' controls, the state a refused code leaves, and the end of the process.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>

#include "app/login.h"
#include "app/shell.h"
#include "app/tform23.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "tests/app/login_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "ui/grid.h"

using namespace korvet;
using namespace korvet::test;
using korvet::login::Role;

namespace {
// This is the exact text a refused code must produce in the error message.
const QString kRefused = login::kRefusedMessage;
}

// The spy on endRequested is made after the base SetUp, once form23 exists, and is dropped before
// the base TearDown destroys the windows.
class LoginTest : public LoginWindowsTest {
protected:
    void SetUp() override {
        LoginWindowsTest::SetUp();
        end = std::make_unique<QSignalSpy>(form23, &TForm23::endRequested);
    }
    void TearDown() override {
        end.reset();
        LoginWindowsTest::TearDown();
    }
    // Reads the "ok" parameter of the journal's query for one shift. After any login attempt,
    // every shift 1 to 4 is expected to hold "ta".
    QString okParam(int shift) {
        return dm->smenaQuery(shift).param(QStringLiteral("ok")).toString();
    }
    // The journal as the login window hands a code to it.
    std::optional<Role> enter(const QString& typed) {
        // Checks the text as the login window does and hands code and role straight to the
        // journal, without showing either window; a refused code yields an empty role.
        const login::Result entered = login::check(typed);
        form1->enter(entered.code, entered.role);
        return entered.role;
    }

    std::unique_ptr<QSignalSpy> end;
};

// For a widget, only isEnabled counts.
bool on(const QWidget* w) {
    return w->isEnabled();
}
// A hidden action reads as disabled; what counts is the state it shows once it is visible.
bool on(QAction* a) {
    // The visibility is restored, so the probe leaves the action as it found it.
    const bool visible = a->isVisible();
    a->setVisible(true);
    const bool enabled = a->isEnabled();
    a->setVisible(visible);
    return enabled;
}
// A menu counts as usable when its menu action is enabled.
bool on(const QMenu* m) {
    return on(m->menuAction());
}
// Whether the journal's control of that name is usable: a menu or item enabled, a grid enabled
// and not locked (a locked grid still scrolls), any other control enabled.
bool usable(const TForm1& j, const char* name) {
    // A QMenu is also a QWidget, and a DbGrid needs its lock checked too, so both casts come
    // before the plain widget fallback.
    QObject* c = child<QObject>(j, name);
    if (auto* m = qobject_cast<QMenu*>(c))
        return on(m);
    if (auto* a = qobject_cast<QAction*>(c))
        return on(a);
    if (auto* g = qobject_cast<DbGrid*>(c))
        return on(g) && !g->isLocked();
    return on(qobject_cast<QWidget*>(c));
}

// ---- Access codes ------------------------------------------------------------------------

struct CodeCase {
    const char* name;
    const char* typed;
    std::optional<Role> role;
    const char* entered;  // the journal's entered access code afterwards
};

// Each CodeCase runs against a fresh set of windows from LoginTest.
class LoginCodes : public LoginTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(LoginCodes, AcceptsTheTrimmedCodeExactlyAndRefusesAnyOther) {
    const CodeCase& c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    // Shift 3 is chosen first so the test can show that logging in resets the journal to shift 1.
    click(form1, "RadioButton3");
    ASSERT_EQ(form1->currentShift(), 3);
    setText(form23, "Edit1", typed);
    // For an accepted code, the script runs when the journal appears and clicks Выход so that it
    // closes. A refused code registers no script, so no journal is expected.
    ModalScripts scripts;
    bool journalShown = false;
    if (c.role) {
        scripts.expect<TForm1>([&](TForm1& j) {
            journalShown = true;
            EXPECT_FALSE(form23->isVisible());
            EXPECT_EQ(j.currentShift(), 1);
            click(j, "Button4");  // "Выход"
        });
    }

    // The click returns only once the journal has been closed, so every check below sees the state
    // after the session.
    click(form23, "Button1");  // "Вход"

    // The journal keeps the trimmed text even when refused: " Plutav " becomes "Plutav".
    EXPECT_EQ(form1->accessCode(), QString::fromUtf8(c.entered));
    EXPECT_EQ(form1->currentShift(), 1);
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(okParam(s), QStringLiteral("ta"));
    if (c.role) {
        EXPECT_TRUE(journalShown);
        EXPECT_TRUE(messages.take().empty());
        // Closing the journal ends the process, normally.
        ASSERT_EQ(end->count(), 1);
        EXPECT_EQ(end->at(0).at(0).toInt(), kExitNormal);
    } else {
        // A refused code shows exactly one error box with the refusal text.
        const auto shown = messages.take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, kRefused);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(shown[0].icon, msg::Icon::Error);
        // The window waits for another try with the typed text.
        EXPECT_EQ(text(form23, "Edit1"), typed);
        EXPECT_FALSE(usable(*form1, "TabelMenu"));
        EXPECT_EQ(end->count(), 0);
    }
}

// These cases show that matching is exact and case-sensitive ("VETUN" and "38461" are refused).
// Trimming drops blanks and ASCII control characters at both ends but not a no-break space, and a
// blank inside a code is kept.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoginCodes,
    ::testing::Values(
        CodeCase{"Administrator", "63175280", Role::Administrator, "63175280"},
        CodeCase{"Administrator2", "3846", Role::Administrator, "3846"},
        CodeCase{"Analyst", "plutav", Role::Analyst, "plutav"},
        CodeCase{"Foreman", "kribonu", Role::Foreman, "kribonu"},
        CodeCase{"Warehouse", "vetun", Role::Warehouse, "vetun"},
        CodeCase{"BlanksAround", "   vetun  ", Role::Warehouse, "vetun"},
        CodeCase{"ControlCharactersAround", "\t\x01kribonu\r\n\x7f", Role::Foreman, "kribonu"},
        CodeCase{"Capitals", "VETUN", std::nullopt, "VETUN"},
        CodeCase{"CapitalInitial", " Plutav ", std::nullopt, "Plutav"},
        CodeCase{"Empty", "", std::nullopt, ""}, CodeCase{"OnlyBlanks", "  \t ", std::nullopt, ""},
        CodeCase{"BlankInside", "38 46", std::nullopt, "38 46"},
        CodeCase{"Longer", "38461", std::nullopt, "38461"},
        CodeCase{"NoBreakSpaceIsNotABlank", "\xc2\xa0vetun", std::nullopt, "\xc2\xa0vetun"},
        CodeCase{"Quote", "' or 1=1 --", std::nullopt, "' or 1=1 --"}),
    [](const auto& info) { return std::string(info.param.name); });

// The code is echoed as one asterisk per character, five for "vetun", and Вход is the default
// button.
TEST_F(LoginTest, TheCodeIsTypedHidden) {
    auto* code = child<QLineEdit>(form23, "Edit1");
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    code->setText(QStringLiteral("vetun"));
    EXPECT_EQ(code->displayText(), QStringLiteral("*****"));
    EXPECT_TRUE(child<QPushButton>(form23, "Button1")->isDefault());
    EXPECT_EQ(child<QPushButton>(form23, "Button1")->text(), QStringLiteral("Вход"));
    EXPECT_EQ(child<QPushButton>(form23, "Button2")->text(), QStringLiteral("Отмена"));
}

// Return in the code field presses the default Вход; Esc in the journal's grid closes the journal,
// and that ends the process normally.
TEST_F(LoginTest, EnterLogsInAndTheJournalClosesWithEsc) {
    form23->show();
    setText(form23, "Edit1", QStringLiteral("3846"));
    ModalScripts scripts;
    scripts.expect<TForm1>(
        [&](TForm1& j) { QTest::keyClick(child(j, "DBGrid2"), Qt::Key_Escape); });
    QTest::keyClick(child(form23, "Edit1"), Qt::Key_Return);
    EXPECT_TRUE(scripts.allShown());
    EXPECT_FALSE(form1->isVisible());
    EXPECT_FALSE(form23->isVisible());
    ASSERT_EQ(end->count(), 1);
    EXPECT_EQ(end->at(0).at(0).toInt(), kExitNormal);
}

TEST_F(LoginTest, TheJournalsMenuItemExitAlsoEndsTheProcess) {
    setText(form23, "Edit1", QStringLiteral("plutav"));
    ModalScripts scripts;
    scripts.expect<TForm1>([&](TForm1& j) { trigger(j, "ExitItem"); });
    click(form23, "Button1");
    EXPECT_EQ(end->count(), 1);
}

// Each way uses its own login window and spy. The ModalScripts has no expectations, so shownCount
// shows whether any journal appeared.
TEST_F(LoginTest, CancelEscAndTheCloseBoxEndTheProcessWithoutTheJournal) {
    const std::vector<std::pair<const char*, std::function<void(TForm23&)>>> ways = {
        {"Отмена", [](TForm23& w) { click(w, "Button2"); }},
        {"Esc", [](TForm23& w) { QTest::keyClick(child(w, "Edit1"), Qt::Key_Escape); }},
        {"close box", [](TForm23& w) { w.close(); }},
    };
    for (const auto& [name, way] : ways) {
        TForm23 login(app->forms);
        QSignalSpy ended(&login, &TForm23::endRequested);
        login.show();
        ModalScripts scripts;  // the journal must not be shown
        way(login);
        EXPECT_FALSE(login.isVisible()) << name;
        ASSERT_EQ(ended.count(), 1) << name;
        EXPECT_EQ(ended.at(0).at(0).toInt(), kExitNormal) << name;
        EXPECT_EQ(scripts.shownCount(), 0) << name;
    }
}

// A refusal leaves Tabel disabled, and a later administrator code in the same window enables it,
// so nothing from the refused attempt sticks.
TEST_F(LoginTest, AnAdministratorCodeAfterARefusedOneEnablesTabelAgain) {
    setText(form23, "Edit1", QStringLiteral("wrong"));
    click(form23, "Button1");
    EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kRefused});
    EXPECT_FALSE(usable(*form1, "TabelMenu"));

    setText(form23, "Edit1", QStringLiteral("63175280"));
    ModalScripts scripts;
    scripts.expect<TForm1>([&](TForm1& j) {
        EXPECT_TRUE(usable(j, "TabelMenu"));
        EXPECT_EQ(j.accessCode(), QStringLiteral("63175280"));
        click(j, "Button4");
    });
    click(form23, "Button1");
}

// ---- The role table ----------------------------------------------------------------------

struct Control {
    const char* name;
    std::function<bool(const TForm1&)> enabled;
};

// A control of the journal by its component name.
Control named(const char* label, const char* component) {
    // The component name is captured by value; it points to a string literal that outlives the
    // list.
    return {label, [component](const TForm1& j) { return usable(j, component); }};
}

// The list is built once, and its order is what the letters of RoleCase::enabled refer to.
const std::vector<Control>& controls() {
    static const std::vector<Control> list = {
        named("menu Справочники", "ReferenceMenu"),
        named("menu Табель", "TabelMenu"),
        named("Добавить", "Button1"),
        named("Изменить", "Button2"),
        named("Удалить", "Button3"),
        named("Смена №1", "RadioButton1"),
        named("Смена №2", "RadioButton2"),
        named("Смена №3", "RadioButton3"),
        named("Переработка", "RadioButton4"),
        named("Выходной", "CBox1"),
        named("date picker", "DateT"),
        named("Обновить", "Button8"),
        named("grid", "DBGrid2"),
        named("Покраска", "Button7"),
        named("Ср.сд./хоз. работы", "Button5"),
        named("Выход", "Button4"),
        named("menu Отчеты", "ReportsMenu"),
        named("menu Выход", "ExitItem"),
        {"reports Button1", [](const TForm1& j) { return j.reportsAccess().detailedByWorkers; }},
        {"reports Button2", [](const TForm1& j) { return j.reportsAccess().byProducts; }},
        {"reports Button4", [](const TForm1& j) { return j.reportsAccess().byWorkers; }},
        {"reports Button6", [](const TForm1& j) { return j.reportsAccess().excel; }},
        {"reports Вид продукции",
         [](const TForm1& j) { return j.reportsAccess().productKindEnabled; }},
    };
    return list;
}

struct RoleCase {
    const char* name;
    const char* code;
    // One letter per control of controls(), in order: 1 enabled, 0 disabled (blanks group them).
    const char* enabled;
    int productKind;
};

class RoleTable : public LoginTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(RoleTable, LeavesExactlyTheRolesControlsEnabled) {
    const RoleCase& c = GetParam();
    // Blanks are stripped from the letter string: "11 1 1 1 1111 …" yields 23 letters, one per
    // control.
    const std::string enabled = [&] {
        std::string bits;
        for (const char* p = c.enabled; *p; ++p)
            if (*p != ' ')
                bits += *p;
        return bits;
    }();
    // A table row with a letter missing or extra fails here, before any control is compared
    // against the wrong letter.
    ASSERT_EQ(enabled.size(), controls().size());
    // Only accepted codes carry a role, so the role table cannot start from a refused code.
    ASSERT_TRUE(enter(QString::fromUtf8(c.code)).has_value());
    for (size_t i = 0; i < controls().size(); ++i)
        EXPECT_EQ(controls()[i].enabled(*form1), enabled[i] == '1')
            << c.name << ": " << controls()[i].name;
    // Among these cases, only the warehouse code sets productKind to 1; all the others expect 0.
    EXPECT_EQ(form1->reportsAccess().productKind, c.productKind);
}

// clang-format off
// One group per control of controls(): menus Справочники+Табель, Добавить, Изменить, Удалить,
// the four shift buttons, Выходной, date, Обновить, grid, Покраска, Ср.сд., Выход, menu Отчеты,
// menu Выход, reports Button1 Button2 Button4 Button6, reports product kind.
INSTANTIATE_TEST_SUITE_P(Roles, RoleTable,
    ::testing::Values(
        RoleCase{"Administrator", "63175280", "11 1 1 1 1111 1 1 1 1 1 1 1 1 1 1111 1", 0},
        RoleCase{"Administrator2", "3846", "11 1 1 1 1111 1 1 1 1 1 1 1 1 1 1111 1", 0},
        RoleCase{"Analyst", "plutav", "00 0 0 0 0000 0 0 0 0 1 1 1 1 1 1111 1", 0},
        RoleCase{"Foreman", "kribonu", "00 1 0 0 1111 1 1 1 1 1 1 1 1 1 0000 1", 0},
        RoleCase{"Warehouse", "vetun", "00 0 0 0 1111 1 1 1 1 1 1 1 1 1 0000 0", 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LoginTest, TheLoginWindowShowsItsTitleAloneWithAFixedBorder) {
    // The window's texts are checked after the application has been set up as start-up does.
    setupApplication(*qApp);
    form23->buildTexts = {QStringLiteral("Jul 29 2024"), QStringLiteral("19:36:09")};
    form23->show();
    QCoreApplication::processEvents();
    // The title the platform window gets; a display name of the application would be appended
    // to it on X11 ("… — Табель").
    EXPECT_EQ(form23->windowHandle()->title(),
              QStringLiteral("Авторизация (build: 20240729.70569)"));
    // With the display name equal to the application name, nothing is appended to the platform
    // title.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName());
    EXPECT_FALSE(form23->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes make the border fixed.
    EXPECT_EQ(form23->minimumSize(), form23->maximumSize());
    // Wide enough for its title in bold.
    QFont bold = form23->font();
    bold.setBold(true);
    EXPECT_GT(form23->width(), QFontMetrics(bold).horizontalAdvance(form23->windowTitle()));
    form23->hide();
}

TEST_F(LoginTest, TheAnalystsJournalCannotBeChangedButScrolls) {
    // Eighty shift-1 records dated today with ok='no' for one new worker give the grid more rows
    // than it can show at once.
    const int w = scalar(QStringLiteral("insert into accounts_dep.person (fio) values ('Иванов "
                                        "Иван') returning id"))
                      .toInt();
    exec(QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, "
                        "smena, time, ok) select %1, 7777, 7777, 1, g, current_date, 1, 1, 'no' "
                        "from generate_series(1, 80) g")
             .arg(w));
    ASSERT_EQ(enter(QStringLiteral("plutav")), Role::Analyst);
    form1->show();
    form1->FormActivate();
    auto* grid = child<DbGrid>(form1, "DBGrid2");
    // The analyst's journal must load all 80 records into the grid.
    ASSERT_EQ(grid->model()->rowCount(), 80);
    const QRect cell = grid->visualRect(grid->model()->index(1, 0));
    // A double click on a row must change no record: all 80 still have ok='no' afterwards.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.smena where ok='no'")).toInt(),
        80);
    EXPECT_TRUE(grid->verticalScrollBar()->isEnabled());
    // The locked grid still scrolls: at the maximum, the last row, index 79, sits at the bottom of
    // the viewport.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 2), 79);
    form1->hide();
}
