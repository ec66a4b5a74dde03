/*
 * Lays out the report by workers over kReportByWorkersSql. Rows are grouped by worker name and,
 * within it, by product name; each detail line shows product kind, operation kind, pieces and
 * money. Three running sums are registered on the report and read back by their indices in the
 * group and report footers. Each money total is printed twice: as it is, and divided by kRkFactor
 * under "Сумма без Р/К". The maintenance and average piece-rate figures are not summed but read
 * from the row's f_sum columns.
 */
#include "reports/tform16.h"

#include "data/datamodule.h"
#include "data/numbers.h"
#include "reports/expressions.h"

namespace korvet {

using namespace report;

TForm16::TForm16(Forms& forms) : TForm16(forms.DataModule6->ADO_DB) {}

// The 10 passed to Layout equals the number of data parameters, data1 to data10, in the query.
TForm16::TForm16(Database& db) : Layout(&db, kReportByWorkersSql, 10), t_Report(query()) {
    Report& r = *report_;
    const double width = r.contentSize().width();
    // Columns: product kind, operation kind, pieces, money, money without р/к.
    const double kind = 8, vid = 48, kolvo = 108, summa = 133, net = 161, w = 29;
    const Qt::Alignment c = Qt::AlignHCenter;

    const int sumKolvo =
        r.addSum([](const Dataset& d) { return d.asDouble(QStringLiteral("kolvo")); });
    const int sumSumma =
        r.addSum([](const Dataset& d) { return d.asDouble(QStringLiteral("summa")); });
    // Each record's money is divided before summing, so this sum matches the money sum divided by
    // kRkFactor up to rounding.
    const int sumNet =
        r.addSum([](const Dataset& d) { return d.asDouble(QStringLiteral("summa")) / kRkFactor; });

    titleHeader(r.reportHeader, r.spacer, width, this);

    Group worker;
    worker.key = [](const Dataset& d) { return d.value(QStringLiteral("fio")); };
    groupHeaderStyle(worker.header);
    worker.header.add(0, 130, text(QStringLiteral("fio")));
    worker.header.add(net - 6, w + 6, label(QStringLiteral("Сумма без Р/К")), Qt::AlignRight);
    totalsStyle(worker.footer);
    worker.footer.add(summa, w, sumOf(sumSumma, QStringLiteral("#0.00")), c);
    worker.footer.add(net, w, sumOf(sumNet, QStringLiteral("#0.00")), c);
    // The worker footer's second line is the worker's summed money plus the time-paid f_sum78 read
    // from the row, e.g. 1 200 + 300 = 1500.000.
    worker.footer.add(
        summa, w,
        number([sumSumma](
                   const Scope& s) { return s.sum(sumSumma) + s.num(QStringLiteral("f_sum78")); },
               QStringLiteral("#0.000")),
        c, 1);
    worker.footer.add(net, w,
                      number(
                          [sumSumma](const Scope& s) {
                              return (s.sum(sumSumma) + s.num(QStringLiteral("f_sum78"))) /
                                     kRkFactor;
                          },
                          QStringLiteral("#0.000")),
                      c, 1);
    worker.footer.lineBelow = true;

    Group product;
    product.key = [](const Dataset& d) { return d.value(QStringLiteral("nom")); };
    groupHeaderStyle(product.header);
    product.header.add(4, 150, text(QStringLiteral("nom")));
    totalsStyle(product.footer);
    product.footer.add(kind, 14, label(QStringLiteral("Хоз.р.:")));
    product.footer.add(kind + 14, 24, field(QStringLiteral("f_sum7")));
    product.footer.add(kind + 40, 14, label(QStringLiteral("Ср. сд.:")));
    product.footer.add(kind + 54, 24, field(QStringLiteral("f_sum8")));
    product.footer.add(kolvo, 25, sumOf(sumKolvo), c);
    product.footer.add(summa, w, sumOf(sumSumma, QStringLiteral("#0.000")), c);
    product.footer.add(net, w, sumOf(sumNet, QStringLiteral("#0.000")), c);
    product.footer.add(kolvo, 25, label(QStringLiteral("Итого:")), Qt::AlignRight, 1);
    // A product's total adds its money, its maintenance f_sum7 and its average piece-rate f_sum8,
    // e.g. 100 + 20 + 5 = 125.000. The net column divides that result by kRkFactor.
    auto productTotal = [sumSumma](const Scope& s) {
        return s.sum(sumSumma) + s.num(QStringLiteral("f_sum7")) + s.num(QStringLiteral("f_sum8"));
    };
    product.footer.add(summa, w, number(productTotal, QStringLiteral("#0.000")), c, 1);
    product.footer.add(
        net, w,
        number([productTotal](const Scope& s) { return productTotal(s) / kRkFactor; },
               QStringLiteral("#0.000")),
        c, 1);
    // The order sets the nesting: worker is the outer group and product the inner one. This
    // matches the query's order by name rank, then product rank.
    r.groups = {std::move(worker), std::move(product)};

    detailStyle(r.detail);
    r.detail.add(kind, 40, productKind());
    r.detail.add(vid, 60, text(QStringLiteral("vid")), c);
    r.detail.add(kolvo, 25, field(QStringLiteral("kolvo")), c);
    r.detail.add(summa, w, field(QStringLiteral("summa"), QStringLiteral("#0.000")), c);

    // The report footer: with р/к under the money, without it under "Сумма без Р/К".
    Band& f = r.reportFooter;
    reportFooterStyle(f);
    const QString m = QStringLiteral("#0.00");
    // f_sum7_all and f_sum8_all come from scalar subqueries, so every row carries the same
    // all-workers values and the footer can read them from any row.
    auto all = [sumSumma](const Scope& s) {
        return s.sum(sumSumma) + s.num(QStringLiteral("f_sum7_all")) +
               s.num(QStringLiteral("f_sum8_all"));
    };
    f.add(summa, w, sumOf(sumSumma, m), c, 0);
    f.add(net, w, sumOf(sumNet, m), c, 0);
    f.add(kolvo, 25, label(QStringLiteral("Хоз.р.:")), Qt::AlignRight, 1);
    f.add(summa, w, field(QStringLiteral("f_sum7_all"), m), c, 1);
    f.add(net, w,
          number([](const Scope& s) { return s.num(QStringLiteral("f_sum7_all")) / kRkFactor; }, m),
          c, 1);
    f.add(kolvo, 25, label(QStringLiteral("Ср.сд.:")), Qt::AlignRight, 2);
    f.add(summa, w, field(QStringLiteral("f_sum8_all"), m), c, 2);
    f.add(net, w,
          number([](const Scope& s) { return s.num(QStringLiteral("f_sum8_all")) / kRkFactor; }, m),
          c, 2);
    f.add(kolvo, 25, label(QStringLiteral("Итого:")), Qt::AlignRight, 3);
    f.add(summa, w, number(all, m), c, 3);
    f.add(net, w, number([all](const Scope& s) { return all(s) / kRkFactor; }, m), c, 3);

    pageNumberFooter(r.pageFooter, width);
}

}  // namespace korvet
