// The legacy import of a year's earlier database (about 200 workers, 20,000 operations, 2,400
// hours rows, 200 products) together with the production records of the large data set, from
// the menu item's call to the commit, against the same rows inserted by psql, one insert per
// row inside one transaction. Both write into a copy of the large database, dropped at the end.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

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

// The rows of a year of the earlier database (its tables: kLegacySchema).
const char* const kLegacyRows = R"(begin;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 2400)
insert into H_TABEL select i, 1001 + (i - 1) % 200, 1 + (i - 1) / 200, 2025, 1 + i % 3,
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
)";

void run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("plomkat"));
    // The session's settings as the client makes them (dates day first, no JIT).
    env.insert(QStringLiteral("PGDATESTYLE"), QStringLiteral("ISO, DMY"));
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c jit=off"));
    p.setProcessEnvironment(env);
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

}  // namespace

int main(int argc, char** argv) {
    // Where the data sources are defined must be known before the first connection.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    const QString legacyFile = dir.filePath(QStringLiteral("tabel.db"));
    qputenv("ODBCINI", ini.toLocal8Bit());
    QApplication app(argc, argv);

    const QString copy = QStringLiteral("bench_import_%1").arg(QCoreApplication::applicationPid());
    Database admin(QStringLiteral("bench_import_admin"));
    // The administrator role copies and drops databases; libpq finds its password in
    // ~/.pgpass (scripts/db-start.sh).
    admin.setConnectionString(
        connectionString(QStringLiteral("postgres"), "127.0.0.1")
            .replace(QStringLiteral("UID=sys;PWD=plomkat;"), QStringLiteral("UID=korvet_admin;")));
    try {
        admin.open();
    } catch (const DbError& e) {
        fail(e.message());
    }
    copyLarge(admin, copy);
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
    } drop{admin, copy};

    run(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), legacyFile},
        QByteArray(test::kLegacySchema) + QByteArray(kLegacyRows));
    run(QStringLiteral("bash"), {QDir(sourceDir()).filePath(QStringLiteral("scripts/odbc-dsn.sh")),
                                 QStringLiteral("--legacy"), legacyFile,
                                 QStringLiteral("--database"), copy, QStringLiteral("--ini"), ini});

    const migration::Sources sources{connectionString(copy, QStringLiteral("127.0.0.1"))};
    double ours = 0;
    qlonglong rows = 0;
    try {
        QElapsedTimer timer;
        timer.start();
        const auto result = migration::runImport(sources, [](const QString&) {});
        ours = timer.nsecsElapsed() / 1e9;
        for (const auto& t : result)
            rows += t.rows;
    } catch (const DbError& e) {
        fail(e.message());
    }

    // The same rows, one insert per row, in one transaction through one psql.
    QByteArray script = "begin;\n";
    try {
        const auto& pairs = migration::tablePairs();
        const auto all = migration::readSources(sources);
        for (size_t i = 0; i < pairs.size(); ++i) {
            script += migration::deleteSql(pairs[i].target).toUtf8() + ";\n";
            for (const QString& row : all[i])
                script += migration::insertSql(pairs[i], {row}).toUtf8() + ";\n";
        }
    } catch (const DbError& e) {
        fail(e.message());
    }
    script += migration::kRestoreReservedSql.toUtf8() + ";\n" +
              migration::kSyncSequencesSql.toUtf8() + ";\ncommit;\n";
    QElapsedTimer timer;
    timer.start();
    run(QStringLiteral("psql"),
        {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-q"),
         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
         QStringLiteral("127.0.0.1"), QStringLiteral("-U"), QStringLiteral("sys"),
         QStringLiteral("-d"), copy, QStringLiteral("-o"), QStringLiteral("/dev/null")},
        script);
    const double psql = timer.nsecsElapsed() / 1e9;

    std::fprintf(stderr, "import: %lld rows, import %.1f s, psql %.1f s\n", rows, ours, psql);
    std::printf("bench import: %.2fx (goal <= 2)\n", ours / psql);
    std::fflush(stdout);
    return 0;
}
