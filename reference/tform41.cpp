#include "reference/tform41.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "reference/history.h"
#include "ui/wire.h"

namespace korvet {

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

std::vector<ColumnDef> historyChangeColumns() {
    return {
        ColumnDef{QStringLiteral("field"), QStringLiteral("Поле"), {}, true, 110},
        ColumnDef{QStringLiteral("before"), QStringLiteral("До"), {}, true, 250},
        ColumnDef{QStringLiteral("after"), QStringLiteral("После"), {}, true, 250},
    };
}

std::optional<CellStyle> historyChangedStyle(const Dataset& changes, int row, const QString&) {
    const int column = changes.fieldIndex(QStringLiteral("changed"));
    if (column < 0 || changes.cell(row, column).toInt() == 0)
        return std::nullopt;
    CellStyle style;
    style.bold = true;
    return style;
}

void showHistoryChanges(const Dataset& entries, Dataset& changes) {
    changes.close();
    if (!entries.isOpen() || entries.isEmpty())
        return;
    changes.setParam(QStringLiteral("id"), entries.value(QStringLiteral("id")));
    changes.open();
}

TForm41::TForm41(Forms& forms, QWidget* parent)
    : Form(parent),
      entries(&forms.DataModule6->ADO_DB, history::kRowSql),
      changes(&forms.DataModule6->ADO_DB, history::kChangesSql) {
    setWindowTitle(QStringLiteral("История"));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns(historyEntryColumns(false));
    DBGrid1->setDataset(&entries);
    DBGrid2 = new DbGrid(this);
    DBGrid2->setColumns(historyChangeColumns());
    DBGrid2->datasetModel()->setCellStyler(&historyChangedStyle);
    DBGrid2->setDataset(&changes);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setMinimumWidth(90);
    nameComponents({{DBGrid1, "DBGrid1"}, {DBGrid2, "DBGrid2"}, {Button1, "Button1"}});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(DBGrid1, 1);
    root->addWidget(DBGrid2, 2);
    root->addLayout(buttons);
    resize(760, 560);

    wire(&entries, &Dataset::currentChanged, this,
         [this] { showHistoryChanges(entries, changes); });
    wire(&entries, &Dataset::reset, this, [this] { showHistoryChanges(entries, changes); });
    onClick(Button1, this, [this] { close(); });
}

void TForm41::run(Form* from, const QString& table, int rowId) {
    entries.close();
    entries.setParam(QStringLiteral("tbl"), table);
    entries.setParam(QStringLiteral("row_id"), rowId);
    entries.open();
    entries.last();
    showFrom(from);
    entries.close();
    changes.close();
}

}  // namespace korvet
