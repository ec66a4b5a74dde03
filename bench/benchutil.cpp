/*
 * Shared helpers for the benchmarks. They connect the client's data module to the benchmark
 * database and time work as medians of rounds, interleaved with a warm-up round. They read a
 * dataset, or the output of one long-lived psql process, cell by cell as text so both sides do
 * comparable work. They also capture the statements the client's ODBC driver sends, through its
 * communication log, and reduce those to what a bare driver needs. Psql::run finds the end of each
 * reply by a numbered marker, so calls on one Psql must not overlap.
 */
#include "bench/benchutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/boundtext.h"
#include "data/numbers.h"
#include "data/sqltext.h"
#include "ui/grid.h"

namespace korvet::bench {

QString databaseName() {
    // An unset or empty KORVET_BENCH_DB gives korvet_large.
    const QByteArray e = qgetenv("KORVET_BENCH_DB");
    return e.isEmpty() ? QStringLiteral("korvet_large") : QString::fromUtf8(e);
}

QString clientConnectionString() {
    return connectionString(databaseName(), QStringLiteral("127.0.0.1"));
}

// Any failure to open ends the process with status 2. The decimal separator is set to "." so
// numbers print the same way on every machine running the benchmark.
void connect(TDataModule6& dm) {
    dm.ADO_DB.setConnectionString(clientConnectionString());
    try {
        dm.ADO_DB.open();
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench: cannot open %s: %s\n", qPrintable(databaseName()), e.what());
        std::exit(2);
    }
    dm.decimalSeparator = QStringLiteral(".");
    // The baselines make the client's session settings themselves: they must be the client's.
    if (Database::kSessionSettingsSql != QLatin1String(kClientSessionSettings)) {
        std::fprintf(stderr, "bench: the client's session settings are not the baselines'\n");
        std::exit(2);
    }
}

// The runs are timed with no warm-up, and runs must be at least one, because the median reads from
// a non-empty vector.
double medianSeconds(const std::function<void()>& f, int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e9);
    }
    return median(std::move(t));
}

// The vector is taken by value so sorting leaves the caller's copy alone. For an even count the
// upper middle value is returned: {4, 1, 3, 2} sorts to {1, 2, 3, 4}, and index 2 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double statusKb(const char* field) {
    // A line such as "VmRSS:   123456 kB" becomes "123456 kB" after the field and the trim, and
    // its first word gives 123456. An unreadable file or an absent field gives 0.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Each cell is formatted by the same displayValue the grid uses, so the client pays the text
// conversion psql pays when printing. Rows and cells are counted so compareCounts can check both
// sides did equal work.
Counts readAll(const Dataset& ds) {
    Counts n;
    qsizetype chars = 0;
    const int cols = ds.fieldCount();
    // As a grid does: the decimal mark once for all the cells.
    const QChar mark = systemDecimalMark();
    for (int r = 0; r < ds.recordCount(); ++r) {
        ++n.rows;
        for (int c = 0; c < cols; ++c, ++n.cells)
            chars += displayValue(ds.cell(r, c), mark).size();
    }
    if (chars < 0)
        std::abort();  // keeps the texts from being optimised away
    return n;
}

Psql::Psql() {
    // The password goes through the environment so psql never stops to prompt on its standard
    // input, which carries the scripts.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("plomkat"));
    p_.setProcessEnvironment(env);
    // -X skips any psqlrc, -A and -t print bare rows with '|' between cells, -q silences command
    // tags, and ON_ERROR_STOP makes a failing statement end the process.
    p_.start(QStringLiteral("psql"),
             {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
              QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
              QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-U"),
              QStringLiteral("sys"), QStringLiteral("-d"), databaseName()});
    if (!p_.waitForStarted(30000)) {
        std::fprintf(stderr, "bench: psql did not start\n");
        std::exit(2);
    }
    // The session's settings, made as the client makes its own right after connecting.
    run(Database::kSessionSettingsSql + QStringLiteral(";\n"));
}

// Closing psql's input ends its session, and the process is given up to 30 s to exit.
Psql::~Psql() {
    p_.closeWriteChannel();
    p_.waitForFinished(30000);
}

