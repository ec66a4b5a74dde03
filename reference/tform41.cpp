/*
 * Builds the grids both history windows share, and the single-row "История" window.
 * historyEntryColumns and makeHistoryChangesTable give the upper list and the lower
 * before-and-after table; showHistoryChanges refills the lower one from the current entry whenever
 * the list moves or is reopened. TForm41 binds its query to one table and row id through
 * parameters and keeps it open only while run shows the window.
 */
#include "reference/tform41.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "reference/history.h"
#include "ui/wire.h"

namespace korvet {

// withRecord adds the table, record and worker columns for the journal of every table: 9 columns
// with it, 6 without, where the window already stands on one row.
std::vector<ColumnDef> historyEntryColumns(bool withRecord) {
    std::vector<ColumnDef> c{
        ColumnDef{QStringLiteral("at_text"), QStringLiteral("Время"), {}, true, 140}};
    if (withRecord) {
        c.push_back(
            ColumnDef{QStringLiteral("tbl_caption"), QStringLiteral("Таблица"), {}, true, 150});
        c.push_back(ColumnDef{QStringLiteral("row_id"), QStringLiteral("Запись"), {}, true, 70});
    }
    c.push_back(ColumnDef{QStringLiteral("kind"), QStringLiteral("Изменение"), {}, true, 90});
    if (withRecord)
        c.push_back(ColumnDef{QStringLiteral("worker"), QStringLiteral("Рабочий"), {}, true, 180});
    c.push_back(ColumnDef{QStringLiteral("host"), QStringLiteral("Рабочее место"), {}, true, 130});
    c.push_back(ColumnDef{QStringLiteral("addr"), QStringLiteral("Адрес"), {}, true, 100});
    c.push_back(ColumnDef{QStringLiteral("role"), QStringLiteral("Роль"), {}, true, 110});
    c.push_back(
        ColumnDef{QStringLiteral("db_user"), QStringLiteral("Пользователь"), {}, true, 100});
    return c;
}

QTableWidget* makeHistoryChangesTable(QWidget* parent) {
    auto* t = new QTableWidget(0, 3, parent);
    t->setHorizontalHeaderLabels(
        {QStringLiteral("Поле"), QStringLiteral("До"), QStringLiteral("После")});
    // Read-only, with whole rows selected, since the table only shows fields.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->setColumnWidth(0, 110);
    t->setColumnWidth(1, 250);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void showHistoryChanges(Database& db, const Dataset& entries, QTableWidget* table) {
    // Cleared first, so a closed or empty query leaves an empty table instead of the previous
    // entry's fields.
    table->setRowCount(0);
    if (!entries.isOpen() || entries.isEmpty())
        return;
    // The fields come from history::changesOf by the current entry's id, in the order it returns
    // them; each becomes a row of field, before and after.
    const std::vector<history::Change> changes =
        history::changesOf(db, entries.value(QStringLiteral("id")).toLongLong());
    table->setRowCount(int(changes.size()));
    for (int r = 0; r < int(changes.size()); ++r) {
        const history::Change& c = changes[size_t(r)];
        const QString texts[] = {c.field, c.before, c.after};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(texts[col]);
            // All three cells of a changed field are bold, the field name as well as both values.
            if (c.changed) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            // The table owns each item, and setRowCount(0) above deletes the previous ones.
            table->setItem(r, col, item);
        }
    }
}

TForm41::TForm41(Forms& forms, QWidget* parent)
    : Form(parent), entries(&forms.DataModule6->ADO_DB, history::kRowSql), forms_(forms) {
    setWindowTitle(QStringLiteral("История"));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns(historyEntryColumns(false));
    DBGrid1->setDataset(&entries);
    Grid2 = makeHistoryChangesTable(this);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setMinimumWidth(90);
    nameComponents({{DBGrid1, "DBGrid1"}, {Grid2, "Grid2"}, {Button1, "Button1"}});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGrid1, 1);
    root->addWidget(Grid2, 2);
    root->addLayout(buttons);
    resize(760, 560);

    auto show = [this] { showHistoryChanges(forms_.DataModule6->ADO_DB, entries, Grid2); };
    wire(&entries, &Dataset::currentChanged, this, show);
    wire(&entries, &Dataset::reset, this, show);
    onClick(Button1, this, [this] { close(); });
}

void TForm41::run(Form* from, const QString& table, int rowId) {
    // Closed before the parameters change, so open reads the new table and row.
    entries.close();
    entries.setParam(QStringLiteral("tbl"), table);
    entries.setParam(QStringLiteral("row_id"), rowId);
    entries.open();
    // Oldest first, so last() stands on the newest entry.
    entries.last();
    showFrom(from);
    // The query stays open only while the window shows.
    entries.close();
}

}  // namespace korvet
