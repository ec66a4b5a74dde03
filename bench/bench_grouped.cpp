// The timesheets by nomenclature groups (maintenance works and average piece-rate work) of the
// last whole month, from the menu command to the window on screen with its grid filled, on five
// years of the large data set against the same on one year: a month's timesheet reads that month,
// however long the history before it.
//
// Both sides live in databases of their own, made from the same schema (an index of the
// timesheets is what is measured): one year in KORVET_BENCH_DB1 (korvet_large1 by default), five
// years in KORVET_BENCH_DB5 (korvet_large5), each made once when it is missing by
// scripts/db-create.sh NAME --large --years N --no-history (about one and five minutes).
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/benchutil.h"
#include "timesheets/tform31.h"

using namespace korvet;

namespace {

QString databaseOfYears(int years) {
    const QByteArray e = qgetenv(years == 1 ? "KORVET_BENCH_DB1" : "KORVET_BENCH_DB5");
    return e.isEmpty() ? QStringLiteral("korvet_large%1").arg(years) : QString::fromUtf8(e);
}

// Makes the database of `years` years.
void makeDatabase(const QString& name, int years) {
    const QByteArray root = qgetenv("KORVET_SOURCE_DIR");
    if (root.isEmpty()) {
        std::fprintf(stderr, "bench grouped: KORVET_SOURCE_DIR is not set (scripts/bench.sh)\n");
        std::exit(2);
    }
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "bench grouped: making %s (%d years, about %d million records)\n",
                 qPrintable(name), years, years);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            {QString::fromUtf8(root) + QStringLiteral("/scripts/db-create.sh"), name,
             QStringLiteral("--large"), QStringLiteral("--years"), QString::number(years),
             QStringLiteral("--no-history")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench grouped: db-create.sh failed\n");
        std::exit(2);
    }
    std::fprintf(stderr, "bench grouped: %s made in %.0f s\n", qPrintable(name),
                 t.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString one = databaseOfYears(1);
    const QString five = databaseOfYears(5);
    // One client, its connection turned to one database or the other between the timed runs.
    TDataModule6 dm;
    dm.decimalSeparator = QStringLiteral(".");
    auto useDatabase = [&](const QString& name) {
        dm.ADO_DB.setConnectionString(connectionString(name, QStringLiteral("127.0.0.1")));
        dm.ADO_DB.open();
    };
    for (const auto& [name, years] : {std::pair{one, 1}, std::pair{five, 5}}) {
        try {
            useDatabase(name);
        } catch (const DbError&) {
            makeDatabase(name, years);
        }
    }
    Forms forms;
    forms.DataModule6 = &dm;
    TForm31 window(forms);
    forms.Form31 = &window;

    // Once on screen the window is drawn and every cell of its query is read as the grid shows
    // it; then it is closed.
    bench::Counts read;
    setModalHandler([&](Form& f) {
        f.repaint();
        for (auto* view : f.findChildren<QAbstractItemView*>())
            view->viewport()->repaint();
        const bench::Counts n = bench::readAll(window.currentQuery());
        read.rows += n.rows;
        read.cells += n.cells;
        return int(QDialog::Rejected);
    });

    constexpr int kRuns = 7;
    std::vector<double> times[2];
    bench::Counts counts[2];
    QDate month;
    try {
        useDatabase(one);
        // The same month on both: the data sets end on the same day.
        month = bench::lastWholeMonth(dm.ADO_DB);
        window.today = [month] { return month.addDays(14); };
        for (int i = -1; i < kRuns; ++i)  // the first round warms up
            for (int side : {0, 1}) {
                useDatabase(side == 0 ? one : five);
                read = {};
                QElapsedTimer t;
                t.start();
                // Both timesheets, each from the menu command to the window on screen.
                for (int kind : {7777, 7778})
                    window.run(nullptr, kind);
                const double s = t.nsecsElapsed() / 1e9;
                if (i >= 0)
                    times[side].push_back(s);
                counts[side] = read;
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench grouped: %s\n", e.what());
        return 2;
    }
    setModalHandler(nullptr);
    bench::compareCounts("grouped", counts[1], counts[0]);
    const double a = bench::median(times[0]), b = bench::median(times[1]);
    std::fprintf(stderr,
                 "timesheets by groups of %s: %ld rows; one year (%s) %.3f s, five years (%s) "
                 "%.3f s\n",
                 qPrintable(month.toString(QStringLiteral("MM.yyyy"))), counts[0].rows,
                 qPrintable(one), a, qPrintable(five), b);
    bench::report("grouped", b / a, 1.3);
    return 0;
}
