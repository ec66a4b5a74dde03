/*
 * Fills sheet 1 of a workbook from an open query for the monthly timesheet exports. Each export
 * starts a hidden workbook with the month in row 1 and headings in row 2, writes from row 3 on,
 * then shows the workbook. The cells are addressed as sheet, column, row. The grouped exports
 * share writeGroupedRows, which walks the query and calls back for each row and each closed group.
 * The callers keep running sums in kopecks across those callbacks.
 */
#include "timesheets/export.h"

#include <cmath>

#include "data/numbers.h"

namespace korvet::timesheets {

namespace {

// A field's value as the text a cell gets: whole numbers in plain decimal, fractions in the
// general form with the writer's decimal mark, texts as they are, empty as empty.
QString cellText(const Dataset& q, const QString& field, QChar mark) {
    const QVariant v = q.value(field);
    // A null field gives an empty cell, not "0", so a day without a value stays blank.
    if (v.isNull())
        return {};
    // Only double and float values use formatGeneral with the writer's decimal mark. Integers,
    // strings and all other types take QVariant's own text, so an integer 8 becomes "8".
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return formatGeneral(v.toDouble(), mark);
        default:
            return v.toString();
    }
}

// Money in whole kopecks, so that sums of two-decimal values stay exact.
qlonglong kopecks(double v) {
    // Rounding rather than truncating: a product such as 1233.9999… becomes 1234, where truncation
    // would lose a kopeck.
    return std::llround(v * 100);
}

QString money(qlonglong kop, QChar mark) {
    // Turned back into roubles only for the text: 123456 kopecks gives 1234.56, written with the
    // writer's mark.
    return formatGeneral(double(kop) / 100, mark);
}

// A window's caption without its number: "Табель сделка (27)" -> "Табель сделка".
QString withoutNumber(const QString& caption) {
    // The last " (" is cut at, so brackets earlier in the caption stay. With no " (" at all,
    // lastIndexOf gives -1 and left(-1) keeps the whole caption.
    return caption.left(caption.lastIndexOf(QStringLiteral(" (")));
}

// Starts the workbook of an export, out of sight, titled `title`, and writes the month over
// the first column. The cursor of q goes to its first row.
void startSheet(Dataset& q, const Month& m, const QString& title, SpreadsheetWriter& writer) {
    writer.OpenWorkbook(QString());
    writer.setTitle(title);
    // The workbook stays hidden while it fills; every export calls SetVisible(true) as its last
    // step.
    writer.SetVisible(false);
    // Every record is written, wherever the grid had left the cursor.
    q.first();
    writer.WriteCell(1, 1, 1, monthTitle(m), true, true, true);
}

// A group key as the exports compare it.
QString groupKey(const Dataset& q) {
    return q.asString(QStringLiteral("id_nom"));
}

// Starts a grouped sheet and writes its month and first headings.
void startGroupedSheet(Dataset& q, const Month& m, const QString& title, const QString& kindTitle,
                       SpreadsheetWriter& writer, const GroupedProgress& progress) {
    startSheet(q, m, title, writer);
    // Reported before any row: 0 sheet rows, 0 done of the record count.
    if (progress)
        progress(0, 0, q.recordCount());
    writer.WriteCell(1, 1, 2, kindTitle, true, true, true);
    writer.WriteCell(1, 2, 2, QStringLiteral("Фамилия И.О."), true, true, true);
}

// The rows of q from row 3 on, grouped by nomenclature: each group's name, its rows (a worker's
// name, then `writeRow`), and "ИТОГО:" with the group's sums (`closeGroup`); under all groups the
// caption of the grand totals. Returns the row of the grand totals.
int writeGroupedRows(Dataset& q, SpreadsheetWriter& writer, const GroupedProgress& progress,
                     const std::function<void(int row)>& writeRow,
                     const std::function<void(int row)>& closeGroup) {
    const int total = q.recordCount();
    // The first group's name goes on row 3, read from the first record before the loop starts.
    writer.WriteCell(1, 1, 3, q.asString(QStringLiteral("s_nom")).trimmed(), true, true, true);
    QString group = groupKey(q);
    int r = 3;
    int done = 0;
    // Moves one row down, writes "ИТОГО:" in column 2 and lets closeGroup write that group's sums
    // on the same row.
    auto close = [&] {
        ++r;
        writer.WriteCell(1, 2, r, QStringLiteral("ИТОГО:"), true, true, true);
        closeGroup(r);
    };
    while (!q.eof()) {
        // A group ends only where the key differs from the previous row's key. The rows must
        // therefore come ordered by id_nom; a key that comes back later starts a second group.
        if (groupKey(q) != group) {
            close();
            ++r;
            writer.WriteCell(1, 1, r, q.asString(QStringLiteral("s_nom")).trimmed(), true, true,
                             true);
            group = groupKey(q);
        }
        ++r;
        writer.WriteCell(1, 2, r, q.asString(QStringLiteral("fio")).trimmed(), true, true, false);
        writeRow(r);
        q.next();
        if (progress)
            progress(r - 2, ++done, total);
    }
    // Example: group A with 2 rows and group B with 1 row give: A's name on row 3, workers on 4
    // and 5, "ИТОГО:" on 6, B's name on 7, its worker on 8, "ИТОГО:" on 9, and the grand totals on
    // row 10, which is returned.
    close();
    ++r;
    writer.WriteCell(1, 1, r, QStringLiteral("ИТОГО:"), true, true, true);
    return r;
}

}  // namespace

