// The detailed report by workers for one month of the large data set: the time the client needs
// for the statement and the layout (the query bound, run and read, every band of every page
// placed with its texts) against the time psql (one process for all rounds) needs to run the
// very text the client sends and print all its rows, read whole. Both sessions read dates day
// first and run without just-in-time compilation, as the client's does.
//
// The client's side times the statement and the page breaks (each page's first record and
// running sums); the pages' texts are laid out when a page is painted.
//
// The two reports by workers send statements of their own in place of the ones first written
// with a lookup over the fatigue records per row; psql runs each pair on the same month and the
// ratio of the client's statement to the first one is printed as well.
//
// Below what any statement returning these rows can take, a line "bound <name>" gives, against
// the first statement, the sum of two parts psql measures in the same rounds: printing the very
// rows of the report read from a table that holds them (made once in psql's session), and
// summing the period's records by worker, product, operation and colour with the report's own
// arithmetic, without names, ranks or time-paid figures (one row printed). On the large data set
// every record is a row of the detailed report, so both parts grow with the month's records.
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/benchutil.h"
#include "data/boundtext.h"
#include "reports/summary.h"
#include "reports/tform16.h"
#include "reports/tform20.h"
#include "tests/reports/reference_statements.h"

using namespace korvet;

namespace {

// The text as the client sends it: the period's dates written in as it writes bound values.
QString sentText(const QString& sql, int parameters, const QDate& from, const QDate& to) {
    QVariantMap values;
    for (int i = 1; i <= parameters; ++i)
        values.insert(QStringLiteral("data%1").arg(i), i % 2 ? from : to);
    return boundText(sql, values) + QStringLiteral(";\n");
}

// The period's records summed by worker, product, operation and colour with the arithmetic of the
// reports' sums, one row printed: no names, ranks, time-paid figures or ordering.
QString recordSums(bool detailed, const QDate& from, const QDate& to) {
    const QString sums =
        detailed ? QStringLiteral(
                       "sum(time) a, sum(kol_vo) b, sum(brak) c, "
                       "sum((kol_vo-brak)*cena) d, sum(prize*(kol_vo-brak)*cena/100) e")
                 : QStringLiteral("sum(kol_vo-brak) a, 0 b, 0 c, sum((kol_vo-brak)*cena) d, 0 e");
    return QStringLiteral(
               "select count(*), sum(a), sum(b), sum(c), sum(d), sum(e) from (select %1 "
               "from accounts_dep.smena where data<%3 and data>=%2 group by w_id, "
               "i_id, o_id, color) g;\n")
        .arg(sums, bench::literal(from.toString(Qt::ISODate)),
             bench::literal(to.toString(Qt::ISODate)));
}

// Makes a temporary table of psql's session hold the rows a statement returns, in its order.
QString keepRows(const QString& table, const QString& sent) {
    QString select = sent.trimmed();
    if (select.endsWith(QLatin1Char(';')))
        select.chop(1);
    return QStringLiteral("create temporary table %1 as %2;\n").arg(table, select);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TDataModule6 dm;
    bench::connect(dm);
    // The last whole month of the data set.
    const QDate from = bench::lastWholeMonth(dm.ADO_DB);
    const QDate to = from.addMonths(1);
    constexpr int kRuns = 5;

    TForm20 layout(dm.ADO_DB);
    TForm16 byWorkers(dm.ADO_DB);
    int rows = 0, pages = 0;
    auto client = [&] {
        // What the button does up to the preview: bind, run the query, title, lay out.
        summary::bindPeriod(layout.w_Report, layout.periodParameters(), from, to, 0);
        layout.w_Report.close();
        layout.w_Report.open();
        layout.QRLabel1.setCaption(summary::title(summary::kDetailedByWorkersTitle, from, to));
        const report::Document doc = layout.generate();
        rows = layout.w_Report.recordCount();
        pages = doc.pageCount();
        layout.w_Report.close();
    };

    const QString sent = sentText(layout.w_Report.sql(), layout.periodParameters(), from, to);
    const QString first =
        sentText(reference::kDetailedReportByWorkersReferenceSql,
                 reference::kDetailedReportByWorkersReferenceParameters, from, to);
    const QString sentByWorkers =
        sentText(byWorkers.t_Report.sql(), byWorkers.periodParameters(), from, to);
    const QString firstByWorkers =
        sentText(reference::kReportByWorkersReferenceSql,
                 reference::kReportByWorkersReferenceParameters, from, to);

    bench::Psql psql;
    // The client's session settings (see Database::open).
    psql.run(QStringLiteral("set DateStyle = 'ISO, DMY';\nset jit = off;\n"));
    bench::Counts printed, printedFirst, printedByWorkers, printedFirstByWorkers, printedKept,
        printedKeptByWorkers;
    const QString sums = recordSums(true, from, to);
    const QString sumsByWorkers = recordSums(false, from, to);
    std::vector<double> t;
    try {
        psql.run(keepRows(QStringLiteral("detailed_rows"), sent) +
                 keepRows(QStringLiteral("by_workers_rows"), sentByWorkers));
        t = bench::interleavedMedians(
            {client, [&] { printed = psql.run(sent); }, [&] { printedFirst = psql.run(first); },
             [&] { printedByWorkers = psql.run(sentByWorkers); },
             [&] { printedFirstByWorkers = psql.run(firstByWorkers); },
             [&] { printedKept = psql.run(QStringLiteral("select * from detailed_rows;\n")); },
             [&] { psql.run(sums); },
             [&] {
                 printedKeptByWorkers =
                     psql.run(QStringLiteral("select * from by_workers_rows;\n"));
             },
             [&] { psql.run(sumsByWorkers); }},
            kRuns);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 2;
    }
    for (double& s : t)
        s = std::max(s, 1e-6);
    std::fprintf(stderr,
                 "report_workers: %s .. %s, %d rows, %d pages; report %.3f s, psql %.3f s "
                 "(%ld rows, %ld cells); as first written %.3f s (%ld rows, %ld cells)\n",
                 qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)), rows,
                 pages, t[0], t[1], printed.rows, printed.cells, t[2], printedFirst.rows,
                 printedFirst.cells);
    std::fprintf(stderr,
                 "report_by_workers: psql %.3f s (%ld rows, %ld cells); as first written %.3f s "
                 "(%ld rows, %ld cells)\n",
                 t[3], printedByWorkers.rows, printedByWorkers.cells, t[4],
                 printedFirstByWorkers.rows, printedFirstByWorkers.cells);
    std::fprintf(stderr,
                 "report_workers_rewrite: the rows read from a table %.3f s, the records' sums "
                 "%.3f s; report_by_workers_rewrite: %.3f s and %.3f s\n",
                 t[5], t[6], t[7], t[8]);
    bench::compareCounts("report_workers_rewrite", printed, printedFirst);
    bench::compareCounts("report_workers_kept", printedKept, printed);
    bench::compareCounts("report_by_workers_kept", printedKeptByWorkers, printedByWorkers);
    bench::compareCounts("report_by_workers_rewrite", printedByWorkers, printedFirstByWorkers);
    bench::report("report_workers", t[0] / t[1], 1.5);
    bench::report("report_workers_rewrite", t[1] / t[2], 0.2);
    bench::report("report_by_workers_rewrite", t[3] / t[4], 0.2);
    std::printf(
        "bound report_workers_rewrite: %.2fx (the rows alone %.2fx, the sums alone %.2fx)\n",
        (t[5] + t[6]) / t[2], t[5] / t[2], t[6] / t[2]);
    std::printf(
        "bound report_by_workers_rewrite: %.2fx (the rows alone %.2fx, the sums alone %.2fx)\n",
        (t[7] + t[8]) / t[4], t[7] / t[4], t[8] / t[4]);
    return 0;
}
