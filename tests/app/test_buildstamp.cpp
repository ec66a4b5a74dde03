// The build stamp of the compiler's date and time texts, the login title, and the connection
// string the command line gives.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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

// Runs the build stamp generator of the build into `out` and returns what it wrote.
QString generateStamp(const QString& out) {
    const QString root = qEnvironmentVariable("KORVET_SOURCE_DIR");
    QProcess cmake;
    cmake.start(QStringLiteral(KORVET_CMAKE_COMMAND),
                {QStringLiteral("-DROOT=") + root, QStringLiteral("-DOUT=") + out,
                 QStringLiteral("-P"), root + QStringLiteral("/app/buildstamp.cmake")});
    EXPECT_TRUE(cmake.waitForFinished(60000));
    EXPECT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    QFile f(out);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST(BuildStampSource, IsTheTimeOfTheNewestSourceAndStaysWhenNothingChanged) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("buildstamp_now.cpp"));
    const QString first = generateStamp(out);
    const QDateTime written = QFileInfo(out).lastModified();
    QThread::msleep(1100);
    // A build that changes nothing: the same stamp, the file not even rewritten.
    EXPECT_EQ(generateStamp(out), first);
    EXPECT_EQ(QFileInfo(out).lastModified(), written);

    QDateTime newest;
    const QString root = qEnvironmentVariable("KORVET_SOURCE_DIR");
    for (const char* folder : {"app", "data", "ui", "journal", "reference", "reports",
                               "maintenance", "timesheets", "migration"}) {
        QDirIterator it(
            root + QLatin1Char('/') + QLatin1String(folder),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("CMakeLists.txt")},
            QDir::Files);
        while (it.hasNext()) {
            const QDateTime t = QFileInfo(it.next()).lastModified();
            if (!newest.isValid() || t > newest)
                newest = t;
        }
    }
    ASSERT_TRUE(newest.isValid());
    const QString date = QLocale::c().toString(newest.date(), QStringLiteral("MMM dd yyyy"));
    const QString expectedDate =
        date.left(4) + (date.at(4) == QLatin1Char('0') ? QStringLiteral(" ") : date.mid(4, 1)) +
        date.mid(5);
    EXPECT_TRUE(first.contains(QStringLiteral("kCompileDate = \"%1\"").arg(expectedDate)))
        << first.toStdString();
    EXPECT_TRUE(first.contains(
        QStringLiteral("kCompileTime = \"%1\"").arg(newest.toString(QStringLiteral("hh:mm:ss")))))
        << first.toStdString();
}
