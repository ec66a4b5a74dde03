/*
 * Base window for the monthly timesheets grouped by nomenclature group. Subclasses supply the
 * query, how a month binds to it, the export writer and what runs after a month is shown. A change
 * in either picker rebinds and reopens the query through MonthChange and reloads the grid's copy.
 * open fills the pickers, loads the month, shows the window, and afterwards closes the query, the
 * grid's copy and the year list.
 */
#include "timesheets/groupedtimesheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "reports/exportrun.h"
#include "timesheets/sheetparts.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

using timesheets::Month;

GroupedTimesheet::GroupedTimesheet(Forms& forms, QWidget* parent)
    : Form(parent), q_year(&forms.DataModule6->ADO_DB, timesheets::kYearsSql), forms_(forms) {
    DBGridEh1 = new GroupGrid(this);
    Button2 = new QPushButton(QStringLiteral("Excel"), this);
    Button5 = new QPushButton(QStringLiteral("Обновить"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(timesheets::kMonthNames);
    cb_year = new QComboBox(this);
    Button1 = new QPushButton(QStringLiteral("Выход"), this);

    // Both pickers lead to MonthChange; open also calls it once the pickers are filled, so the
    // first month loads even when no index change fires.
    wire(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { MonthChange(); });
    wire(cb_year, &QComboBox::currentIndexChanged, this, [this] { MonthChange(); });
    onClick(Button2, this, [this] { Button2Click(); });
    onClick(Button5, this, [this] { Button5Click(); });
    // "Выход" is the cancel button: Esc closes the window too.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    nameComponents({{DBGridEh1, "DBGridEh1"},
                    {Button2, "Button2"},
                    {Button5, "Button5"},
                    {ComboBox1, "ComboBox1"},
                    {cb_year, "cb_year"},
                    {Button1, "Button1"}});
}

void GroupedTimesheet::buildLayout() {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button5);
    buttons->addSpacing(12);
    buttons->addWidget(ComboBox1);
    buttons->addWidget(cb_year);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGridEh1, 1);
    top->addLayout(buttons);
    setFixedBorder();
}

Month GroupedTimesheet::month() const {
    // Index 0 is month 1; the year comes from the picker's text.
    return {ComboBox1->currentIndex() + 1, cb_year->currentText().toInt()};
}

void GroupedTimesheet::open(Form* from) {
    const QDate now = today();
    timesheets::fillMonthPicker(ComboBox1, cb_year, q_year, now);
    MonthChange();
    showFrom(from);

    // Runs once showFrom has returned.
    currentQuery().close();
    DBGridEh1->clear();
    q_year.close();
}

void GroupedTimesheet::MonthChange() {
    const Month m = month();
    Dataset& q = currentQuery();
    q.close();
    DBGridEh1->clear();
    bindMonth(q, m);
    // A month whose sums do not fit is told and shown empty; the other months stay in reach.
    try {
        timesheets::openMonth(q, m);
        DBGridEh1->load(q);
    } catch (const timesheets::SumTooLarge& e) {
        msg::error(e.message());
    }
    monthShown(m);
}

void GroupedTimesheet::Button5Click() {
    Dataset& q = currentQuery();
    q.close();
    DBGridEh1->clear();
    // Unlike MonthChange, nothing is rebound and SumTooLarge is not caught here.
    timesheets::openMonth(q, month());
    DBGridEh1->load(q);
}

void GroupedTimesheet::Button2Click() {
    Dataset& q = currentQuery();
    // The export moves the cursor through every row; the current record is put back afterwards,
    // but only when recNo was positive.
    const int rec = q.recNo();
    runExport(this, nullptr, [&](SpreadsheetWriter& writer, const ExportProgress& progress) {
        write(q, writer, [&](int sheetRows, int done, int total) {
            // The button's caption shows the sheet rows written, while the export's own progress
            // gets done of total.
            Button2->setText(exportCaption(sheetRows));
            progress(done, total);
        });
    });
    if (rec > 0)
        q.setRecNo(rec);
}

}  // namespace korvet
