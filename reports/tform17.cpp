/*
 * Lays out the report by products over kReportByProductsSql. There is one group per product name;
 * its footer, and again the report footer, holds the summed boxes and pieces. Both sums are
 * registered before the bands that print them and are read back by their indices. The report
 * header carries the title with two column headings added under it.
 */
#include "reports/tform17.h"

#include "data/datamodule.h"
#include "reports/expressions.h"

namespace korvet {

using namespace report;

TForm17::TForm17(Forms& forms) : TForm17(forms.DataModule6->ADO_DB) {}

TForm17::TForm17(Database& db) : Layout(&db, kReportByProductsSql, 2), t_Report(query()) {
    Report& r = *report_;
    const double width = r.contentSize().width();
    // Columns: product kind, operation kind, colour, boxes, pieces.
    const double kind = 8, vid = 48, color = 108, mass = 140, kolvo = 165, w = 25;
    const Qt::Alignment c = Qt::AlignHCenter;

    const int sumMass =
        r.addSum([](const Dataset& d) { return d.asDouble(QStringLiteral("mass")); });
    const int sumKolvo =
        r.addSum([](const Dataset& d) { return d.asDouble(QStringLiteral("kolvo")); });

    titleHeader(r.reportHeader, r.spacer, width, this);
    // The column headings under the title.
    Element boxes, pieces;
    boxes.x = mass;
    pieces.x = kolvo;
    boxes.w = pieces.w = w;
    // The headings sit 8 mm down, below the title, and are 5 mm tall, so the header band is set to
    // 8 + 5 = 13 mm to hold them.
    boxes.y = pieces.y = 8;
    boxes.h = pieces.h = 5;
    boxes.text = label(QStringLiteral("Коробки"));
    pieces.text = label(QStringLiteral("Количество"));
    boxes.align = pieces.align = Qt::AlignCenter;
    boxes.points = pieces.points = 9;
    r.reportHeader.elements.push_back(boxes);
    r.reportHeader.elements.push_back(pieces);
    r.reportHeader.height = 13;

    Group product;
    product.key = [](const Dataset& d) { return d.value(QStringLiteral("nom")); };
    groupHeaderStyle(product.header);
    product.header.add(0, 150, text(QStringLiteral("nom")));
    totalsStyle(product.footer);
    product.footer.add(mass, w, sumOf(sumMass), c);
    product.footer.add(kolvo, w, sumOf(sumKolvo), c);
    // There is a single group keyed on the product name, so records with equal names share one
    // footer; the query returns them ordered by that name, which keeps them together.
    r.groups = {std::move(product)};

    detailStyle(r.detail);
    r.detail.add(kind, 40, productKind());
    r.detail.add(vid, 60, text(QStringLiteral("vid")), c);
    r.detail.add(color, 32, colour());
    r.detail.add(mass, w, field(QStringLiteral("mass")), c);
    r.detail.add(kolvo, w, field(QStringLiteral("kolvo")), c);

    Band& f = r.reportFooter;
    reportFooterStyle(f);
    f.add(color, 32, label(QStringLiteral("Итого:")), Qt::AlignRight);
    // The report's box total is printed as a whole number ("#0"), while the product footer shows
    // the sum in the default format.
    f.add(mass, w, sumOf(sumMass, QStringLiteral("#0")), c);
    f.add(kolvo, w, sumOf(sumKolvo), c);

    pageNumberFooter(r.pageFooter, width);
}

}  // namespace korvet
