// The build stamp of the compiler's date and time texts, the stamp the build gives the client
// (the time of its commit), the login title, and the connection string the command line gives.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>

#include "app/buildstamp.h"
#include "app/shell.h"
#include "data/database.h"

using namespace korvet;

struct StampCase {
    const char* date;
    const char* time;
    int stampDate;
    int stampTime;
};

class BuildStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(BuildStampTest, ComputesDateAndSecondsSinceMidnight) {
    const StampCase& c = GetParam();
    const BuildStamp s = buildStampOf(QString::fromLatin1(c.date), QString::fromLatin1(c.time));
    EXPECT_EQ(s.date, c.stampDate) << c.date;
    EXPECT_EQ(s.time, c.stampTime) << c.time;
}

INSTANTIATE_TEST_SUITE_P(
    CompilerTexts, BuildStampTest,
    ::testing::Values(StampCase{"Jul 29 2024", "19:36:09", 20240729, 70569},
                      StampCase{"Mar  5 2024", "08:07:06", 20240305, 29226},
                      StampCase{"Jan  1 2025", "00:00:00", 20250101, 0},
                      StampCase{"Feb 28 2023", "23:59:59", 20230228, 86399},
                      StampCase{"Apr 10 2024", "12:00:00", 20240410, 43200},
                      StampCase{"May 31 2024", "01:02:03", 20240531, 3723},
                      StampCase{"Jun 15 2024", "10:10:10", 20240615, 36610},
                      StampCase{"Aug  8 2024", "00:00:01", 20240808, 1},
                      StampCase{"Sep 30 2024", "00:01:00", 20240930, 60},
                      StampCase{"Oct  1 2024", "01:00:00", 20241001, 3600},
                      StampCase{"Nov 11 2024", "11:11:11", 20241111, 40271},
                      StampCase{"Dec 31 2099", "23:00:00", 20991231, 82800},
                      // A compiler without a date: January, day 1, the year 1900.
                      StampCase{"??? ?? ????", "??:??:??", 19000101, 0},
                      // A text cut short reads as unknown rather than past its end.
                      StampCase{"", "", 19000101, 0}));

TEST(LoginTitle, ShowsTheStampAsDateDotSeconds) {
    EXPECT_EQ(loginTitle({20240729, 70569}), QStringLiteral("Авторизация (build: 20240729.70569)"));
    EXPECT_EQ(loginTitle({20240305, 29226}), QStringLiteral("Авторизация (build: 20240305.29226)"));
}

TEST(StartupConnection, WithoutAServerTheBuiltInConnectionIsUsed) {
    const QString builtIn = QString::fromUtf8(kDefaultConnectionString);
    EXPECT_EQ(startupConnectionString({}), builtIn);
    EXPECT_EQ(startupConnectionString({QStringLiteral("db1")}), builtIn);
    EXPECT_EQ(startupConnectionString({QStringLiteral("db1"), QString()}), builtIn);
    EXPECT_TRUE(builtIn.contains(QStringLiteral("DATABASE=korvet_erp;SERVER=127.0.0.1;")));
}

