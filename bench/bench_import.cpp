// The legacy import of a year's earlier database (about 200 workers, 20,000 operations, 2,400
// hours rows, 200 products) together with the production records of the large data set, from
// the menu item's call to the commit, against psql sending the very statements the client sends
// to the target (the same deletes and the same inserts of the same batches, in one transaction)
// and reading the production records as the client reads them (the same count and cursor
// fetches); the legacy tables' reads (SQLite, some 23,000 rows) are the client's alone. Several
// runs alternated, medians. Both write into a copy of the large database, dropped at the end.
//
// Then the peak resident memory of the client's import, on the year and on a source of several
// years (KORVET_BENCH_IMPORT_YEARS, 2 by default: five years of records take some minutes per
// import): the records of the large data set repeated a year earlier each time, with the hours
// rows of the earlier database for every year.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/benchutil.h"
#include "data/database.h"
#include "migration/import.h"
#include "tests/migration/legacy_schema.h"

using namespace korvet;

namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "bench import: %s\n", qPrintable(what));
    std::exit(2);
}

QString largeDatabase() {
    const QByteArray e = qgetenv("KORVET_BENCH_DB");
    return e.isEmpty() ? QStringLiteral("korvet_large") : QString::fromUtf8(e);
}

QString sourceDir() {
    const QString dir = qEnvironmentVariable("KORVET_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(KORVET_SOURCE_DIR_DEFAULT) : dir;
}

int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// The rows of the earlier database (its tables: kLegacySchema), with the hours rows of `years`
// years up to 2025.
QByteArray legacyRows(int years) {
    return QStringLiteral(R"(begin;
with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)
insert into H_TABEL select i, 1001 + (i - 1) % 200, 1 + ((i - 1) / 200) % 12,
    2025 - (i - 1) / 2400, 1 + i % 3,
    8, 8, 8, 8, 8, null, null, 8, 8, 8, 8, 8, null, null, 8, 8, 8, 8, 8, null, null,
    8, 8, 8, 8, 8, null, null, 8, 8, 8
    from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)
insert into IZDEL select i, 'Изделие ' || i, 'Группа ' || (i % 12), 1.5 + i * 0.01 from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)
insert into NOMENKL select i, 'Группа ' || (i % 12), 'М-' || i from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)
insert into OPER select i, 1 + i % 20, i % 2, round(1 + (i % 97) * 0.37, 2), 1 + i % 200 from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 20)
insert into VID_OPER select i, 'ОПЕРАЦИЯ ' || i from n;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)
insert into WORKERS select i, 'Работник ' || i || ' И.О.', 'ул. Заводская, ' || i from n;
commit;
)")
        .arg(2400 * years)
        .toUtf8();
}

void run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("plomkat"));
    // The session's settings as the client makes them (dates day first, no JIT).
    env.insert(QStringLiteral("PGDATESTYLE"), QStringLiteral("ISO, DMY"));
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c jit=off"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted())
        fail(program + QStringLiteral(" does not start"));
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError()));
}

// A copy of the large database; the copy needs the large one without sessions for a moment.
void copyLarge(Database& admin, const QString& copy) {
    for (int attempt = 0;; ++attempt) {
        try {
            admin.exec(QStringLiteral("create database %1 template %2").arg(copy, largeDatabase()));
            return;
        } catch (const DbError& e) {
            if (attempt == 20)
                fail(QStringLiteral("cannot copy %1: %2").arg(largeDatabase(), e.message()));
            QThread::sleep(3);
        }
    }
}

QString adminConnection(const QString& database) {
    // The administrator role copies and drops databases; libpq finds its password in
    // ~/.pgpass (scripts/db-start.sh).
    return connectionString(database, QStringLiteral("127.0.0.1"))
        .replace(QStringLiteral("UID=sys;PWD=plomkat;"), QStringLiteral("UID=korvet_admin;"));
}

