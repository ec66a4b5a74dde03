/*
 * Lays out the detailed report by workers. There is one group per worker name; its header carries
 * the column headings, and its detail lines show mark, operation kind, product kind, hours,
 * rejects, pieces and money. Four running sums are registered first and read by their indices in
 * both footers. The worker footer breaks hours and money down by kind of work. The report footer
 * adds the all-workers maintenance and average piece-rate money to the summed money.
 */
#include "reports/tform20.h"

#include "data/datamodule.h"
#include "data/numbers.h"
#include "reports/expressions.h"

namespace korvet {

using namespace report;

// Returns 0 for zero hours instead of dividing by zero: 300 over 40 hours gives 7.5, and 300 over
// 0 hours gives 0.
double pricePerHour(double money, double hours) {
    return hours == 0 ? 0.0 : money / hours;
}

TForm20::TForm20(Forms& forms) : TForm20(forms.DataModule6->ADO_DB) {}

TForm20::TForm20(Database& db) : Layout(&db, kDetailedReportByWorkersSql, 8), w_Report(query()) {
    Report& r = *report_;
    const double width = r.contentSize().width();
    // Detail columns: mark, operation kind, product kind, hours, rejects, pieces, money.
    // Each as wide as the largest value of a year's records needs: the longest operation kind, a
    // report's total of a thousand million.
    const double marka = 0, vid = 34, kind = 78, hours = 107, brk = 120, kolvo = 134, summa = 160;
    const Qt::Alignment c = Qt::AlignHCenter;
    const QString m = QStringLiteral("#0.00");

    // Registers a sum of the named field and returns its index. The QString is captured by value
    // because the sum is evaluated after this constructor returns.
    auto fieldSum = [&r](const char* name) {
        const QString f = QString::fromLatin1(name);
        return r.addSum([f](const Dataset& d) { return d.asDouble(f); });
    };
    const int sumTime = fieldSum("sum_time");
    const int sumBrk = fieldSum("brk");
    const int sumKolvo = fieldSum("kolvo");
    const int sumSumma = fieldSum("summa");

    titleHeader(r.reportHeader, r.spacer, width, this);

    Group worker;
    worker.key = [](const Dataset& d) { return d.value(QStringLiteral("fio")); };
    Band& h = worker.header;
    groupHeaderStyle(h);
    h.add(0, hours, text(QStringLiteral("fio")));
    h.add(hours, brk - hours, label(QStringLiteral("Часы")), c, 0);
    h.add(brk, kolvo - brk, label(QStringLiteral("Брак")), c, 0);
    h.add(kolvo, summa - kolvo, label(QStringLiteral("Количество")), c, 0);
    h.add(summa, width - summa, label(QStringLiteral("Сумма")), c, 0);

    // The worker's footer: the totals of the detail columns, then hours and money by kind of
    // work (label, hours, with р/к, without).
    Band& f = worker.footer;
    totalsStyle(f);
    f.add(brk, kolvo - brk, sumOf(sumBrk), c, 0);
    f.add(kolvo, summa - kolvo, sumOf(sumKolvo), c, 0);
    f.add(summa, width - summa, sumOf(sumSumma, m), c, 0);
    const double lx = 20, lw = 50, hx = 72, hw = 30, ax = 106, aw = 40, nx = 150, nw = 40;
    f.add(hx, hw, label(QStringLiteral("Часы")), c, 1);
    f.add(ax, aw, label(QStringLiteral("Сумма с р/к (р.)")), c, 1);
    f.add(nx, nw, label(QStringLiteral("Сумма без р/к (р.)")), c, 1);
    struct Kind {
        const char* caption;
        const char* hours;
        const char* money;
    };
    const Kind kinds[] = {{"Хоз. раб. (дн.)", "f_sum7h", "f_sum7"},
                          {"Хоз. раб. (нч.)", "f_sum7h_n", "f_sum7_n"},
                          {"Ср. сд. (дн.)", "f_sum8h", "f_sum8"},
                          {"Ср. сд. (нч.)", "f_sum8h_n", "f_sum8_n"}};
    int line = 2;
    for (const Kind& k : kinds) {
        const QString money = QString::fromLatin1(k.money);
        f.add(lx, lw, label(QString::fromUtf8(k.caption)), Qt::AlignLeft, line);
        f.add(hx, hw, field(QString::fromLatin1(k.hours)), c, line);
        f.add(ax, aw, field(money), c, line);
        // Each kind's hours and money are read from the row, not summed; the net column divides
        // that money by kRkFactor.
        f.add(nx, nw, number([money](const Scope& s) { return s.num(money) / kRkFactor; }), c,
              line);
        ++line;
    }
    f.add(lx, lw, label(QStringLiteral("Сдел.")), Qt::AlignLeft, line);
    f.add(hx, hw, sumOf(sumTime, m), c, line);
    f.add(ax, aw, sumOf(sumSumma, m), c, line);
    f.add(nx, nw, number([sumSumma](const Scope& s) { return s.sum(sumSumma) / kRkFactor; }, m), c,
          line);
    ++line;
    // Adds the piece-work hours to the four kinds' hours, e.g. 150 + 8 + 0 + 4 + 0 = 162.00.
    auto totalHours = [sumTime](const Scope& s) {
        return s.sum(sumTime) + s.num(QStringLiteral("f_sum7h")) +
               s.num(QStringLiteral("f_sum7h_n")) + s.num(QStringLiteral("f_sum8h")) +
               s.num(QStringLiteral("f_sum8h_n"));
    };
    auto totalMoney = [sumSumma](const Scope& s) {
        return s.sum(sumSumma) + s.num(QStringLiteral("f_sum7")) +
               s.num(QStringLiteral("f_sum7_n")) + s.num(QStringLiteral("f_sum8")) +
               s.num(QStringLiteral("f_sum8_n"));
    };
    f.add(lx, lw, label(QStringLiteral("Итого:")), Qt::AlignLeft, line);
    f.add(hx, hw, number(totalHours, m), c, line);
    f.add(ax, aw, number(totalMoney, m), c, line);
    f.add(nx, nw, number([totalMoney](const Scope& s) { return totalMoney(s) / kRkFactor; }, m), c,
          line);
    ++line;
    // Only piece-work money and hours enter the price: 1 200 over 160 hours gives 7.50. The
    // time-paid kinds are left out.
    auto perHour = [sumSumma, sumTime](const Scope& s) {
        return pricePerHour(s.sum(sumSumma), s.sum(sumTime));
    };
    f.add(lx, lw, label(QStringLiteral("Цена ср. сд. за 1 ч.:")), Qt::AlignLeft, line);
    f.add(ax, aw, number(perHour, m), c, line);
    f.add(nx, nw, number([perHour](const Scope& s) { return perHour(s) / kRkFactor; }, m), c, line);
    f.lineBelow = true;
    r.groups = {std::move(worker)};

    detailStyle(r.detail);
    r.detail.add(marka, vid - marka, text(QStringLiteral("marka")));
    r.detail.add(vid, kind - vid, text(QStringLiteral("vid")), c);
    r.detail.add(kind, hours - kind, productKind());
    r.detail.add(hours, brk - hours, field(QStringLiteral("sum_time")), c);
    r.detail.add(brk, kolvo - brk, field(QStringLiteral("brk")), c);
    r.detail.add(kolvo, summa - kolvo, field(QStringLiteral("kolvo")), c);
    r.detail.add(summa, width - summa, field(QStringLiteral("summa"), m), c);

    Band& rf = r.reportFooter;
    reportFooterStyle(rf);
    rf.add(kolvo, summa - kolvo, sumOf(sumKolvo), c, 0);
    rf.add(summa, width - summa, sumOf(sumSumma, m), c, 0);
    const double rl = 96, rlw = 28, ra = 126, raw = 32, rn = 160, rnw = 30;
    // The two all-workers figures are read from the row and added to the summed money, e.g. 10 000
    // + 500 + 250 = 10750.00 on the total line.
    auto all = [sumSumma](const Scope& s) {
        return s.sum(sumSumma) + s.num(QStringLiteral("f_sum7_all")) +
               s.num(QStringLiteral("f_sum8_all"));
    };
    rf.add(rl, rlw, label(QStringLiteral("Хоз.р.:")), Qt::AlignRight, 1);
    rf.add(ra, raw, field(QStringLiteral("f_sum7_all"), m), c, 1);
    rf.add(
        rn, rnw,
        number([](const Scope& s) { return s.num(QStringLiteral("f_sum7_all")) / kRkFactor; }, m),
        c, 1);
    rf.add(rl, rlw, label(QStringLiteral("Ср.сд.:")), Qt::AlignRight, 2);
    rf.add(ra, raw, field(QStringLiteral("f_sum8_all"), m), c, 2);
    rf.add(
        rn, rnw,
        number([](const Scope& s) { return s.num(QStringLiteral("f_sum8_all")) / kRkFactor; }, m),
        c, 2);
    rf.add(rl, rlw, label(QStringLiteral("Итого:")), Qt::AlignRight, 3);
    rf.add(ra, raw, number(all, m), c, 3);
    rf.add(rn, rnw, number([all](const Scope& s) { return all(s) / kRkFactor; }, m), c, 3);

    pageNumberFooter(r.pageFooter, width);
}

}  // namespace korvet
