// The version guard against a real database: the stored stamp only moves forward, an older
// build is refused with one message and ends the process, the decimal separator is copied from
// the settings row, and a lost connection does not bring the program down: the half-minute check
// does not tell it while nobody acts, the user's next action does.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/tform23.h"
#include "app/versionguard.h"
#include "journal/tform1.h"
#include "tests/app/login_fixture.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

using namespace korvet;
using korvet::test::child;

namespace {
const QString kGuardMessage = versionguard::kOutdatedMessage;
}

class VersionGuardTest : public korvet::test::LoginWindowsTest {
protected:
    void SetUp() override {
        LoginWindowsTest::SetUp();
        // This build: 29 July 2024 at 19:36:09, stamp 20240729 / 70569.
        form23->buildTexts = {QStringLiteral("Jul 29 2024"), QStringLiteral("19:36:09")};
    }
    QTimer* endTimer() { return child<QTimer>(form23, "Timer1"); }
    void setStored(int d, int t) {
        exec(QStringLiteral("update accounts_dep.ver set d=%1, t=%2").arg(d).arg(t));
    }
    std::pair<int, int> stored() {
        return {scalar(QStringLiteral("select d from accounts_dep.ver")).toInt(),
                scalar(QStringLiteral("select t from accounts_dep.ver")).toInt()};
    }
};

struct GuardCase {
    const char* name;
    int storedDate, storedTime;
    int afterDate, afterTime;
    bool refused;
};

class VersionGuardCases : public VersionGuardTest,
                          public ::testing::WithParamInterface<GuardCase> {};

TEST_P(VersionGuardCases, RaisesAnOlderStampAndRefusesANewerOne) {
    const GuardCase& c = GetParam();
    setStored(c.storedDate, c.storedTime);
    QSignalSpy end(form23, &TForm23::endRequested);
    const QString rowVersion =
        scalar(QStringLiteral("select xmin::text from accounts_dep.ver")).toString();

    form23->FormActivate();

    EXPECT_EQ(stored(), std::make_pair(c.afterDate, c.afterTime));
    const bool written =
        scalar(QStringLiteral("select xmin::text from accounts_dep.ver")).toString() != rowVersion;
    EXPECT_EQ(written, c.afterDate != c.storedDate || c.afterTime != c.storedTime);
    EXPECT_EQ(form23->windowTitle(), QStringLiteral("Авторизация (build: 20240729.70569)"));
    const auto shown = messages.take();
    if (c.refused) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, kGuardMessage);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(shown[0].icon, msg::Icon::Error);
        ASSERT_EQ(end.count(), 1);
        EXPECT_EQ(end.at(0).at(0).toInt(), kExitOutdatedBuild);
        EXPECT_TRUE(endTimer()->isActive());
    } else {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(end.count(), 0);
        EXPECT_FALSE(endTimer()->isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoredStamps, VersionGuardCases,
    ::testing::Values(GuardCase{"Same", 20240729, 70569, 20240729, 70569, false},
                      GuardCase{"EarlierTime", 20240729, 70000, 20240729, 70569, false},
                      GuardCase{"EarlierDateLaterTime", 20240728, 86000, 20240729, 70569, false},
                      GuardCase{"NewerDate", 20240801, 100, 20240801, 100, true},
                      GuardCase{"SameDateLaterTime", 20240729, 80000, 20240729, 80000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionGuardTest, CopiesTheDecimalSeparatorOnEveryRun) {
    exec(QStringLiteral("update accounts_dep.ver set delim=','"));
    form1->Timer1Timer();
    EXPECT_EQ(dm->decimalSeparator, QStringLiteral(","));

    // Changed while the program runs: the next tick takes the new one.
    exec(QStringLiteral("update accounts_dep.ver set delim='.'"));
    form1->Timer1Timer();
    EXPECT_EQ(dm->decimalSeparator, QStringLiteral("."));
    EXPECT_FALSE(form23->ver.isOpen());
}

TEST_F(VersionGuardTest, WritesTheSettingsRowWhenTheTableHasNone) {
    exec(QStringLiteral("delete from accounts_dep.ver"));
    form1->Timer1Timer();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.ver")).toInt(), 1);
    EXPECT_EQ(stored(), std::make_pair(20240729, 70569));
    EXPECT_EQ(scalar(QStringLiteral("select delim from accounts_dep.ver")).toString(),
              QStringLiteral("."));
}

TEST_F(VersionGuardTest, ANewerBuildOnAnotherWorkstationStopsThisOneAtTheNextTick) {
    form1->Timer1Timer();
    EXPECT_EQ(stored(), std::make_pair(20240729, 70569));
    QSignalSpy end(form23, &TForm23::endRequested);

    // Another workstation starts a build of 1 August.
    otherConnection()->exec(QStringLiteral("update accounts_dep.ver set d=20240801, t=5"));
    form1->Timer1Timer();
    EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kGuardMessage});
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(form23->endIsRequested());

    // Once the end is requested further ticks show nothing and write nothing.
    form1->Timer1Timer();
    form23->FormActivate();
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(stored(), std::make_pair(20240801, 5));
}

TEST_F(VersionGuardTest, TheFiveSecondTimerEndsTheProcessWhileTheMessageIsOpen) {
    setStored(20240801, 100);
    EXPECT_FALSE(endTimer()->isActive());
    EXPECT_EQ(endTimer()->interval(), 5000);
    EXPECT_EQ(child<QTimer>(form1, "Timer1")->interval(), 30000);
    EXPECT_TRUE(child<QTimer>(form1, "Timer1")->isActive());

    QSignalSpy end(form23, &TForm23::endRequested);
    // The message box is still open when the timer fires.
    struct TimerFiresDuringMessage : msg::Sink {
        TForm23* form;
        int shown = 0;
        bool show(const msg::Message&) override {
            ++shown;
            EXPECT_TRUE(child<QTimer>(form, "Timer1")->isActive());
            form->Timer1Timer();
            return false;
        }
    } sink;
    sink.form = form23;
    msg::Sink* previous = msg::setSink(&sink);
    form1->Timer1Timer();
    msg::setSink(previous);

    EXPECT_EQ(sink.shown, 1);
    ASSERT_EQ(end.count(), 1);
    EXPECT_EQ(end.at(0).at(0).toInt(), kExitOutdatedBuild);
}

TEST_F(VersionGuardTest, ATickWhileTheMessageIsOpenShowsNoSecondOne) {
    setStored(20240801, 100);
    struct TickDuringMessage : msg::Sink {
        TForm1* journal;
        int shown = 0;
        bool show(const msg::Message&) override {
            if (++shown == 1)
                journal->Timer1Timer();  // the next 30-second tick
            return false;
        }
    } sink;
    sink.journal = form1;
    msg::Sink* previous = msg::setSink(&sink);
    form1->Timer1Timer();
    msg::setSink(previous);
    EXPECT_EQ(sink.shown, 1);
}

TEST_F(VersionGuardTest, ATickThatFindsTheConnectionLostSaysNothingAndTheNextOneWorks) {
    form23->FormActivate();
    const QString title = form23->windowTitle();
    QSignalSpy end(form23, &TForm23::endRequested);

    otherConnection()->exec(
        QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                       "where datname = current_database() and pid <> pg_backend_pid()"));

    // Nobody is at the screen: the tick that finds the session gone shows nothing.
    form1->Timer1Timer();
    EXPECT_TRUE(messages.take().empty());

    // The next tick and an activation open the connection again and run the guard as usual.
    exec(QStringLiteral("update accounts_dep.ver set delim=','"));
    form1->Timer1Timer();
    EXPECT_FALSE(dm->ADO_DB.isLost());
    EXPECT_EQ(dm->decimalSeparator, QStringLiteral(","));
    form23->FormActivate();
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(form23->windowTitle(), title);
    EXPECT_EQ(end.count(), 0);
}