Counts Psql::run(const QString& script, std::vector<QStringList>* table) {
    // The marker is numbered per call, for example "@@end 2@@" on the second, so output left from
    // an earlier script cannot end this read.
    const QByteArray marker = "@@end " + QByteArray::number(++marker_) + "@@\n";
    p_.write(script.toUtf8());
    p_.write("\n\\echo " + marker);
    QByteArray out;
    while (!out.endsWith(marker)) {
        // If psql has stopped, say on an error under ON_ERROR_STOP, no output arrives. After 60 s
        // its standard error is printed and the process exits with 2.
        if (!p_.waitForReadyRead(60000)) {
            std::fprintf(stderr, "bench: psql failed: %s\n", p_.readAllStandardError().constData());
            std::exit(2);
        }
        out += p_.readAllStandardOutput();
    }
    // With the marker removed, the output ends in a newline. The loop below therefore stops at the
    // end of the text without counting an empty last row.
    out.chop(marker.size());
    // Everything psql printed, as text, split into rows and cells.
    Counts n;
    qsizetype chars = 0;
    const QString text = QString::fromUtf8(out);
    const QStringView all(text);
    // Each line is a row and each '|' splits it into cells: "1|ab\n2|cd\n" gives 2 rows and 4
    // cells. Empty output gives no rows, while an empty line in the middle counts as one row of
    // one empty cell.
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.mid(start, end - start);
        ++n.rows;
        if (table)
            table->emplace_back();
        for (qsizetype from = 0;;) {
            const qsizetype bar = line.indexOf(u'|', from);
            const QStringView cell = line.mid(from, bar < 0 ? line.size() - from : bar - from);
            ++n.cells;
            QString value = cell.toString();
            chars += value.size();
            if (table)
                table->back() << std::move(value);
            if (bar < 0)
                break;
            from = bar + 1;
        }
        start = end + 1;
    }
    if (chars < 0)
        std::abort();
    return n;
}

// Round -1 warms every function up without being recorded. In each later round the functions run
// in their given order, so they alternate and share any drift in the machine's load. The before
// function runs untimed ahead of every call. With runs 3, each function is called 4 times, and the
// median of its 3 kept timings is returned in the order of fs. Runs must be at least one.
std::vector<double> interleavedMedians(const std::vector<std::function<void()>>& fs, int runs,
                                       const std::function<void()>& before) {
    std::vector<std::vector<double>> t(fs.size());
    for (int i = -1; i < runs; ++i)
        for (size_t k = 0; k < fs.size(); ++k) {
            if (before)
                before();
            QElapsedTimer timer;
            timer.start();
            fs[k]();
            if (i >= 0)
                t[k].push_back(timer.nsecsElapsed() / 1e9);
        }
    std::vector<double> out;
    for (auto& v : t) {
        std::sort(v.begin(), v.end());
        out.push_back(v[v.size() / 2]);
    }
    return out;
}

std::vector<std::string> toStd(const QStringList& statements) {
    std::vector<std::string> s;
    for (const QString& t : statements)
        s.push_back(t.toStdString());
    return s;
}

QString literal(const QString& text) {
    return sql::quote(text);
}

// The names data and ok are the shift journal's parameters. Writing them in reproduces the
// journal's text exactly as the driver log records it.
QString withLiterals(const QString& sql, const QDate& day, const QString& ok) {
    return boundText(sql, {{QStringLiteral("data"), day}, {QStringLiteral("ok"), ok}});
}

void report(const char* name, double ratio, double goal) {
    // Stdout is flushed at once, so the result line is out before any later exit or stderr output.
    std::printf("bench %s: %.2fx (goal <= %g)\n", name, ratio, goal);
    std::fflush(stdout);
}

void reportFloor(const char* name, double ratio) {
    std::printf("floor %s: %.2fx\n", name, ratio);
    std::fflush(stdout);
}

void compareCounts(const char* name, const Counts& client, const Counts& baseline) {
    // Unequal counts are only reported: the benchmark goes on and its exit status is unchanged.
    if (client.rows != baseline.rows || client.cells != baseline.cells)
        std::fprintf(stderr,
                     "bench %s: unequal work: the client read %ld rows, %ld cells; the baseline "
                     "%ld rows, %ld cells\n",
                     name, client.rows, client.cells, baseline.rows, baseline.cells);
}

}  // namespace korvet::bench

