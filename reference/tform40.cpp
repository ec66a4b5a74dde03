/*
 * Shows the administrator's journal of changes for a chosen period, table, worker and workstation,
 * with the fields of the current change underneath. applyFilter sets the same history filter on
 * either of two queries: entries, shown in the grid and reopened by "Показать", and XLS_Rep,
 * opened only for an export. Each move or reopening of entries redraws the lower table from the
 * current entry.
 */
#include "reference/tform40.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "reference/history.h"
#include "reference/tform41.h"
#include "reports/exportrun.h"
#include "ui/wire.h"

namespace korvet {

// Both queries run history::periodSql on the same connection; the flag picks the export variant
// for XLS_Rep.
TForm40::TForm40(Forms& forms, QWidget* parent)
    : Form(parent),
      entries(&forms.DataModule6->ADO_DB, history::periodSql(false)),
      XLS_Rep(&forms.DataModule6->ADO_DB, history::periodSql(true)),
      forms_(forms) {
    setWindowTitle(QStringLiteral("Журнал изменений"));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker2 = new QDateEdit(this);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kDateFormat);
    }
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItem(QStringLiteral("Все таблицы"), QString());
    for (const history::Table& t : history::tables())
        ComboBox1->addItem(t.caption, t.name);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setMinimumWidth(200);
    Edit1 = new QLineEdit(this);
    Edit1->setPlaceholderText(QStringLiteral("Рабочее место"));
    Button1 = new QPushButton(QStringLiteral("Показать"), this);
    Button1->setDefault(true);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns(historyEntryColumns(true));
    DBGrid1->setDataset(&entries);
    Grid2 = makeHistoryChangesTable(this);

    Button2 = new QPushButton(QStringLiteral("Excel"), this);
    Button3 = new QPushButton(QStringLiteral("Закрыть"), this);
    // Only "Показать" stays a default button, so Enter in a filter field shows the list instead of
    // pressing "Excel" or "Закрыть".
    for (QPushButton* b : {Button1, Button2, Button3}) {
        b->setMinimumWidth(90);
        if (b != Button1)
            b->setAutoDefault(false);
    }
    nameComponents({{DateTimePicker1, "DateTimePicker1"},
                    {DateTimePicker2, "DateTimePicker2"},
                    {ComboBox1, "ComboBox1"},
                    {ComboBox2, "ComboBox2"},
                    {Edit1, "Edit1"},
                    {Button1, "Button1"},
                    {DBGrid1, "DBGrid1"},
                    {Grid2, "Grid2"},
                    {Button2, "Button2"},
                    {Button3, "Button3"}});

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("с"), this));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(QStringLiteral("по"), this));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(ComboBox1);
    filter->addWidget(ComboBox2);
    filter->addWidget(Edit1, 1);
    filter->addWidget(Button1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    auto* root = new QVBoxLayout(this);
    root->addLayout(filter);
    root->addWidget(DBGrid1, 3);
    root->addWidget(Grid2, 2);
    root->addLayout(buttons);
    resize(1100, 700);

    // A new current row and a reopening both redraw the fields, so the lower table follows the
    // chosen change.
    auto show = [this] { showHistoryChanges(forms_.DataModule6->ADO_DB, entries, Grid2); };
    wire(&entries, &Dataset::currentChanged, this, show);
    wire(&entries, &Dataset::reset, this, show);
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button2, this, [this] { Button2Click(); });
    onClick(Button3, this, [this] { close(); });
}

void TForm40::run(Form* from) {
    // Each showing starts over: Tag cleared, both dates on today, every table and worker, no
    // workstation, and the workers read again so newly added ones appear.
    Tag = 0;
    DateTimePicker1->setDate(today());
    DateTimePicker2->setDate(today());
    ComboBox1->setCurrentIndex(0);
    Edit1->clear();
    fillWorkers();
    Button1Click();
    showFrom(from);
    // The query is open only while the window shows.
    entries.close();
}

void TForm40::fillWorkers() {
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("Все рабочие"), 0);
    const Rows rows = forms_.DataModule6->ADO_DB.select(history::kWorkersSql);
    // The rows come as one flat list of cells, two per worker: id, then name. With 4 cells the
    // loop adds workers at i = 0 and i = 2; a lone trailing cell fails the i + 1 test and is
    // skipped.
    for (size_t i = 0; i + 1 < rows.cells.size(); i += 2)
        ComboBox2->addItem(rows.cells[i + 1].toString(), rows.cells[i].toInt());
}

void TForm40::applyFilter(Dataset& q) {
    history::Filter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.table = ComboBox1->currentData().toString();
    f.workerId = ComboBox2->currentData().toInt();
    f.workstation = Edit1->text();
    history::setFilter(q, f);
}

void TForm40::Button1Click() {
    WaitCursor wait;
    // Closed before the filter is set, so the new filter takes effect on open.
    entries.close();
    applyFilter(entries);
    entries.open();
    // The list runs oldest first, so last() stands on the newest change.
    entries.last();
}

void TForm40::Button2Click() {
    {
        WaitCursor wait;
        XLS_Rep.close();
        applyFilter(XLS_Rep);
        XLS_Rep.open();
    }
    const CloseAfter close(XLS_Rep);
    runExport(this, nullptr, [this](SpreadsheetWriter& writer, const ExportProgress& progress) {
        history::writeEntries(XLS_Rep, writer, progress);
    });
}

}  // namespace korvet
