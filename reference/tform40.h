#pragma once

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// "Журнал изменений" (the administrator's): the changes of a period to the records, operations,
// norms and workers, filtered by table, worker and workstation, oldest first, with the fields of
// the chosen change before and after side by side, and the export of the list to a workbook.
class TForm40 : public Form {
    Q_OBJECT
public:
    explicit TForm40(Forms& forms, QWidget* parent = nullptr);

    // Opens the journal of changes from `from` on today's changes of every table, worker and
    // workstation, until it is closed.
    void run(Form* from);

    // The changes of the period, and the export query.
    Dataset entries;
    Dataset XLS_Rep;

    // Today's date (replaceable in tests).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    void Button1Click();  // "Показать"
    void Button2Click();  // "Excel"
    void fillWorkers();
    // Sets the filter of the period's query from the fields.
    void applyFilter(Dataset& q);

    QDateEdit* DateTimePicker1 = nullptr;  // from
    QDateEdit* DateTimePicker2 = nullptr;  // to
    QComboBox* ComboBox1 = nullptr;        // the table
    QComboBox* ComboBox2 = nullptr;        // the worker
    QLineEdit* Edit1 = nullptr;            // the workstation
    QPushButton* Button1 = nullptr;        // "Показать"
    DbGrid* DBGrid1 = nullptr;             // the changes
    QTableWidget* Grid2 = nullptr;         // the fields before and after
    QPushButton* Button2 = nullptr;        // "Excel"
    QPushButton* Button3 = nullptr;        // "Закрыть"

    Forms& forms_;
};

}  // namespace korvet
