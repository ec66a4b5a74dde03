/*
 * Shows one of the variant timesheets by person (piece work, general, average piece-rate or
 * maintenance), picked by Tag and read through variant() and currentQuery(). run sets the variant,
 * binds the grid to that variant's query and fills the month and year pickers. Each change of
 * either picker goes through MonthChange, which rebinds and opens the variant query and the four
 * money total queries, then shows the totals and lays out the day columns. shown_ holds the month
 * on screen, and both the header colours and the cell colours read it. The refresh, rebuild and
 * export buttons all work on the current query.
 */
#include "timesheets/tform27.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "reports/exportrun.h"
#include "timesheets/sheetparts.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

using timesheets::DayColumn;
using timesheets::Month;
using timesheets::Variant;

namespace {

// Grid column positions as variantColumns lays them out: the name at 0, day or night work at 1,
// the days d1 ... d31 at 2 ... 32.
constexpr int kNameColumn = 0;
constexpr int kNightColumn = 1;
constexpr int kFirstDayColumn = 2;  // d1
// 2 + 31 + 2 = 35: the money per hour column sits two places past d31; run hides it for a variant
// whose info has no hour price.
constexpr int kHourPriceColumn = kFirstDayColumn + 31 + 2;
// Least width of a day column; layoutDayColumns widens a day only when its content needs more, and
// gives the room of hidden days to the names.
constexpr int kDayWidth = 20;

// Name and night columns first, then the day columns from appendDayColumns at kDayWidth; the
// column constants above must match this order.
std::vector<ColumnDef> variantColumns() {
    std::vector<ColumnDef> c;
    c.push_back({QStringLiteral("fio"), QStringLiteral("Фамилия И. О."), {}, true, 208});
    c.push_back({QStringLiteral("s_night"), QStringLiteral(" "), {}, true, 30});
    timesheets::appendDayColumns(c, kDayWidth);
    return c;
}

// A label in the form's font made bold, used for both the captions and the values of the money
// totals.
QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

TForm27::TForm27(Forms& forms, QWidget* parent)
    : Form(parent),
      H_Tabel0(&forms.DataModule6->ADO_DB, timesheets::pieceSql()),
      H_Tabel7777(&forms.DataModule6->ADO_DB, timesheets::timePaidSql(7777)),
      H_Tabel7778(&forms.DataModule6->ADO_DB, timesheets::timePaidSql(7778)),
      H_Tabel_all(&forms.DataModule6->ADO_DB, timesheets::generalSql()),
      q_year(&forms.DataModule6->ADO_DB, timesheets::kYearsSql),
      price(&forms.DataModule6->ADO_DB, timesheets::kPriceSql),
      price7(&forms.DataModule6->ADO_DB, timesheets::kPrice7Sql),
      price8(&forms.DataModule6->ADO_DB, timesheets::kPrice8Sql),
      all_price(&forms.DataModule6->ADO_DB, timesheets::kAllPriceSql),
      forms_(forms) {
    // The piece variant until run sets the one asked for.
    Tag = timesheets::kPiece;
    DBGrid = new DbGrid(this);
    titles_ = installColoredTitles(DBGrid);
    DBGrid->setColumns(variantColumns());
    // Header section to day: section 2 is day 1 and section 32 is day 31; other sections keep the
    // default colour, and weekend days of shown_ get red titles.
    titles_->setTitleColor([this](int section) -> std::optional<QColor> {
        const int day = section - kFirstDayColumn + 1;
        if (day < 1 || day > 31)
            return std::nullopt;
        const DayColumn c = timesheets::dayColumn(shown_, day);
        return c == DayColumn::Weekend ? std::optional<QColor>(QColor(Qt::red)) : std::nullopt;
    });
    // The three total fields are shaded on every row, a day field on a weekend of shown_ gets red
    // text, and everything else keeps the default look.
    DBGrid->datasetModel()->setCellStyler(
        [this](const Dataset&, int, const QString& field) -> std::optional<CellStyle> {
            if (field == QLatin1String("f_price") || field == QLatin1String("i_time") ||
                field == QLatin1String("average_price"))
                return CellStyle{std::nullopt, timesheets::kTotalShade, std::nullopt};
            const int day = timesheets::dayOfField(field);
            if (day > 0 && timesheets::dayColumn(shown_, day) == DayColumn::Weekend)
                return CellStyle{QColor(Qt::red), std::nullopt, std::nullopt};
            return std::nullopt;
        });
    // As wide as its columns need (within the screen), the window with it.
    DBGrid->setMinimumHeight(420);

    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(timesheets::kMonthNames);
    cb_year = new QComboBox(this);
    price8Value = boldLabel(QString(), this);
    price7Value = boldLabel(QString(), this);
    priceValue = boldLabel(QString(), this);
    allPriceValue = boldLabel(QString(), this);
    auto* totals = new QGridLayout;
    const std::pair<QString, QLabel*> rows[] = {
        {QStringLiteral("Ср. сдел.:"), price8Value},
        {QStringLiteral("Хоз. работы:"), price7Value},
        {QStringLiteral("Сделка:"), priceValue},
        {QStringLiteral("Итого:"), allPriceValue},
    };
    // Two totals per grid row: i / 2 picks the row and (i % 2) * 2 the caption column, so i = 3
    // puts its caption at row 1, column 2 and its value at column 3.
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(boldLabel(rows[i].first, this), i / 2, (i % 2) * 2);
        totals->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    auto* panel = new QHBoxLayout;
    panel->addWidget(ComboBox1);
    panel->addWidget(cb_year);
    panel->addStretch(1);
    panel->addLayout(totals);

    Button2 = new QPushButton(QStringLiteral("Excel"), this);
    Button5 = new QPushButton(QStringLiteral("Обновить"), this);
    Button3 = new QPushButton(QStringLiteral("Перестроить"), this);
    PB = new QProgressBar(this);
    PB->setMinimum(1);
    PB->setVisible(false);
    Button1 = new QPushButton(QStringLiteral("Выход"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button5);
    buttons->addWidget(Button3);
    buttons->addWidget(PB, 1);
    buttons->addStretch(0);
    buttons->addWidget(Button1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid, 1);
    top->addLayout(panel);
    top->addLayout(buttons);
    setFixedBorder();

    wire(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { MonthChange(); });
    wire(cb_year, &QComboBox::currentIndexChanged, this, [this] { MonthChange(); });
    onClick(Button2, this, [this] { Button2Click(); });
    onClick(Button3, this, [this] { Button3Click(); });
    onClick(Button5, this, [this] { Button5Click(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    nameComponents({{DBGrid, "DBGrid"},
                    {ComboBox1, "ComboBox1"},
                    {cb_year, "cb_year"},
                    {price8Value, "price8Value"},
                    {price7Value, "price7Value"},
                    {priceValue, "priceValue"},
                    {allPriceValue, "allPriceValue"},
                    {Button2, "Button2"},
                    {Button5, "Button5"},
                    {Button3, "Button3"},
                    {PB, "PB"},
                    {Button1, "Button1"}});
}

// Maps the variant in Tag to its query; kMaintenance and any value the switch does not name fall
// through to H_Tabel7777.
Dataset& TForm27::currentQuery() {
    switch (variant()) {
        case timesheets::kPiece:
            return H_Tabel0;
        case timesheets::kGeneral:
            return H_Tabel_all;
        case timesheets::kAverage:
            return H_Tabel7778;
        case timesheets::kMaintenance:
            break;
    }
    return H_Tabel7777;
}

Month TForm27::month() const {
    // The combo's month index is zero-based, hence + 1; a year text that is not a number gives
    // year 0.
    return {ComboBox1->currentIndex() + 1, cb_year->currentText().toInt()};
}

// Tag is set before anything reads currentQuery, so the grid, the hidden columns and MonthChange
// all work on the same query.
void TForm27::run(Form* from, Variant v) {
    Tag = v;
    const timesheets::VariantInfo info = timesheets::variantInfo(v);
    setWindowTitle(info.caption);
    DBGrid->setDataset(&currentQuery());
    DBGrid->setColumnHidden(kNightColumn, !info.nightColumn);
    DBGrid->setColumnHidden(kHourPriceColumn, !info.hourPrice);

    const QDate now = today();
    // The pickers are filled from q_year and today's date; MonthChange is then called directly so
    // the rows and totals of the picked month are loaded before the window shows.
    timesheets::fillMonthPicker(ComboBox1, cb_year, q_year, now);
    MonthChange();
    showFrom(from);

    // After showFrom returns, the query and the year list are closed, and the Excel caption and
    // both optional columns are put back, so the next run with another variant starts from the
    // constructor's state.
    currentQuery().close();
    q_year.close();
    Button2->setText(QStringLiteral("Excel"));
    DBGrid->setColumnHidden(kNightColumn, false);
    DBGrid->setColumnHidden(kHourPriceColumn, false);
}

void TForm27::MonthChange() {
    const Month m = month();
    Dataset& q = currentQuery();
    timesheets::bindVariantQuery(q, m);
    // shown_ is set before the open, so a month shown empty after SumTooLarge still gets that
    // month's day colours and day layout.
    shown_ = m;
    // A month whose sums do not fit is told and shown empty; the other months stay in reach.
    try {
        timesheets::openMonth(q, m);
    } catch (const timesheets::SumTooLarge& e) {
        msg::error(e.message());
    }
    // The totals are bound and opened whatever happened to the timesheet query above; they need
    // only the month's date bounds.
    for (Dataset* t : {&price, &price7, &price8, &all_price}) {
        timesheets::bindTotalQuery(*t, m);
        t->open();
    }
    showTotals();
    layoutDayColumns();
}

void TForm27::showTotals() {
    const std::pair<Dataset*, QLabel*> totals[] = {{&price, priceValue},
                                                   {&price7, price7Value},
                                                   {&price8, price8Value},
                                                   {&all_price, allPriceValue}};
    // Each total query yields one row, whose price field is shown with the system's decimal mark.
    for (const auto& [q, label] : totals)
        label->setText(displayValue(q->value(QStringLiteral("price")), systemDecimalMark(), true));
}

// Example: a 28-day month hides days 29 ... 31, so hidden is 3 and the piece variant's name column
// gets at least 238 + 3 * 20 = 298.
void TForm27::layoutDayColumns() {
    int hidden = 0;
    for (int d = 1; d <= 31; ++d) {
        const bool beyond = timesheets::dayColumn(shown_, d) == DayColumn::BeyondMonth;
        DBGrid->setColumnHidden(kFirstDayColumn + d - 1, beyond);
        if (beyond)
            ++hidden;
        else
            DBGrid->setColumnWidth(
                kFirstDayColumn + d - 1,
                std::max(kDayWidth, columnContentWidth(DBGrid, kFirstDayColumn + d - 1)));
    }
    // The hidden days' room goes to the names; a longer name widens the column further.
    DBGrid->setColumnWidth(
        kNameColumn, std::max(timesheets::variantInfo(variant()).nameWidth + kDayWidth * hidden,
                              columnContentWidth(DBGrid, kNameColumn)));
    // The header and the cells both paint from shown_, so both are repainted after a month change.
    titles_->viewport()->update();
    DBGrid->viewport()->update();
}

// Reopens the current query for the month in the pickers without rebuilding the hours rows; unlike
// MonthChange it leaves the totals, shown_ and the day layout as they were.
void TForm27::Button5Click() {
    Dataset& q = currentQuery();
    q.close();
    timesheets::openMonth(q, month());
}

// Rewrites the month's time-paid hours rows in h_tabel from the fatigue records, whatever the
// variant, then reopens the current query within the same progress run.
void TForm27::Button3Click() {
    const Month m = month();
    Dataset& q = currentQuery();
    q.close();
    try {
        timesheets::runWithProgress(this, PB, 1, [&](const timesheets::Progress& progress) {
            timesheets::rebuildTimePaidHours(forms_.DataModule6->ADO_DB, m, progress);
            timesheets::openMonth(q, m);
        });
    } catch (...) {
        // A rebuild cut off changed nothing: the month's rows are shown again (on a new
        // connection when the old one was lost) before the user hears of the failure.
        timesheets::reopenAfterFailure(q);
        throw;
    }
}

// Exports the current variant query row by row; the button's caption counts the rows written, e.g.
// "Excel (5 из 40)".
void TForm27::Button2Click() {
    Dataset& q = currentQuery();
    // The export walks the query from its first row to its end, so the current row is remembered;
    // a number not above 0 is not restored.
    const int rec = q.recNo();
    {
        // The grid does not follow the rows the export walks through.
        const QSignalBlocker quiet(q);
        runExport(this, PB, [&](SpreadsheetWriter& writer, const ExportProgress& progress) {
            timesheets::writeVariantTimesheet(q, variant(), month(), writer,
                                              [&](int written, int total) {
                                                  Button2->setText(exportCaption(written, total));
                                                  progress(written, total);
                                              });
        });
    }
    if (rec > 0)
        q.setRecNo(rec);
}

}  // namespace korvet