TEST_F(VersionGuardTest, WhileNoServerTakesTheClientTheTicksStayQuietAndTheUserIsToldOnce) {
    form23->FormActivate();
    const QString title = form23->windowTitle();
    QSignalSpy end(form23, &TForm23::endRequested);
    const qlonglong clientPid = scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();

    // From now on the only server there takes no writes, as when the primary is down and its
    // standby not yet promoted: the client cannot connect. A session opened before stays to put
    // it back.
    auto before = otherConnection();
    before->exec(QStringLiteral("alter role sys in database %1 set default_transaction_read_only "
                                "= on")
                     .arg(db->name()));
    before->scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(clientPid));
    for (int i = 0; i < 100; ++i)
        if (before
                ->scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = %1")
                             .arg(clientPid))
                .toInt() == 0)
            break;

    // Half-minute ticks with nobody at the screen: no box piles up.
    for (int tick = 0; tick < 3; ++tick) {
        form1->Timer1Timer();
        EXPECT_TRUE(messages.take().empty()) << "tick " << tick;
        EXPECT_TRUE(dm->ADO_DB.isLost()) << "tick " << tick;
    }

    // The user acts: told once, and the ticks after it are quiet again.
    form23->FormActivate();
    EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
    EXPECT_EQ(form23->windowTitle(), title);
    form1->Timer1Timer();
    EXPECT_TRUE(messages.take().empty());

    // The server takes the client again: the next tick connects without a word, and so does
    // the user's next action.
    before->exec(QStringLiteral("alter role sys in database %1 reset default_transaction_read_only")
                     .arg(db->name()));
    form1->Timer1Timer();
    EXPECT_TRUE(messages.take().empty());
    EXPECT_FALSE(dm->ADO_DB.isLost());
    form23->FormActivate();
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(end.count(), 0);
    EXPECT_EQ(stored(), std::make_pair(20240729, 70569));
}
