#pragma once

#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// The grids the history windows share: the entries of the history, and the fields of the
// chosen entry before and after, the changed ones first and in bold.
std::vector<ColumnDef> historyEntryColumns(bool withRecord);
// A table of the fields of an entry: "Поле", "До", "После".
QTableWidget* makeHistoryChangesTable(QWidget* parent);
// Shows in `table` the fields of the current entry of `entries` (nothing when it is empty), each
// value letter for letter, the changed fields first and in bold.
void showHistoryChanges(Database& db, const Dataset& entries, QTableWidget* table);

// "История": every change of one row of a recorded table, oldest first, with the fields of the
// chosen change before and after.
class TForm41 : public Form {
    Q_OBJECT
public:
    explicit TForm41(Forms& forms, QWidget* parent = nullptr);

    // Shows the history of the row `rowId` of the table `table` (accounts_dep.smena: "smena")
    // from `from`, on its newest entry, until it is closed.
    void run(Form* from, const QString& table, int rowId);

    // The entries of the row.
    Dataset entries;

private:
    DbGrid* DBGrid1 = nullptr;       // the entries
    QTableWidget* Grid2 = nullptr;   // the fields before and after
    QPushButton* Button1 = nullptr;  // "Закрыть"

    Forms& forms_;
};

}  // namespace korvet
