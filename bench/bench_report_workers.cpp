// The detailed report by workers for one month of the large data set: the time from the
// button to every page laid out (the query run and read, every band of every page placed with
// its texts) against the time psql (one process for all rounds) needs to run the same query and
// print all its rows, read whole.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchutil.h"
#include "data/sqltext.h"
#include "reports/summary.h"
#include "reports/tform20.h"

using namespace korvet;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDataModule6 dm;
    bench::connect(dm);
    // The last whole month of the data set.
    const QDate last =
        dm.ADO_DB.scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
    const QDate to(last.year(), last.month(), 1);
    const QDate from = to.addMonths(-1);
    constexpr int kRuns = 3;

    TForm20 layout(dm.ADO_DB);
    int rows = 0, pages = 0;
    auto button = [&] {
        // What the button does up to the preview: bind, run the query, title, lay out.
        summary::bindPeriod(layout.w_Report, 22, from, to, 0);
        layout.w_Report.close();
        layout.w_Report.open();
        layout.QRLabel1.setCaption(summary::title(summary::kDetailedByWorkersTitle, from, to));
        const report::Document doc = layout.generate();
        rows = layout.w_Report.recordCount();
        pages = doc.pageCount();
        layout.w_Report.close();
    };
    std::vector<double> ours;
    try {
        button();  // warm up
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            button();
            ours.push_back(t.nsecsElapsed() / 1e9);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 2;
    }

    // The same text with the period written in.
    QString text = kDetailedReportByWorkersSql;
    for (int i = 22; i >= 1; --i)
        text.replace(QStringLiteral(":data%1").arg(i),
                     QStringLiteral("to_date(%1, 'DD.MM.YYYY')")
                         .arg(bench::literal(sql::date(i % 2 ? from : to))));
    const QString script = text + QStringLiteral(";\n");
    bench::Psql psql;
    bench::Counts printed = psql.run(script);  // warm up
    std::vector<double> theirs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        printed = psql.run(script);
        theirs.push_back(std::max(t.nsecsElapsed() / 1e9, 1e-6));
    }
    const double a = median(ours), b = median(theirs);
    std::fprintf(stderr,
                 "report_workers: %s .. %s, %d rows, %d pages; report %.3f s, psql %.3f s "
                 "(%ld rows, %ld cells)\n",
                 qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)), rows,
                 pages, a, b, printed.rows, printed.cells);
    bench::report("report_workers", a / b, 1.5);
    return 0;
}