TEST(StartupConnection, JoinsThePiecesWithTheArgumentsUnchanged) {
    const QString s = startupConnectionString({QStringLiteral("db1"), QStringLiteral("host1")});
    EXPECT_EQ(s, QStringLiteral(
                     "DRIVER={PostgreSQL UNICODE};DATABASE=db1;SERVER=host1;PORT=5432;UID=sys;"
                     "PWD=plomkat;SSLmode=allow;ReadOnly=0;Protocol=7.4;FakeOidIndex=0;"
                     "ShowOidColumn=0;RowVersioning=0;ShowSystemTables=0;Fetch=100;UnknownSizes=0;"
                     "MaxVarcharSize=255;MaxLongVarcharSize=8190;Debug=0;CommLog=0;"
                     "UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;BoolsAsChar=1;"
                     "Parse=0;ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;"
                     "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
                     "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1"));
    // An empty database name with a server: "DATABASE=" directly followed by ";SERVER=".
    EXPECT_TRUE(startupConnectionString({QString(), QStringLiteral("h")})
                    .startsWith(QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=;SERVER=h;")));
    // Blanks are not trimmed.
    EXPECT_TRUE(startupConnectionString({QStringLiteral(" d "), QStringLiteral(" h")})
                    .contains(QStringLiteral("DATABASE= d ;SERVER= h;PORT=5432")));
    // The built-in connection is the same text with the default database and server.
    EXPECT_EQ(startupConnectionString({QStringLiteral("korvet_erp"), QStringLiteral("127.0.0.1")}),
              QString::fromUtf8(kDefaultConnectionString));
}

namespace {

// Seconds since 1970 of an ISO 8601 time with its offset.
qint64 isoEpoch(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

// What the build stamp generator of the build (app/buildstamp.cmake) gives a tree.
struct Generated {
    QString source;  // the stamp source compiled into the client
    QString stamp;   // the stamp as the login window shows it, for the package's version
    BuildStamp parsed;
};

// Trees of the client's layout (app/, data/, tests/ and a README) with git histories of their
// own, for the build stamp generator.
class StampTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("home"));
        root = makeTree(QStringLiteral("origin"));
        git(root, {QStringLiteral("init"), QStringLiteral("-q")});
        git(root, {QStringLiteral("add"), QStringLiteral("-A")});
        commit(root, kFirstCommit);
    }

    static constexpr const char* kFirstCommit = "2024-07-29T19:36:09+00:00";

    QString makeTree(const QString& name) {
        const QString t = dir.filePath(name);
        write(t, QStringLiteral("app/main.cpp"), "int main() {}\n");
        write(t, QStringLiteral("app/CMakeLists.txt"), "# app\n");
        write(t, QStringLiteral("data/values.h"), "#pragma once\n");
        write(t, QStringLiteral("tests/test_values.cpp"), "// test\n");
        write(t, QStringLiteral("README.md"), "readme\n");
        return t;
    }

    static void write(const QString& tree, const QString& file, const QByteArray& text) {
        const QString path = QDir(tree).filePath(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(text);
    }

    static void setModified(const QString& path, qint64 epoch) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(epoch, QTimeZone::utc()),
                                  QFileDevice::FileModificationTime));
    }

    // Runs a program in `workDir` without the user's and the system's git settings; the
    // committer date, when given, dates a commit.
    QString run(const QString& program, const QStringList& args, const QString& workDir,
                const QMap<QString, QString>& extraEnv = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        for (const char* v : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            env.insert(QLatin1String(v), QStringLiteral("Табель"));
        for (const char* v : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            env.insert(QLatin1String(v), QStringLiteral("tabel@example.org"));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString()
                                   << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void git(const QString& tree, const QStringList& args) {
        run(QStringLiteral("git"), args, tree);
    }
    void commit(const QString& tree, const char* isoDate) {
        run(QStringLiteral("git"),
            {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
             QStringLiteral("-m"), QStringLiteral("change")},
            tree,
            {{QStringLiteral("GIT_COMMITTER_DATE"), QString::fromLatin1(isoDate)},
             {QStringLiteral("GIT_AUTHOR_DATE"), QString::fromLatin1(isoDate)}});
    }
    QString clone(const QString& name) {
        run(QStringLiteral("git"), {QStringLiteral("clone"), QStringLiteral("-q"), root, name},
            dir.path());
        return dir.filePath(name);
    }

    // The generator as the build runs it, on `tree`, on a machine far east of UTC.
    Generated generate(const QString& tree) {
        const QString out = dir.filePath(QStringLiteral("buildstamp_now.cpp"));
        const QString stampFile = dir.filePath(QStringLiteral("buildstamp.txt"));
        const QString source = qEnvironmentVariable("KORVET_SOURCE_DIR");
        run(QStringLiteral(KORVET_CMAKE_COMMAND),
            {QStringLiteral("-DROOT=") + tree, QStringLiteral("-DOUT=") + out,
             QStringLiteral("-DSTAMP=") + stampFile, QStringLiteral("-P"),
             source + QStringLiteral("/app/buildstamp.cmake")},
            dir.path(), {{QStringLiteral("TZ"), QStringLiteral("Asia/Vladivostok")}});
        Generated g;
        g.source = readAll(out);
        g.stamp = readAll(stampFile).trimmed();
        const QRegularExpression texts(
            QStringLiteral("kCompileDate = \"([^\"]*)\";\\s*const char\\* const "
                           "kCompileTime = \"([^\"]*)\";"));
        const QRegularExpressionMatch m = texts.match(g.source);
        EXPECT_TRUE(m.hasMatch()) << g.source.toStdString();
        g.parsed = buildStampOf(m.captured(1), m.captured(2));
        return g;
    }
    static QString readAll(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    // The stamp of a moment in UTC, and back.
    static BuildStamp stampOf(qint64 epoch) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(epoch, QTimeZone::utc());
        return {t.date().year() * 10000 + t.date().month() * 100 + t.date().day(),
                t.time().msecsSinceStartOfDay() / 1000};
    }
    static qint64 epochOf(const BuildStamp& s) {
        const QDate d(s.date / 10000, s.date / 100 % 100, s.date % 100);
        return d.startOfDay(QTimeZone::utc()).toSecsSinceEpoch() + s.time;
    }

    QTemporaryDir dir;
    QString root;
};

}  // namespace

// The stamp is the commit's time in UTC, in the compiler's texts, whatever the committer's
// offset or the building machine's time zone; the package's version carries the same.
TEST_F(StampTreeTest, IsTheTimeOfTheCommitInUtc) {
    struct Case {
        const char* committed;
        BuildStamp stamp;
        const char* dateText;
    };
    const Case cases[] = {
        {"2024-07-29T19:36:09+00:00", {20240729, 70569}, "Jul 29 2024"},
        {"2024-03-05T11:07:06+03:00", {20240305, 29226}, "Mar  5 2024"},
        {"2024-02-29T23:59:59+00:00", {20240229, 86399}, "Feb 29 2024"},
        {"2025-01-01T02:00:00+05:00", {20241231, 75600}, "Dec 31 2024"},
        {"2000-03-01T00:00:00+00:00", {20000301, 0}, "Mar  1 2000"},
        {"2099-12-31T23:59:59-01:00", {21000101, 3599}, "Jan  1 2100"},
        {"2026-10-09T08:00:01+00:00", {20261009, 28801}, "Oct  9 2026"},
    };
    for (const Case& c : cases) {
        commit(root, c.committed);
        const Generated g = generate(root);
        EXPECT_EQ(g.parsed, c.stamp)
            << c.committed << ": " << g.parsed.date << "." << g.parsed.time;
        EXPECT_TRUE(g.source.contains(
            QStringLiteral("kCompileDate = \"%1\"").arg(QLatin1String(c.dateText))))
            << c.committed << ": " << g.source.toStdString();
        EXPECT_EQ(g.stamp, QStringLiteral("%1.%2").arg(c.stamp.date).arg(c.stamp.time))
            << c.committed;
    }
}

// Two clones of one commit, their files written at different times, build the same stamp: a
// newcomer's build ends no client of the same code.
TEST_F(StampTreeTest, IsTheSameInEveryCloneOfACommit) {
    const QString first = clone(QStringLiteral("first"));
    const QString second = clone(QStringLiteral("second"));
    setModified(first + QStringLiteral("/app/main.cpp"), isoEpoch("2030-01-01T00:00:00Z"));
    setModified(second + QStringLiteral("/data/values.h"), isoEpoch("2031-06-01T12:00:00Z"));
    const BuildStamp expected = stampOf(isoEpoch(kFirstCommit));
    EXPECT_EQ(generate(first).parsed, expected);
    EXPECT_EQ(generate(second).parsed, expected);
    EXPECT_EQ(generate(root).parsed, expected);
}

// Changes to the client's sources that are not committed make a newer build than the commit:
// the newest change's time, at least a second past the commit. Changes elsewhere (tests, the
// README) and files written again unchanged keep the commit's stamp.
TEST_F(StampTreeTest, ChangesNotCommittedToTheClientsSourcesMakeANewerBuild) {
    const qint64 committed = isoEpoch(kFirstCommit);
    const qint64 later = isoEpoch("2024-08-02T06:00:00Z");
    const qint64 earlier = isoEpoch("2023-01-01T00:00:00Z");
    struct Case {
        const char* what;
        std::function<void(const QString& tree)> change;
        std::function<bool(qint64 stamp)> expected;
        const char* expectation;
    };
    const Case cases[] = {
        {"a source changed",
         [&](const QString& t) {
             write(t, QStringLiteral("app/main.cpp"), "int main() { return 1; }\n");
             setModified(t + QStringLiteral("/app/main.cpp"), later);
         },
         [&](qint64 s) { return s == later; }, "its modification time"},
        {"a source changed, its time older than the commit",
         [&](const QString& t) {
             write(t, QStringLiteral("data/values.h"), "#pragma once\nint x;\n");
             setModified(t + QStringLiteral("/data/values.h"), earlier);
         },
         [&](qint64 s) { return s == committed + 1; }, "a second past the commit"},
        {"a build file of the client changed",
         [&](const QString& t) {
             write(t, QStringLiteral("app/CMakeLists.txt"), "# app, changed\n");
             setModified(t + QStringLiteral("/app/CMakeLists.txt"), later);
         },
         [&](qint64 s) { return s == later; }, "its modification time"},
        {"a new source not yet committed",
         [&](const QString& t) {
             write(t, QStringLiteral("data/added.cpp"), "int added;\n");
             setModified(t + QStringLiteral("/data/added.cpp"), later);
         },
         [&](qint64 s) { return s == later; }, "its modification time"},
        {"a source deleted",
         [&](const QString& t) { QFile::remove(t + QStringLiteral("/data/values.h")); },
         [&](qint64 s) { return s > committed; }, "newer than the commit"},
        {"a source written again unchanged",
         [&](const QString& t) {
             write(t, QStringLiteral("app/main.cpp"), "int main() {}\n");
             setModified(t + QStringLiteral("/app/main.cpp"), later);
         },
         [&](qint64 s) { return s == committed; }, "the commit's time"},
        {"a test, the README and a note beside the sources changed",
         [&](const QString& t) {
             write(t, QStringLiteral("tests/test_values.cpp"), "// changed\n");
             write(t, QStringLiteral("README.md"), "changed\n");
             write(t, QStringLiteral("app/notes.txt"), "note\n");
             write(t, QStringLiteral("app/sub/deeper.cpp"), "int deeper;\n");
         },
         [&](qint64 s) { return s == committed; }, "the commit's time"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString tree = clone(QStringLiteral("case%1").arg(n++));
        c.change(tree);
        const BuildStamp got = generate(tree).parsed;
        EXPECT_TRUE(c.expected(epochOf(got)))
            << c.what << ": " << got.date << "." << got.time << ", not " << c.expectation;
    }
}

// A tree without its own history (an unpacked archive, even one inside another working tree)
// takes the time of its newest source.
TEST_F(StampTreeTest, WithoutAHistoryIsTheTimeOfTheNewestSource) {
    const qint64 newest = isoEpoch("2025-05-05T05:05:05Z");
    for (const QString& tree :
         {makeTree(QStringLiteral("unpacked")), makeTree(QStringLiteral("origin/exported"))}) {
        setModified(tree + QStringLiteral("/app/main.cpp"), isoEpoch("2025-01-01T00:00:00Z"));
        setModified(tree + QStringLiteral("/app/CMakeLists.txt"), isoEpoch("2025-01-01T00:00:00Z"));
        setModified(tree + QStringLiteral("/data/values.h"), newest);
        setModified(tree + QStringLiteral("/tests/test_values.cpp"), newest + 1000);
        setModified(tree + QStringLiteral("/README.md"), newest + 1000);
        EXPECT_EQ(generate(tree).parsed, stampOf(newest)) << tree.toStdString();
    }
}

// A build that changes nothing keeps the stamp without even writing the file again, so the
// client is not compiled and linked again.
TEST_F(StampTreeTest, ABuildThatChangesNothingLeavesTheFileAlone) {
    const QString out = dir.filePath(QStringLiteral("buildstamp_now.cpp"));
    const Generated first = generate(root);
    setModified(out, isoEpoch("2020-01-01T00:00:00Z"));
    EXPECT_EQ(generate(root).source, first.source);
    EXPECT_EQ(QFileInfo(out).lastModified().toSecsSinceEpoch(), isoEpoch("2020-01-01T00:00:00Z"));
}
