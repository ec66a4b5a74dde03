#pragma once

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <functional>

#include "data/dataset.h"
#include "timesheets/timesheets.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/groupgrid.h"

namespace korvet {

// What the monthly timesheets grouped by nomenclature group share: the grouped grid over a copy
// of the current query's rows, the month and year pickers, "Excel", "Обновить" and "Выход".
class GroupedTimesheet : public Form {
    Q_OBJECT
public:
    explicit GroupedTimesheet(Forms& forms, QWidget* parent = nullptr);

    Dataset q_year;

    // Today, as the window reads it (tests set their own).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The month and year picked.
    timesheets::Month month() const;
    virtual Dataset& currentQuery() = 0;

protected:
    // Picks today's month and year, runs the month change and shows the window; closes the
    // query, the grid's copy and the year list when it returns.
    void open(Form* from);
    // Binds the month's parameters of the current query.
    virtual void bindMonth(Dataset& q, const timesheets::Month& m) = 0;
    // Runs after the month change (day columns and the like).
    virtual void monthShown(const timesheets::Month&) {}
    // Writes the open current query into the writer's workbook and shows it.
    virtual void write(Dataset& q, SpreadsheetWriter& writer,
                       const timesheets::GroupedProgress& progress) = 0;
    // Lays out the grid over the button row.
    void buildLayout();
    // The grouped grid, for the window's own columns and looks.
    GroupGrid* grid() const { return DBGridEh1; }

    Forms& forms_;

private:
    // Binds the picked month, opens the current query and loads the grid's copy.
    void MonthChange();
    // Reopens the current query with its present parameters and reloads the grid's copy.
    void Button5Click();
    // The export.
    void Button2Click();

    GroupGrid* DBGridEh1 = nullptr;
    QPushButton* Button2 = nullptr;  // "Excel"
    QPushButton* Button5 = nullptr;  // "Обновить"
    QComboBox* ComboBox1 = nullptr;  // month
    QComboBox* cb_year = nullptr;    // the years of the hours rows
    QPushButton* Button1 = nullptr;  // "Выход"
};

}  // namespace korvet
