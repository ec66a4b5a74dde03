/*
 * Shows the month's maintenance or average piece-rate hours (kind 7777 or 7778, kept in Tag) by
 * nomenclature group in the grouped grid of GroupedTimesheet, with day titles and day cells
 * coloured for the month on screen. run picks the kind, the caption and, through currentQuery, the
 * query, then opens. bindMonth, monthShown and write are the overrides GroupedTimesheet works
 * through. monthShown stores the month in shown_, which the title and cell colours read.
 */
#include "timesheets/tform31.h"

#include <algorithm>

#include "data/datamodule.h"
#include "timesheets/sheetparts.h"

namespace korvet {

using timesheets::DayColumn;
using timesheets::Month;

namespace {

// Least width of a day column, as passed to appendDayColumns.
constexpr int kDayWidth = 20;

std::vector<ColumnDef> nomenclatureColumns() {
    std::vector<ColumnDef> c;
    c.push_back({QStringLiteral("s_nom"), QStringLiteral("Номенкл. гр."), {}, false, 0});
    c.push_back({QStringLiteral("fio"), QStringLiteral("Фамилия И.О."), {}, true, 200});
    c.push_back({QStringLiteral("s_night"), QStringLiteral("!"), Qt::AlignCenter, true, 50});
    timesheets::appendDayColumns(c, kDayWidth);
    return c;
}

}  // namespace

TForm31::TForm31(Forms& forms, QWidget* parent)
    : GroupedTimesheet(forms, parent),
      H_Tabel_7777(&forms.DataModule6->ADO_DB, timesheets::nomenclatureSql(7777)),
      H_Tabel_7778(&forms.DataModule6->ADO_DB, timesheets::nomenclatureSql(7778)) {
    // Maintenance works until run picks the kind.
    Tag = 7777;
    // The coloured titles first: a header put in later would forget the hidden group column
    // and the widths of the columns.
    titles_ = installColoredTitles(grid());
    grid()->setup(nomenclatureColumns(), {QStringLiteral("s_nom"),
                                          QStringLiteral("fio"),
                                          QStringLiteral("ИТОГО:"),
                                          {QStringLiteral("f_price")}});
    // Section 3 is day 1 here, because the hidden group column comes first; weekend titles are red
    // and days past the month's end silver.
    titles_->setTitleColor([this](int section) -> std::optional<QColor> {
        const int day = section - kFirstDayColumn + 1;
        if (day < 1 || day > 31)
            return std::nullopt;
        return timesheets::dayTitleColor(timesheets::dayColumn(shown_, day));
    });
    // Taken once from the palette: a day past the month's end is drawn in the background colour,
    // so whatever it holds does not show.
    const QColor background = grid()->palette().color(QPalette::Base);
    grid()->groupedModel()->setCellStyler(
        [this, background](const QVariant&, const QString& field) -> std::optional<CellStyle> {
            const int day = timesheets::dayOfField(field);
            if (day == 0)
                return std::nullopt;
            switch (timesheets::dayColumn(shown_, day)) {
                case DayColumn::Weekend:
                    return CellStyle{QColor(Qt::red), std::nullopt, std::nullopt};
                case DayColumn::BeyondMonth:
                    return CellStyle{background, std::nullopt, std::nullopt};
                case DayColumn::Working:
                    break;
            }
            return std::nullopt;
        });
    // As wide as its columns need (within the screen), the window with it.
    grid()->setMinimumHeight(420);
    buildLayout();
}

Dataset& TForm31::currentQuery() {
    // Any Tag other than 7778 reads the maintenance query.
    return Tag == 7778 ? H_Tabel_7778 : H_Tabel_7777;
}

void TForm31::run(Form* from, int kind) {
    // Any kind other than 7778 becomes 7777.
    Tag = kind == 7778 ? 7778 : 7777;
    setWindowTitle(timesheets::nomenclatureVariant(Tag).caption);
    // The night column is widened to its content, at least 50, before the window opens.
    grid()->setColumnWidth(kNightColumn, std::max(50, columnContentWidth(grid(), kNightColumn)));
    open(from);
}

void TForm31::bindMonth(Dataset& q, const Month& m) {
    timesheets::bindVariantQuery(q, m);
}

void TForm31::monthShown(const Month& m) {
    shown_ = m;
    titles_->viewport()->update();
    grid()->viewport()->update();
}

void TForm31::write(Dataset& q, SpreadsheetWriter& writer,
                    const timesheets::GroupedProgress& progress) {
    timesheets::writeNomenclatureTimesheet(q, Tag, month(), writer, progress);
}

}  // namespace korvet
