/*
 * Builds the hours timesheet layout over the kHTabelSql query. The page carries a heading band
 * repeated on every page, one detail line per returned row and a page-number footer. Both
 * constructors end in the one taking a database, so the layout always runs on that connection.
 */
#include "reports/tform15.h"

#include "data/datamodule.h"
#include "reports/expressions.h"

namespace korvet {

using namespace report;

TForm15::TForm15(Forms& forms) : TForm15(forms.DataModule6->ADO_DB) {}

TForm15::TForm15(Database& db) : Layout(&db, kHTabelSql), H_Tabel(query()) {
    Report& r = *report_;
    r.orientation = QPageLayout::Landscape;
    r.marginMm = 10;
    r.previewWholePage = true;
    const double width = r.contentSize().width();
    // 62 + 31 × 6.5 = 263.5 mm is the left edge of the total column. That column gets at most 13
    // mm, and less on a narrower printable area: 270 mm wide leaves it 6.5 mm.
    const double total = kNameWidth + 31 * kDayWidth;
    const Qt::Alignment c = Qt::AlignHCenter;
    const QColor dotted(Qt::gray);

    // The heading of every page: the period, the day numbers, "Итого".
    Band& h = r.pageHeader;
    h.points = 8;
    h.lineHeight = 6;
    h.frame = FrameTop | FrameBottom;
    h.add(
        1, kNameWidth - 1, [this](const Scope&) { return QRLabel33.Caption; }, Qt::AlignLeft, 0, 1);
    for (int d = 1; d <= 31; ++d) {
        h.add(kNameWidth + (d - 1) * kDayWidth, kDayWidth, label(QString::number(d)), c, 0, 1);
        // The left and right frames draw the vertical rules between the day numbers.
        h.elements.back().frame = FrameLeft | FrameRight;
    }
    h.add(total, std::min(kTotalWidth, width - total), label(QStringLiteral("Итого")), c, 0, 1);

    // One line per worker: the name, the day sums (an empty sum prints nothing), the total.
    Band& b = r.detail;
    b.points = 8;
    b.lineHeight = 5;
    b.frame = FrameTop | FrameBottom;
    b.framePen = Qt::DotLine;
    b.frameColor = dotted;
    b.add(1, kNameWidth - 1, text(QStringLiteral("fio")), Qt::AlignLeft);
    for (int d = 1; d <= 31; ++d)
        b.add(kNameWidth + (d - 1) * kDayWidth, kDayWidth, text(QStringLiteral("sd%1").arg(d)), c);
    b.add(
        total, std::min(kTotalWidth, width - total),
        [](const Scope& s) {
            // The total is summed anew for each line from that row's sd1 to sd31 values.
            qlonglong sum = 0;
            for (int d = 1; d <= 31; ++d)
                sum += s.integer(QStringLiteral("sd%1").arg(d));
            return QString::number(sum);
        },
        c, 0, 1);

    pageNumberFooter(r.pageFooter, width);
}

}  // namespace korvet
