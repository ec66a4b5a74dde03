/*
 * Builds the journal grid's columns to fit the grid's font, colours the "OK" cells, tells
 * weekends, and reloads the four shift queries. reload closes all four queries, then opens each
 * one again with the date, and gathers the distinct error texts instead of stopping at the first
 * failure.
 */
#include "journal/journal_view.h"

#include <QFontMetrics>
#include <algorithm>

#include "data/dataset.h"
#include "journal/records.h"

namespace korvet::journal {

std::vector<ColumnDef> columns(const QFont& font) {
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetrics normal(font), bold(boldFont);
    // Width of a column: its bold title or a long value, whichever is wider, with padding.
    auto col = [&](const char* field, const char* title, const char* sample,
                   Qt::Alignment alignment = {}) {
        const QString t = QString::fromUtf8(title);
        // Whichever is wider wins: the bold title plus 18 pixels or the sample value plus 14.
        const int w = std::max(bold.horizontalAdvance(t) + 18,
                               normal.horizontalAdvance(QString::fromUtf8(sample)) + 14);
        return ColumnDef{QString::fromLatin1(field), t, alignment, true, w};
    };
    const Qt::Alignment centre = Qt::AlignCenter;
    std::vector<ColumnDef> cols = {
        col("fio", "Фамилия И.О.", "Александрова Наталья Викторовна"),
        col("marka", "Марка изделия", "ОПЕРАТОР ПОКРАСКИ"),
        col("vid", "Операция", "ПОКРАСКА ПОРОШКОВАЯ"),
        col("nmn", "Вид", "Готовая продукция"),
        col("color", "Цвет", "9016", centre),
        col("time", "Часы", "24"),
        col("kol_vo", "Кол-во", "99999,999"),
        col("brak", "Брак", "9999"),
        col("summa", "Итого (р.)", "9999999,99"),
        col("prize", "Премия (%)", "100"),
        col("ok", "OK", "да", centre),
        col("vvod", "Заведен", "30.12.2024 23:59:59", centre),
    };
    // Index 9 is "prize": the column stays in the list but is hidden.
    cols[9].visible = false;
    return cols;
}

std::optional<CellStyle> acceptanceStyle(const Dataset& ds, int row, const QString& field) {
    if (field != QLatin1String("ok"))
        return std::nullopt;
    const QVariant& v = ds.cell(row, ds.fieldIndex(field));
    CellStyle st;
    st.bold = true;
    // The cell's value, as text, decides the colour through records::isAccepted.
    st.foreground = records::isAccepted(v.toString()) ? kAcceptedColor : kNotAcceptedColor;
    return st;
}

bool isWeekend(const QDate& d) {
    // Qt numbers the days 1 (Monday) to 7 (Sunday).
    return d.dayOfWeek() == 6 || d.dayOfWeek() == 7;
}

QStringList reload(const std::array<Dataset*, 4>& queries, const std::optional<QDate>& date) {
    // All four are closed first, so a query that then fails to open stays empty and does not keep
    // its earlier rows.
    for (Dataset* q : queries)
        q->close();
    QStringList errors;
    for (Dataset* q : queries) {
        // Without a date, the query keeps whatever data parameter it had.
        if (date)
            q->setParam(QStringLiteral("data"), *date);
        try {
            try {
                // Only a lost connection gets one more open; a second failure is not retried.
                q->open();
            } catch (const ConnectionLost&) {
                // Nothing was lost by a read: the next statement opens the connection again.
                q->open();
            }
        } catch (const DbError& e) {
            // Queries that fail with the same text add it once.
            if (!errors.contains(e.message()))
                errors << e.message();
        }
    }
    return errors;
}

}  // namespace korvet::journal
