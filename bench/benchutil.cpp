#include "bench/benchutil.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/numbers.h"
#include "data/sqltext.h"
#include "ui/grid.h"

namespace korvet::bench {

QString databaseName() {
    const QByteArray e = qgetenv("KORVET_BENCH_DB");
    return e.isEmpty() ? QStringLiteral("korvet_large") : QString::fromUtf8(e);
}

QString clientConnectionString() {
    return connectionString(databaseName(), QStringLiteral("127.0.0.1"));
}

void connect(TDataModule6& dm) {
    dm.ADO_DB.setConnectionString(clientConnectionString());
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("plomkat"));
    // The client's session reads dates day first whatever the server says; so does this one.
    env.insert(QStringLiteral("PGDATESTYLE"), QStringLiteral("ISO, DMY"));
    p_.setProcessEnvironment(env);
    p_.start(QStringLiteral("psql"),
             {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
              QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
              QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-U"),
              QStringLiteral("sys"), QStringLiteral("-d"), databaseName()});
    if (!p_.waitForStarted(30000)) {
        std::fprintf(stderr, "bench: psql did not start\n");
        std::exit(2);
    }
}

Psql::~Psql() {
    p_.closeWriteChannel();
    p_.waitForFinished(30000);
}

Counts Psql::run(const QString& script, std::vector<QStringList>* table) {
    const QByteArray marker = "@@end " + QByteArray::number(++marker_) + "@@\n";
    p_.write(script.toUtf8());
    p_.write("\n\\echo " + marker);
    QByteArray out;
    while (!out.endsWith(marker)) {
        if (!p_.waitForReadyRead(60000)) {
            std::fprintf(stderr, "bench: psql failed: %s\n", p_.readAllStandardError().constData());
            std::exit(2);
        }
        out += p_.readAllStandardOutput();
    }
    out.chop(marker.size());
    // Everything psql printed, as text, split into rows and cells.
    Counts n;
    qsizetype chars = 0;
    const QString text = QString::fromUtf8(out);
    const QStringView all(text);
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

QString withLiterals(QString sql, const QDate& day, const QString& ok) {
    sql.replace(QStringLiteral(":data"),
                QStringLiteral("to_date(%1, 'DD.MM.YYYY')").arg(literal(sql::date(day))));
    sql.replace(QStringLiteral(":ok"), literal(ok));
    return sql;
}

void report(const char* name, double ratio, double goal) {
    std::printf("bench %s: %.2fx (goal <= %g)\n", name, ratio, goal);
    std::fflush(stdout);
}

void reportFloor(const char* name, double ratio) {
    std::printf("floor %s: %.2fx\n", name, ratio);
    std::fflush(stdout);
}

void compareCounts(const char* name, const Counts& client, const Counts& baseline) {
    if (client.rows != baseline.rows || client.cells != baseline.cells)
        std::fprintf(stderr,
                     "bench %s: unequal work: the client read %ld rows, %ld cells; the baseline "
                     "%ld rows, %ld cells\n",
                     name, client.rows, client.cells, baseline.rows, baseline.cells);
}

}  // namespace korvet::bench
