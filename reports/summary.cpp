/*
 * Holds the rules of the summary reports: the previous-month period, the product kind filter and
 * its binding onto a query, report titles, and the spreadsheet export by products.
 * writeProductSummary drives a SpreadsheetWriter in the order it needs: OpenWorkbook, then
 * WriteCell for a header row and one row per record, then SetVisible(true) to save and open the
 * file.
 */
#include "reports/summary.h"

#include "data/numbers.h"

namespace korvet::summary {

// The end is exclusive, matching the query's data<:data2. Any day in month m gives day 1 of m-1
// and day 1 of m, and January moves the start to December of the year before.
std::pair<QDate, QDate> previousMonth(const QDate& today) {
    const int m = today.month(), y = today.year();
    const QDate first = m == 1 ? QDate(y - 1, 12, 1) : QDate(y, m - 1, 1);
    return {first, QDate(y, m, 1)};
}

// Any other item, 0 included, gives an empty filter.
QString productKindFilter(int item) {
    switch (item) {
        case 1:
            return QStringLiteral("naimen=0");
        case 2:
            return QStringLiteral("naimen=1");
        default:
            return {};
    }
}

// Parameters are numbered from 1: odd ones get from, even ones get to, so count 2 gives data1=from
// and data2=to. An empty filter switches filtering off rather than setting an empty filter.
void bindPeriod(Dataset& query, int count, const QDate& from, const QDate& to, int productKind) {
    for (int i = 1; i <= count; ++i)
        query.setParam(QStringLiteral("data%1").arg(i), i % 2 ? from : to);
    const QString filter = productKindFilter(productKind);
    if (filter.isEmpty()) {
        query.setFiltered(false);
    } else {
        query.setFilter(filter);
        query.setFiltered(true);
    }
}

QString title(const QString& text, const QDate& from, const QDate& to) {
    const QString format = QStringLiteral("dd.MM.yyyy");
    return text + from.toString(format) + QStringLiteral(" по ") + to.toString(format);
}

QString exportedOperation(const QString& vid, int color) {
    if (color == 1)
        return vid + QStringLiteral(" (грунт)");
    if (color > 1)
        return vid + QStringLiteral(" (цвет: ") + QString::number(color) + QLatin1Char(')');
    return vid;
}

void writeProductSummary(Dataset& XLS_Rep, SpreadsheetWriter& writer,
                         const ExportProgress& progress) {
    // Throws CannotStart before anything is written or any progress is reported.
    writer.OpenWorkbook(QString());
    writer.setTitle(QStringLiteral("Отчет по продукции"));
    const int total = XLS_Rep.recordCount();
    if (progress)
        progress(0, total);
    writer.WriteCell(1, 1, 1, QStringLiteral("Наименование"));
    writer.WriteCell(1, 2, 1, QStringLiteral("Операция"));
    writer.WriteCell(1, 3, 1, QStringLiteral("Вид продукции"));
    writer.WriteCell(1, 4, 1, QStringLiteral("Коробки"));
    writer.WriteCell(1, 5, 1, QStringLiteral("Кол-во"));
    // The mass is formatted with the writer's own decimal mark, so WriteCell reads it back as a
    // number.
    const QChar mark = writer.decimalMark();
    int r = 2;
    XLS_Rep.first();
    while (!XLS_Rep.eof()) {
        writer.WriteCell(1, 1, r, XLS_Rep.asString(QStringLiteral("nom")));
        writer.WriteCell(1, 2, r,
                         exportedOperation(XLS_Rep.asString(QStringLiteral("vid")),
                                           XLS_Rep.asInt(QStringLiteral("color"))));
        writer.WriteCell(1, 3, r,
                         XLS_Rep.asInt(QStringLiteral("naimen")) == 0
                             ? QStringLiteral("Готовая продукция")
                             : QStringLiteral("Заготовки"));
        writer.WriteCell(1, 4, r, formatGeneral(XLS_Rep.asDouble(QStringLiteral("mass")), mark));
        // The count is rounded by roundHalfEven to 0 places and written as a whole number, so the
        // cell is stored as a number.
        writer.WriteCell(1, 5, r,
                         QString::number(qlonglong(
                             roundHalfEven(XLS_Rep.asDouble(QStringLiteral("kolvo")), 0))));
        XLS_Rep.next();
        // r is the next row to write. r - 2 records are written, so progress reaches total at the
        // end.
        ++r;
        if (progress)
            progress(r - 2, total);
    }
    // Cell failures are kept in failedCells, not thrown. Only this save and open can throw after
    // the start.
    writer.SetVisible(true);
}

}  // namespace korvet::summary