// The records of a copy repeated `years` - 1 times, each time a year earlier, with new ids.
void repeatRecords(const QString& copy, int years) {
    Database db(QString{});
    db.setConnectionString(adminConnection(copy));
    db.open();
    const qlonglong top =
        db.scalar(QStringLiteral("select max(id) from accounts_dep.smena")).toLongLong();
    const QString columns = QStringLiteral(
        "w_id, i_id, o_id, cena, kol_vo, brak, smena, color, \"time\", ok, prize, id_doc, "
        "id_doc_item, id_gds_use, id_cons_use, f_gds_qty_use");
    for (int k = 1; k < years; ++k)
        db.exec(QStringLiteral("insert into accounts_dep.smena (id, data, vvod, %1) "
                               "select id + %2, (data - interval '%3 year')::date, "
                               "vvod - interval '%3 year', %1 from accounts_dep.smena "
                               "where id between 1 and %4")
                    .arg(columns)
                    .arg(top * k)
                    .arg(k)
                    .arg(top));
    db.exec(QStringLiteral("analyze accounts_dep.smena"));
}

// A legacy file with the rows of `years` years.
void makeLegacy(const QString& file, int years) {
    QFile::remove(file);
    run(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file},
        QByteArray(test::kLegacySchema) + legacyRows(years));
}

// The peak resident memory of the process since the last resetPeak(), in MB.
double peakMb() {
    const double kb = bench::statusKb("VmHWM:");
    if (kb <= 0)
        fail(QStringLiteral("no VmHWM in /proc/self/status"));
    return kb / 1024;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        fail(QStringLiteral("cannot reset the peak memory (/proc/self/clear_refs)"));
}

struct ClientRun {
    double seconds = 0;
    double peakMb = 0;
    qlonglong rows = 0;
};

// The import as the menu item runs it, timed, with the peak memory it reached.
ClientRun importOnce(const migration::Sources& sources) {
    ClientRun r;
    resetPeak();
    try {
        QElapsedTimer timer;
        timer.start();
        const auto result = migration::runImport(sources, [](const QString&) {});
        r.seconds = timer.nsecsElapsed() / 1e9;
        for (const auto& t : result)
            r.rows += t.rows;
    } catch (const DbError& e) {
        fail(e.message());
    }
    r.peakMb = peakMb();
    return r;
}

// The psql script of the same work: the production records read as the client reads them, then
// the statements the client sends to the target, in one transaction.
void writeScript(const migration::Sources& sources, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + path);
    QTemporaryDir dir;
    QFile later(dir.filePath(QStringLiteral("writes.sql")));
    if (!later.open(QIODevice::ReadWrite))
        fail(QStringLiteral("cannot write the statements"));
    migration::ImportResult result;
    try {
        result = migration::copyTables(
            sources, [&later](const QString& sql) { later.write(sql.toUtf8() + ";\n"); });
    } catch (const DbError& e) {
        fail(e.message());
    }
    const migration::TablePair& records = migration::tablePairs().back();
    out.write("begin;\n" + migration::kLockRecordsSql.toUtf8() + ";\n");
    out.write(migration::countSql(records).toUtf8() + ";\n");
    out.write(migration::declareCursorSql(records).toUtf8() + ";\n");
    for (qlonglong fetched = 0; fetched <= result.back().rows; fetched += migration::kFetchRows)
        out.write(migration::fetchSql().toUtf8() + ";\n");
    out.write(migration::kCloseCursorSql.toUtf8() + ";\n");
    later.seek(0);
    while (!later.atEnd())
        out.write(later.read(1 << 20));
    out.write(migration::kRestoreReservedSql.toUtf8() + ";\n" +
              migration::kSyncSequencesSql.toUtf8() + ";\ncommit;\n");
}

double psqlOnce(const QString& database, const QString& script) {
    QElapsedTimer timer;
    timer.start();
    run(QStringLiteral("psql"),
        {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-q"),
         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
         QStringLiteral("127.0.0.1"), QStringLiteral("-U"), QStringLiteral("sys"),
         QStringLiteral("-d"), database, QStringLiteral("-f"), script});
    return timer.nsecsElapsed() / 1e9;
}

