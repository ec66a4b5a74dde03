#include "bench/benchutil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/sqltext.h"

namespace korvet::bench {

QString databaseName() {
    const QByteArray e = qgetenv("KORVET_BENCH_DB");
    return e.isEmpty() ? QStringLiteral("korvet_large") : QString::fromUtf8(e);
}

void connect(TDataModule6& dm) {
    dm.ADO_DB.setConnectionString(connectionString(databaseName(), QStringLiteral("127.0.0.1")));
    try {
        dm.ADO_DB.open();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench: cannot open %s: %s\n", qPrintable(databaseName()), e.what());
        std::exit(2);
    }
    dm.decimalSeparator = QStringLiteral(".");
}

double medianSeconds(const std::function<void()>& f, int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

namespace {
double runPsql(const QString& file) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("plomkat"));
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
             QStringLiteral("-U"), QStringLiteral("sys"), QStringLiteral("-d"), databaseName(),
             QStringLiteral("-f"), file, QStringLiteral("-o"), QStringLiteral("/dev/null")});
    p.waitForFinished(-1);
    const double s = timer.nsecsElapsed() / 1e9;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench: psql failed: %s\n", p.readAllStandardError().constData());
        std::exit(2);
    }
    return s;
}
}  // namespace

double psqlSeconds(const QString& script, int runs) {
    QTemporaryFile work, empty;
    work.open();
    work.write(script.toUtf8());
    work.flush();
    empty.open();
    empty.write("select 1;\n");
    empty.flush();
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double base = runPsql(empty.fileName());
        const double full = runPsql(work.fileName());
        t.push_back(std::max(full - base, 1e-6));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

QString literal(const QString& text) {
    return sql::quote(text);
}

void report(const char* name, double ratio, double goal) {
    std::printf("bench %s: %.2fx (goal <= %g)\n", name, ratio, goal);
    std::fflush(stdout);
}

}  // namespace korvet::bench
