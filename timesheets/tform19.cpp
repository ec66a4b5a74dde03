/*
 * Shows the hours timesheet by shifts: three tabs, one grid per shift, each fed by one of
 * DataModule6's shift queries for the month picked. Choosing a month binds and opens all three
 * queries and records it in shown_, which the header and cell colouring read to mark weekends and
 * days beyond the month. The buttons rebuild the month's shift rows, export the month to a
 * spreadsheet, print it through TForm15, refresh, or close the window. run seeds the pickers from
 * the journal's date before the window shows.
 */
#include "timesheets/tform19.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <stdexcept>

#include "data/datamodule.h"
#include "reports/exportrun.h"
#include "reports/tform15.h"
#include "timesheets/sheetparts.h"
#include "ui/wire.h"

namespace korvet {

using timesheets::DayColumn;
using timesheets::Month;

namespace {

// Section 0 is fio, sections 1 ... 31 are the days and 32 is summ, which is why the title
// colouring takes only sections 1 ... 31.
std::vector<ColumnDef> shiftColumns() {
    std::vector<ColumnDef> c;
    c.push_back({QStringLiteral("fio"), QStringLiteral("Фамилия И. О."), {}, true, 190});
    for (int d = 1; d <= 31; ++d)
        c.push_back({QStringLiteral("d%1").arg(d), QString::number(d), Qt::AlignCenter, true, 24});
    c.push_back({QStringLiteral("summ"), QStringLiteral("Итого"), Qt::AlignCenter, true, 48});
    return c;
}

}  // namespace

TForm19::TForm19(Forms& forms, QWidget* parent)
    : Form(parent), H_Tabel(&forms.DataModule6->ADO_DB, kHTabelSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Табель по времени"));

    PageControl1 = new QTabWidget(this);
    const QStringList tabs = {QStringLiteral("Смена №1"), QStringLiteral("Смена №2"),
                              QStringLiteral("Смена №3")};
    // Pointers to the three grid members let the loop set each one.
    DbGrid** grids[3] = {&DBGrid1, &DBGrid2, &DBGrid3};
    for (int k = 0; k < 3; ++k) {
        auto* page = new QWidget(PageControl1);
        auto* g = new DbGrid(page);
        *grids[k] = g;
        titles_[k] = installColoredTitles(g);
        g->setColumns(shiftColumns());
        g->setDataset(&shiftQuery(k + 1));
        // The colour follows shown_, the month the grids hold, so a title is never coloured for a
        // month that has not been read.
        titles_[k]->setTitleColor([this](int section) -> std::optional<QColor> {
            if (section < 1 || section > 31)
                return std::nullopt;
            return timesheets::dayTitleColor(timesheets::dayColumn(shown_, section));
        });
        const QColor background = g->palette().color(QPalette::Base);
        g->datasetModel()->setCellStyler(
            [this, background](const Dataset& ds, int row,
                               const QString& field) -> std::optional<CellStyle> {
                // The total column is always shaded, whatever its value.
                if (field == QLatin1String("summ"))
                    return CellStyle{std::nullopt, timesheets::kTotalShade, true};
                const int day = timesheets::dayOfField(field);
                if (day == 0)
                    return std::nullopt;
                const QVariant& v = ds.cell(row, ds.fieldIndex(field));
                // A day beyond the month, such as d31 in April, gets its own style from
                // hoursCellStyle along with the hours.
                return timesheets::hoursCellStyle(timesheets::dayColumn(shown_, day),
                                                  v.toLongLong(), background);
            });
        // As wide as its columns need (within the screen), the window with it.
        g->setMinimumHeight(380);
        auto* l = new QVBoxLayout(page);
        l->addWidget(g, 1);
        // Only the first tab carries the rebuild and export buttons and the progress bar.
        if (k == 0) {
            Button1 = new QPushButton(QStringLiteral("Перестроить"), page);
            PB = new QProgressBar(page);
            PB->setVisible(false);
            Button2 = new QPushButton(QStringLiteral("Excel"), page);
            auto* row = new QHBoxLayout;
            row->addWidget(Button1);
            row->addWidget(PB, 1);
            row->addStretch(0);
            row->addWidget(Button2);
            l->addLayout(row);
        }
        PageControl1->addTab(page, tabs[k]);
    }

    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(timesheets::kMonthNames);
    ComboBox2 = new QComboBox(this);
    Button6 = new QPushButton(QStringLiteral("Печать"), this);
    Button5 = new QPushButton(QStringLiteral("Обновить"), this);
    Button4 = new QPushButton(QStringLiteral("Выход"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(ComboBox1);
    bar->addWidget(ComboBox2);
    bar->addStretch(1);
    bar->addWidget(Button6);
    bar->addWidget(Button5);
    bar->addWidget(Button4);
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1, 1);
    top->addLayout(bar);
    setFixedBorder();

    // Both pickers run the same handler, since a new month or a new year both mean a new month to
    // show.
    wire(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    wire(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button2, this, [this] { Button2Click(); });
    onClick(Button5, this, [this] { Button5Click(); });
    onClick(Button6, this, [this] { Button6Click(); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    nameComponents({{PageControl1, "PageControl1"},
                    {DBGrid1, "DBGrid1"},
                    {DBGrid2, "DBGrid2"},
                    {DBGrid3, "DBGrid3"},
                    {Button1, "Button1"},
                    {PB, "PB"},
                    {Button2, "Button2"},
                    {ComboBox1, "ComboBox1"},
                    {ComboBox2, "ComboBox2"},
                    {Button6, "Button6"},
                    {Button5, "Button5"},
                    {Button4, "Button4"}});
}

DbGrid* TForm19::grid(int shift) const {
    // Any value other than 2 or 3 gives the first shift's grid, as shiftQuery does for its
    // queries.
    return shift == 2 ? DBGrid2 : shift == 3 ? DBGrid3 : DBGrid1;
}

Dataset& TForm19::shiftQuery(int shift) const {
    TDataModule6& dm = *forms_.DataModule6;
    return shift == 2 ? dm.H_Tabel_2 : shift == 3 ? dm.H_Tabel_3 : dm.H_Tabel_1;
}

Month TForm19::month() const {
    // The year is the picker's text; an empty picker reads as year 0.
    return {ComboBox1->currentIndex() + 1, ComboBox2->currentText().toInt()};
}

// The list is rebuilt only when its count or first year differs. With a journal year of 2005 in
// 2024 it runs 2005 ... 2024, 20 years, and with 2010 it runs 2007 ... 2024.
void TForm19::fillYears(int year) {
    // From 2007 to this year, and to the journal's year when that lies beyond either end.
    const int from = std::min(timesheets::kFirstYear, year);
    const int to = std::max(QDate::currentDate().year(), year);
    if (ComboBox2->count() != to - from + 1 || ComboBox2->itemText(0).toInt() != from) {
        ComboBox2->clear();
        for (int y = from; y <= to; ++y)
            ComboBox2->addItem(QString::number(y));
    }
}

void TForm19::run(Form* from, const QDate& journalDate) {
    {
        // With both pickers silenced, setting month and year fires no change; the handler then
        // runs once for the month set.
        const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
        fillYears(journalDate.year());
        ComboBox1->setCurrentIndex(journalDate.month() - 1);
        ComboBox2->setCurrentIndex(ComboBox2->findText(QString::number(journalDate.year())));
    }
    ComboBox1Change();
    showFrom(from);
    // The shift queries are closed once showFrom returns.
    closeShiftQueries();
}

void TForm19::FormActivate() {
    // The export writes its progress into this button's text; showing the window again puts the
    // caption back.
    Button2->setText(QStringLiteral("Excel"));
}

void TForm19::openShiftQueries() {
    for (int s = 1; s <= 3; ++s) {
        Dataset& q = shiftQuery(s);
        // Closing before opening makes each grid read again with its current parameters.
        q.close();
        q.open();
    }
}

void TForm19::closeShiftQueries() {
    for (int s = 1; s <= 3; ++s)
        shiftQuery(s).close();
}

void TForm19::ComboBox1Change() {
    const Month m = month();
    for (int s = 1; s <= 3; ++s)
        timesheets::bindShiftQuery(shiftQuery(s), m);
    // shown_ is set before the queries open, so the repaints below colour the month the grids now
    // hold.
    shown_ = m;
    openShiftQueries();
    for (int s = 1; s <= 3; ++s) {
        // Titles and cells are repainted, since their colours depend on shown_ and not on the data
        // alone.
        titles_[s - 1]->viewport()->update();
        grid(s)->viewport()->update();
    }
}

void TForm19::Button5Click() {
    openShiftQueries();
}

void TForm19::Button1Click() {
    const Month m = month();
    // The grids are closed during the rebuild and reopened inside `work`, so the reread happens
    // while the window is still disabled.
    closeShiftQueries();
    try {
        timesheets::runWithProgress(this, PB, 0, [&](const timesheets::Progress& progress) {
            timesheets::rebuildShiftHours(forms_.DataModule6->ADO_DB, m, progress);
            openShiftQueries();
        });
    } catch (...) {
        // A rebuild cut off changed nothing: the month's rows are shown again (on a new
        // connection when the old one was lost) before the user hears of the failure.
        for (int s = 1; s <= 3; ++s)
            timesheets::reopenAfterFailure(shiftQuery(s));
        // The original error is rethrown after the grids are reopened, so the user hears of the
        // rebuild's own failure.
        throw;
    }
}

void TForm19::Button2Click() {
    const Month m = month();
    H_Tabel.close();
    // Only mnth and yea are bound for the export query.
    H_Tabel.setParam(QStringLiteral("mnth"), m.month);
    H_Tabel.setParam(QStringLiteral("yea"), m.year);
    H_Tabel.open();
    const CloseAfter closeAfter(H_Tabel);
    runExport(this, PB, [&](SpreadsheetWriter& writer, const ExportProgress& progress) {
        timesheets::writeShiftTimesheet(H_Tabel, m, writer, [&](int written, int total) {
            // The button's caption shows the rows written so far; FormActivate resets it.
            Button2->setText(exportCaption(written, total));
            progress(written, total);
        });
    });
}

void TForm19::Button6Click() {
    // Printing needs the TForm15 layout; without it the click throws rather than printing.
    if (!forms_.Form15)
        throw std::logic_error("the printed timesheet is not part of the program");
    TForm15& layout = *forms_.Form15;
    const Month m = month();
    Dataset& q = layout.H_Tabel;
    q.close();
    q.setParam(QStringLiteral("mnth"), m.month);
    q.setParam(QStringLiteral("yea"), m.year);
    q.open();
    // The print's period label reads, for example, "Март 2024 г.".
    layout.QRLabel33.setCaption(timesheets::periodLabel(m));
    const CloseAfter closeAfter(q);
    previewReport(layout, this);
}

}  // namespace korvet