namespace korvet::bench {

namespace {

// The statements of a psqlODBC communication log, each with the rows and columns of its result.
// An entry starts a line with the libpq call and the statement in quotes; what the server
// answered follows on lines that begin with a tab.
std::vector<Sent> parseCommLog(const QString& log) {
    static const QRegularExpression start(
        QStringLiteral("^(PQsendQuery|PQprepare|PQexecParams|PQsendQueryParams): 0x[0-9a-f]+ '"),
        QRegularExpression::MultilineOption);
    // The row count is the last number of the command tag: "\tok: - 'T' - SELECT 12" gives 12 and
    // "INSERT 0 1" gives 1. Where several answers follow one statement, the last one of each kind
    // wins.
    static const QRegularExpression answer(
        QStringLiteral("^\\tok: - 'T' - [A-Z]+(?: \\d+)* (\\d+)$|^\\tnFields: (\\d+)$"),
        QRegularExpression::MultilineOption);
    std::vector<Sent> out;
    QRegularExpressionMatchIterator it = start.globalMatch(log);
    std::vector<QRegularExpressionMatch> starts;
    while (it.hasNext())
        starts.push_back(it.next());
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype from = starts[i].capturedEnd();
        const qsizetype next = i + 1 < starts.size() ? starts[i + 1].capturedStart() : log.size();
        // The statement ends where the driver's own lines begin.
        qsizetype end = next;
        for (const QString& mark :
             {QStringLiteral("\n\t"), QStringLiteral("\nPQ"), QStringLiteral("\n[")}) {
            const qsizetype at = log.indexOf(mark, from);
            if (at >= 0 && at < end)
                end = at;
        }
        QString text = log.mid(from, end - from);
        // A prepared statement's text is followed by "' plan=" and is cut before it. Any other
        // statement loses only its closing quote.
        if (starts[i].captured(1) == QLatin1String("PQprepare"))
            text.truncate(text.lastIndexOf(QStringLiteral("' plan=")));
        else if (text.endsWith(QLatin1Char('\'')))
            text.chop(1);
        Sent s{text, 0, 0};
        QRegularExpressionMatchIterator a = answer.globalMatch(log.mid(end, next - end));
        while (a.hasNext()) {
            const QRegularExpressionMatch m = a.next();
            if (m.capturedLength(1))
                s.rows = m.captured(1).toLong();
            else
                s.fields = m.captured(2).toLong();
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

std::vector<Sent> statementsSent(const std::function<void(Database&)>& work) {
    // psqlODBC writes its communication log only when its driver entry turns it on: a driver
    // entry of our own, for this connection alone.
    QTemporaryDir dir;
    // The driver entry in this directory, with CommLog on, is found through ODBCSYSINI. It is set
    // only for the probe connection and then put back.
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench: no temporary directory\n");
        std::exit(2);
    }
    QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
    if (!ini.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(ini.fileName()));
        std::exit(2);
    }
    ini.write("[PostgreSQL Unicode]\nDriver=psqlodbcw.so\nCommLog=1\nLogdir=" +
              dir.path().toUtf8() + "\n");
    ini.close();
    // An unset variable is told apart from an empty one, so restoring leaves the environment
    // exactly as it was.
    const QByteArray before = qgetenv("ODBCSYSINI");
    qputenv("ODBCSYSINI", dir.path().toUtf8());
    {
        Database probe(QStringLiteral("bench_statements_sent"));
        QString cs = clientConnectionString();
        // A connection string that switches the log off would override the driver entry, so its
        // CommLog=0 is turned on.
        cs.replace(QStringLiteral("CommLog=0"), QStringLiteral("CommLog=1"));
        probe.setConnectionString(cs);
        probe.open();
        // The two marker selects bracket the work, leaving out whatever the driver sends while
        // connecting or closing.
        probe.scalar(QStringLiteral("select 'bench: work begins'"));
        work(probe);
        probe.scalar(QStringLiteral("select 'bench: work ends'"));
        probe.close();
    }
    if (before.isNull())
        qunsetenv("ODBCSYSINI");
    else
        qputenv("ODBCSYSINI", before);

    QString log;
    // Every log file the driver wrote here is read and joined in directory listing order.
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("psqlodbc_*.log")})) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(f.readAll());
    }
    const std::vector<Sent> all = parseCommLog(log);
    std::vector<Sent> out;
    bool inside = false;
    for (const Sent& s : all) {
        if (s.text == QLatin1String("select 'bench: work begins'")) {
            inside = true;
        } else if (s.text == QLatin1String("select 'bench: work ends'")) {
            inside = false;
        } else if (inside && !s.text.startsWith(QLatin1String("DEALLOCATE "))) {
            out.push_back(s);  // the driver's freeing of its plans aside
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "bench: psqlODBC's communication log shows no statement (%s: %s)\n",
                     qPrintable(dir.path()),
                     qPrintable(QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' '))));

        std::exit(2);
    }
    return out;
}

}  // namespace korvet::bench

namespace korvet::bench {

// Each input statement gives one output entry, plus a "begin" ahead of it when it opened a
// transaction. "BEGIN;SAVEPOINT _EXEC_SVP_1;insert ..." becomes "begin" followed by "insert ...".
// Prefixes are stripped repeatedly, so stacked ones all go.
std::vector<std::string> floorStatements(const QStringList& sent) {
    // What the client's driver put before a statement by itself: the transaction's begin, and the
    // savepoints it sets around every statement of a transaction. The floor's own driver, on the
    // same connection options, does the same.
    static const QRegularExpression byTheDriver(
        QStringLiteral("^(?:BEGIN;|RELEASE _EXEC_SVP_[^;]*;|SAVEPOINT _EXEC_SVP_[^;]*;)"));
    std::vector<std::string> out;
    for (QString s : sent) {
        if (s.startsWith(QLatin1String("BEGIN;")))
            out.push_back("begin");
        for (QRegularExpressionMatch m = byTheDriver.match(s); m.hasMatch();
             m = byTheDriver.match(s))
            s.remove(0, m.capturedLength());
        if (s == QLatin1String("COMMIT"))
            out.push_back("commit");
        else
            out.push_back(s.toStdString());
    }
    return out;
}

QDate lastDay(Database& db) {
    return db.scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
}

// The first day of the month before the last record's month. A last record in month 5 gives day 1
// of month 4, a month whose records are all in.
QDate lastWholeMonth(Database& db) {
    const QDate last = lastDay(db);
    return QDate(last.year(), last.month(), 1).addMonths(-1);
}

}  // namespace korvet::bench
