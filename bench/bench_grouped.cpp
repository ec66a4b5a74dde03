// The timesheets by nomenclature groups (maintenance works and average piece-rate work) of the
// last whole month, from the menu command to the window on screen with its grid filled, on five
// years of the large data set against the same on one year: a month's timesheet reads that month,
// however long the history before it.
//
// The five years live in their own database (KORVET_BENCH_DB5, korvet_large5 by default), made
// once by scripts/db-create.sh NAME --large --years 5 when it is missing.
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/benchutil.h"
#include "timesheets/tform31.h"

using namespace korvet;

namespace {

QString fiveYearsName() {
    const QByteArray e = qgetenv("KORVET_BENCH_DB5");
    return e.isEmpty() ? QStringLiteral("korvet_large5") : QString::fromUtf8(e);
}

// Makes the five years' database unless it is there.
void makeFiveYears(const QString& name) {
    const QByteArray root = qgetenv("KORVET_SOURCE_DIR");
    if (root.isEmpty()) {
        std::fprintf(stderr, "bench grouped: KORVET_SOURCE_DIR is not set (scripts/bench.sh)\n");
        std::exit(2);
    }
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "bench grouped: making %s (five years, about 5 million records)\n",
                 qPrintable(name));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            {QString::fromUtf8(root) + QStringLiteral("/scripts/db-create.sh"), name,
             QStringLiteral("--large"), QStringLiteral("--years"), QStringLiteral("5")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench grouped: db-create.sh failed\n");
        std::exit(2);
    }
    std::fprintf(stderr, "bench grouped: %s made in %.0f s\n", qPrintable(name),
                 t.nsecsElapsed() / 1e9);
}

// A client on one database with its window of the timesheets by groups.
struct Client {
    explicit Client(const QString& database) {
        dm.ADO_DB.setConnectionString(connectionString(database, QStringLiteral("127.0.0.1")));
        dm.ADO_DB.open();
        dm.decimalSeparator = QStringLiteral(".");
        forms.DataModule6 = &dm;
        window = std::make_unique<TForm31>(forms);
        forms.Form31 = window.get();
    }
    // Both timesheets, each from the menu command to the window on screen.
    void both() {
        for (int kind : {7777, 7778})
            window->run(nullptr, kind);
    }
    TDataModule6 dm;
    Forms forms;
    std::unique_ptr<TForm31> window;
    bench::Counts read;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString five = fiveYearsName();
    std::unique_ptr<Client> one, many;
    try {
        one = std::make_unique<Client>(bench::databaseName());
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench grouped: cannot open %s: %s\n",
                     qPrintable(bench::databaseName()), e.what());
        return 2;
    }
    try {
        many = std::make_unique<Client>(five);
    } catch (const DbError&) {
        makeFiveYears(five);
        try {
            many = std::make_unique<Client>(five);
        } catch (const DbError& e) {
            std::fprintf(stderr, "bench grouped: cannot open %s: %s\n", qPrintable(five), e.what());
            return 2;
        }
    }
    // The same month on both: the data sets end on the same day.
    const QDate last =
        one->dm.ADO_DB.scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
    const QDate month = QDate(last.year(), last.month(), 1).addMonths(-1);
    for (Client* c : {one.get(), many.get()})
        c->window->today = [month] { return month.addDays(14); };

    // Once on screen the window is drawn and every cell of its query is read as the grid shows
    // it; then it is closed.
    Client* current = nullptr;
    setModalHandler([&](Form& f) {
        f.repaint();
        for (auto* view : f.findChildren<QAbstractItemView*>())
            view->viewport()->repaint();
        const bench::Counts n = bench::readAll(current->window->currentQuery());
        current->read.rows += n.rows;
        current->read.cells += n.cells;
        return int(QDialog::Rejected);
    });
    auto run = [&](Client* c) {
        return [&current, c] {
            current = c;
            c->read = {};
            c->both();
        };
    };
    std::vector<double> t;
    try {
        t = bench::interleavedMedians({run(one.get()), run(many.get())});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench grouped: %s\n", e.what());
        return 2;
    }
    setModalHandler(nullptr);
    bench::compareCounts("grouped", many->read, one->read);
    std::fprintf(stderr,
                 "timesheets by groups of %s: %ld rows; one year %.3f s, five years %.3f s\n",
                 qPrintable(month.toString(QStringLiteral("MM.yyyy"))), one->read.rows, t[0], t[1]);
    bench::report("grouped", t[1] / t[0], 1.3);
    return 0;
}
