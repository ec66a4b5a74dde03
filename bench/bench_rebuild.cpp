// Rebuilding one month of the large data set from the timesheet windows: the hours rows by
// shifts, then the time-paid rows, each in its transaction, through the client's connection;
// against the same month rebuilt set-based by psql in one process fed through stdin.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/datamodule.h"
#include "timesheets/timesheets.h"

using namespace korvet;

namespace {

QString env(const char* name, const char* fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The month with the most production records.
timesheets::Month busiestMonth(Database& db) {
    QSqlQuery q = db.query(
        QStringLiteral("select extract(month from data)::int, extract(year from data)::int from "
                       "accounts_dep.smena group by 1, 2 order by count(*) desc limit 1"));
    if (!q.next()) {
        std::fprintf(stderr, "bench rebuild: no production records\n");
        std::exit(1);
    }
    return {q.value(0).toInt(), q.value(1).toInt()};
}

// Wall-clock seconds of one psql process running the script from stdin.
double psqlSeconds(const QString& database, const QString& server, const QString& script) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("plomkat"));
    p.setProcessEnvironment(e);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-h"), server, QStringLiteral("-U"), QStringLiteral("sys"),
             QStringLiteral("-d"), database, QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench rebuild: psql failed: %s\n",
                     p.readAllStandardError().constData());
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString database = env("KORVET_BENCH_DB", "korvet_large");
    const QString server = env("KORVET_BENCH_SERVER", "127.0.0.1");
    TDataModule6 dm;
    dm.ADO_DB.setConnectionString(connectionString(database, server));
    try {
        dm.ADO_DB.open();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench rebuild: cannot open %s: %s\n", qPrintable(database),
                     qPrintable(e.message()));
        return 1;
    }
    const timesheets::Month m = busiestMonth(dm.ADO_DB);

    const QString script = QStringLiteral("begin;\n") + timesheets::shiftRowsDeleteSql(m) +
                           QStringLiteral(";\n") + timesheets::shiftRowsInsertSql(m) +
                           QStringLiteral(";\ncommit;\nbegin;\n") +
                           timesheets::timePaidRowsDeleteSql(m) + QStringLiteral(";\n") +
                           timesheets::timePaidRowsInsertSql(m) + QStringLiteral(";\ncommit;\n");

    constexpr int kRuns = 7;
    std::vector<double> client, baseline;
    try {
        for (int i = 0; i <= kRuns; ++i) {  // the first run of each warms up
            QElapsedTimer t;
            t.start();
            timesheets::rebuildShiftHours(dm, m);
            timesheets::rebuildTimePaidHours(dm, m);
            const double c = t.nsecsElapsed() / 1e9;
            const double b = psqlSeconds(database, server, script);
            if (i > 0) {
                client.push_back(c);
                baseline.push_back(b);
            }
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench rebuild: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("bench rebuild: %.2fx (goal <= 2)\n", median(client) / median(baseline));
    return 0;
}
