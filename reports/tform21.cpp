/*
 * Lays out the detailed report by products over the rows of its query. The header carries the
 * title and the column headings. One group per product, keyed on nom, has a footer with the sums
 * of rejects, boxes, pieces and money. Detail rows show mark, operation kind, colour and product
 * kind, and a report footer repeats the sums over the whole report above page numbers. The four
 * running sums are registered once with addSum, and both footers refer to them by the index it
 * returns.
 */
#include "reports/tform21.h"

#include "data/datamodule.h"
#include "reports/expressions.h"

namespace korvet {

using namespace report;

// Delegates to the database constructor with the ADO_DB connection of DataModule6.
TForm21::TForm21(Forms& forms) : TForm21(forms.DataModule6->ADO_DB) {}

// i_Report binds to the layout's own query(), the dataset the report runs over.
TForm21::TForm21(Database& db) : Layout(&db, kDetailedReportByProductsSql, 2), i_Report(query()) {
    Report& r = *report_;
    // Each column spans from its own edge to the next, so its width is the difference. For
    // example, boxes run from 126 to 149, 23 wide, and money runs from 167 to this content width.
    const double width = r.contentSize().width();
    // Columns: mark, operation kind, colour, product kind, rejects, boxes, pieces, money.
    // Each as wide as the largest value of a year's records needs: the longest mark and operation
    // kind, totals of a thousand million pieces and money.
    const double marka = 0, vid = 33, color = 77, kind = 85, brk = 114, mass = 126, kolvo = 149,
                 summa = 167;
    const Qt::Alignment c = Qt::AlignHCenter;
    const QString m = QStringLiteral("#0.00");

    // The field name is copied into a QString captured by value, because the accessor is kept by
    // the report and is called after this constructor has returned.
    auto fieldSum = [&r](const char* name) {
        const QString f = QString::fromLatin1(name);
        return r.addSum([f](const Dataset& d) { return d.asDouble(f); });
    };
    // Each sum is registered once and read by both the product footer and the report footer.
    const int sumBrk = fieldSum("brk");
    const int sumMass = fieldSum("mass");
    const int sumKolvo = fieldSum("kolvo");
    const int sumSumma = fieldSum("summa");

    titleHeader(r.reportHeader, r.spacer, width, this);
    struct Heading {
        double x, w;
        const char* text;
    };
    // Heading widths come from adjacent edges: Брак starts at 114 and is 126 − 114 = 12 wide.
    const Heading headings[] = {{brk, mass - brk, "Брак"},
                                {mass, kolvo - mass, "Коробки"},
                                {kolvo, summa - kolvo, "Кол-во"},
                                {summa, width - summa, "Сумма"}};
    for (const Heading& hd : headings) {
        Element e;
        e.x = hd.x;
        e.w = hd.w;
        e.y = 8;
        e.h = 5;
        e.text = label(QString::fromUtf8(hd.text));
        e.align = Qt::AlignCenter;
        e.points = 9;
        r.reportHeader.elements.push_back(e);
    }
    // The headings sit at y 8 with height 5, so a header 13 high ends exactly under them.
    r.reportHeader.height = 13;

    Group product;
    // The query orders by izdel.nom first, so each product's rows arrive together and form one
    // group.
    product.key = [](const Dataset& d) { return d.value(QStringLiteral("nom")); };
    groupHeaderStyle(product.header);
    product.header.add(0, 150, text(QStringLiteral("nom")));
    Band& f = product.footer;
    totalsStyle(f);
    f.add(brk, mass - brk, sumOf(sumBrk), c);
    // Boxes and money use the two-decimal format m; rejects and pieces use the default format.
    f.add(mass, kolvo - mass, sumOf(sumMass, m), c);
    f.add(kolvo, summa - kolvo, sumOf(sumKolvo), c);
    f.add(summa, width - summa, sumOf(sumSumma, m), c);
    r.groups = {std::move(product)};

    detailStyle(r.detail);
    r.detail.add(marka, vid - marka, text(QStringLiteral("marka")));
    r.detail.add(vid, color - vid, text(QStringLiteral("vid")));
    r.detail.add(color, kind - color, field(QStringLiteral("color")), c);
    r.detail.add(kind, brk - kind, productKind());
    r.detail.add(brk, mass - brk, field(QStringLiteral("brk")), c);
    r.detail.add(mass, kolvo - mass, field(QStringLiteral("mass")), c);
    r.detail.add(kolvo, summa - kolvo, field(QStringLiteral("kolvo")), c);
    // Detail money shows three decimals, while the totals round to two.
    r.detail.add(summa, width - summa, field(QStringLiteral("summa"), QStringLiteral("#0.000")), c);

    Band& rf = r.reportFooter;
    reportFooterStyle(rf);
    rf.points = 8;  // the year's totals side by side within the page
    // The label is right-aligned in the product-kind column so that it ends beside the first sum.
    rf.add(kind, brk - kind, label(QStringLiteral("Итого:")), Qt::AlignRight);
    rf.add(brk, mass - brk, sumOf(sumBrk), c);
    rf.add(mass, kolvo - mass, sumOf(sumMass), c);
    rf.add(kolvo, summa - kolvo, sumOf(sumKolvo), c);
    rf.add(summa, width - summa, sumOf(sumSumma, m), c);

    pageNumberFooter(r.pageFooter, width);
}

}  // namespace korvet