void writeShiftTimesheet(Dataset& hTabel, const Month& m, SpreadsheetWriter& writer,
                         const ExportProgress& progress) {
    startSheet(hTabel, m, QStringLiteral("Табель по времени"), writer);
    const int total = hTabel.recordCount();
    if (progress)
        progress(0, total);
    writer.WriteCell(1, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    // Always 31 day columns (2 ... 32), whatever the month's length, with the total in column 33.
    for (int d = 1; d <= 31; ++d)
        writer.WriteCell(1, d + 1, 2, QString::number(d), false, true, true);
    writer.WriteCell(1, 33, 2, QStringLiteral("Итого"), true, true, true);
    int r = 3;
    while (!hTabel.eof()) {
        writer.WriteCell(1, 1, r, hTabel.asString(QStringLiteral("fio")), true, true, false);
        qlonglong sum = 0;
        for (int d = 1; d <= 31; ++d) {
            const QString f = QStringLiteral("sd%1").arg(d);
            // The total adds every day as an integer (asLongLong), while a null day's cell is left
            // blank.
            sum += hTabel.asLongLong(f);
            writer.WriteCell(1, d + 1, r, hTabel.isNull(f) ? QString() : hTabel.asString(f), false,
                             true, false);
        }
        writer.WriteCell(1, 33, r, QString::number(sum), false, true, false);
        hTabel.next();
        ++r;
        if (progress)
            progress(r - 3, total);
    }
    writer.SetVisible(true);
}

void writeVariantTimesheet(Dataset& q, Variant v, const Month& m, SpreadsheetWriter& writer,
                           const ExportProgress& progress) {
    startSheet(q, m, withoutNumber(variantInfo(v).caption), writer);
    const int total = q.recordCount();
    if (progress)
        progress(0, total);
    const QChar mark = writer.decimalMark();
    const bool general = v == kGeneral;
    // Only these two variants fill column 2 with the day or night mark; the days start in column 3
    // for every variant, so column 2 stays empty for the others.
    const bool night = v == kMaintenance || v == kAverage;
    writer.WriteCell(1, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    for (int d = 1; d <= 31; ++d)
        writer.WriteCell(1, d + 2, 2, QString::number(d), false, true, true);
    writer.WriteCell(1, 34, 2, QStringLiteral("Итого (ч.)"), true, true, true);
    writer.WriteCell(1, 35, 2, QStringLiteral("Итого (р.)"), true, true, true);
    if (!general)
        writer.WriteCell(1, 36, 2, QStringLiteral("Час (р.)"), true, true, true);
    int r = 3;
    while (!q.eof()) {
        writer.WriteCell(1, 1, r, q.asString(QStringLiteral("fio")), true, true, false);
        if (night)
            writer.WriteCell(1, 2, r, q.asString(QStringLiteral("s_night")), true, true, false);
        for (int d = 1; d <= 31; ++d)
            writer.WriteCell(1, d + 2, r, cellText(q, QStringLiteral("d%1").arg(d), mark), false,
                             true, false);
        writer.WriteCell(1, 34, r, cellText(q, QStringLiteral("i_time"), mark), false, true, false);
        writer.WriteCell(1, 35, r, cellText(q, QStringLiteral("f_price"), mark), false, true,
                         false);
        if (!general)
            writer.WriteCell(1, 36, r, cellText(q, QStringLiteral("average_price"), mark), false,
                             true, false);
        q.next();
        if (progress)
            progress(r - 2, total);
        ++r;
    }
    writer.SetVisible(true);
}

void writeNomenclatureTimesheet(Dataset& q, int kind, const Month& m, SpreadsheetWriter& writer,
                                const GroupedProgress& progress) {
    const NomenclatureVariant info = nomenclatureVariant(kind);
    startGroupedSheet(q, m, withoutNumber(info.caption), info.kindTitle, writer, progress);
    const QChar mark = writer.decimalMark();
    for (int d = 1; d <= 31; ++d)
        writer.WriteCell(1, kNomDayColumn + d - 1, 2, QString::number(d), false, true, true);
    writer.WriteCell(1, kNomHoursColumn, 2, QStringLiteral("Итого (ч.)"), true, true, true);
    writer.WriteCell(1, kNomMoneyColumn, 2, QStringLiteral("Итого (р.)"), true, true, true);
    writer.WriteCell(1, kNomHourPriceColumn, 2, QStringLiteral("Час (р.)"), true, true, true);

    qlonglong groupTotal = 0, grandTotal = 0;
    const int totals = writeGroupedRows(
        q, writer, progress,
        [&](int r) {
            // Column 1 holds the group name and column 2 the worker's name; column 3 gets the day
            // or night mark.
            writer.WriteCell(1, 3, r, q.asString(QStringLiteral("s_night")), true, true, false);
            for (int d = 1; d <= 31; ++d)
                writer.WriteCell(1, kNomDayColumn + d - 1, r,
                                 cellText(q, QStringLiteral("d%1").arg(d), mark), false, true,
                                 false);
            writer.WriteCell(1, kNomHoursColumn, r, cellText(q, QStringLiteral("i_time"), mark),
                             false, true, false);
            writer.WriteCell(1, kNomMoneyColumn, r, cellText(q, QStringLiteral("f_price"), mark),
                             false, true, false);
            writer.WriteCell(1, kNomHourPriceColumn, r,
                             cellText(q, QStringLiteral("average_price"), mark), false, true,
                             false);
            // Set, not added: the group total that closeGroup writes is the f_price_nom of the
            // group's last row.
            groupTotal = kopecks(q.asDouble(QStringLiteral("f_price_nom")));
        },
        [&](int r) {
            writer.WriteCell(1, kNomMoneyColumn, r, money(groupTotal, mark), false, true, true);
            // The grand total adds the group totals in kopecks, and the group total is reset for
            // the next group.
            grandTotal += groupTotal;
            groupTotal = 0;
        });
    writer.WriteCell(1, kNomMoneyColumn, totals, money(grandTotal, mark), false, true, true);
    writer.SetVisible(true);
}

void writePayrollTimesheet(Dataset& q, const Month& m, SpreadsheetWriter& writer,
                           const GroupedProgress& progress) {
    startGroupedSheet(q, m, QStringLiteral("Общий табель ЗП"), QStringLiteral("Общая ЗП"), writer,
                      progress);
    const QChar mark = writer.decimalMark();
    writer.WriteCell(1, 3, 2, QStringLiteral("Сумма (р.)"), true, true, true);
    writer.WriteCell(1, 4, 2, QStringLiteral("Сумма без РК (р.)"), true, true, true);

    qlonglong sum = 0, sum12 = 0, grand = 0, grand12 = 0;
    const int totals = writeGroupedRows(
        q, writer, progress,
        [&](int r) {
            writer.WriteCell(1, 3, r, cellText(q, QStringLiteral("sum_all"), mark), false, true,
                             false);
            writer.WriteCell(1, 4, r, cellText(q, QStringLiteral("sum_all_12"), mark), false, true,
                             false);
            // Each row value is rounded to kopecks before it is added, so 0.1 and 0.2 give 10 + 20
            // = 30 kopecks and the sum is written exactly as 0.3.
            sum += kopecks(q.asDouble(QStringLiteral("sum_all")));
            sum12 += kopecks(q.asDouble(QStringLiteral("sum_all_12")));
        },
        [&](int r) {
            writer.WriteCell(1, 3, r, money(sum, mark), false, true, true);
            writer.WriteCell(1, 4, r, money(sum12, mark), false, true, true);
            grand += sum;
            grand12 += sum12;
            // Reset so that the next group's sums start from zero.
            sum = sum12 = 0;
        });
    // The grand sums go on the row that writeGroupedRows returned, next to its "ИТОГО:" caption.
    writer.WriteCell(1, 3, totals, money(grand, mark), false, true, true);
    writer.WriteCell(1, 4, totals, money(grand12, mark), false, true, true);
    writer.SetVisible(true);
}

}  // namespace korvet::timesheets