struct Drop {
    Database& admin;
    QString name;
    ~Drop() {
        try {
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(name));
        } catch (const DbError& e) {
            std::fprintf(stderr, "bench import: %s\n", qPrintable(e.message()));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Where the data sources are defined must be known before the first connection.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    const QString legacyFile = dir.filePath(QStringLiteral("tabel.db"));
    qputenv("ODBCINI", ini.toLocal8Bit());
    QApplication app(argc, argv);
    const int runs = envNumber("KORVET_BENCH_IMPORT_RUNS", 3);
    const int years = envNumber("KORVET_BENCH_IMPORT_YEARS", 2);

    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString copy = QStringLiteral("bench_import_") + pid;
    const QString longer = QStringLiteral("bench_import_years_") + pid;
    Database admin(QStringLiteral("bench_import_admin"));
    admin.setConnectionString(adminConnection(QStringLiteral("postgres")));
    try {
        admin.open();
    } catch (const DbError& e) {
        fail(e.message());
    }
    // Both databases are copied before the first import, while nothing else uses the large one.
    copyLarge(admin, copy);
    Drop dropCopy{admin, copy};
    copyLarge(admin, longer);
    Drop dropLonger{admin, longer};
    try {
        repeatRecords(longer, years);
    } catch (const DbError& e) {
        fail(e.message());
    }
    const QString longerFile = dir.filePath(QStringLiteral("tabel_years.db"));
    makeLegacy(legacyFile, 1);
    makeLegacy(longerFile, years);
    // The data sources of the year. The driver manager reads them once, at the first connection
    // of the process, so the longer source is reached without them, through the drivers'
    // connection strings.
    run(QStringLiteral("bash"), {QDir(sourceDir()).filePath(QStringLiteral("scripts/odbc-dsn.sh")),
                                 QStringLiteral("--legacy"), legacyFile,
                                 QStringLiteral("--database"), copy, QStringLiteral("--ini"), ini});

    const migration::Sources sources{connectionString(copy, QStringLiteral("127.0.0.1"))};
    const QString script = dir.filePath(QStringLiteral("import.sql"));
    writeScript(sources, script);

    std::vector<double> client, psql;
    std::vector<double> peaks;
    qlonglong rows = 0;
    for (int i = 0; i < runs; ++i) {
        const ClientRun r = importOnce(sources);
        client.push_back(r.seconds);
        peaks.push_back(r.peakMb);
        rows = r.rows;
        psql.push_back(psqlOnce(copy, script));
    }

    const migration::Sources longerSources{connectionString(longer, QStringLiteral("127.0.0.1")),
                                           QStringLiteral("Driver=SQLite3;Database=") + longerFile +
                                               QStringLiteral(";Timeout=100000;StepAPI=1"),
                                           connectionString(longer, QStringLiteral("127.0.0.1"))};
    const ClientRun longerRun = importOnce(longerSources);

    std::fprintf(stderr,
                 "import: %lld rows, import %.1f s, psql (the same statements) %.1f s, medians of "
                 "%d runs alternated\n",
                 rows, bench::median(client), bench::median(psql), runs);
    std::fprintf(stderr,
                 "import memory: peak %.1f MB with a year (%lld rows), %.1f MB with %d years "
                 "(%lld rows, %.1f s)\n",
                 *std::max_element(peaks.begin(), peaks.end()), rows, longerRun.peakMb, years,
                 longerRun.rows, longerRun.seconds);
    std::printf("bench import: %.2fx (goal <= 2)\n", bench::median(client) / bench::median(psql));
    std::printf("bench import_memory_%d_years: %.2fx (goal <= 1.2)\n", years,
                longerRun.peakMb / *std::max_element(peaks.begin(), peaks.end()));
    std::fflush(stdout);
    return 0;
}
