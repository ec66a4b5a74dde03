#pragma once

#include <QComboBox>
#include <QDate>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "data/dataset.h"
#include "timesheets/daylook.h"
#include "timesheets/timesheets.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// "Табель по времени": the hours of each worker on each day of a month, one tab per shift, with
// the monthly rebuild from the production records, the printed timesheet and the export.
class TForm19 : public Form {
    Q_OBJECT
public:
    explicit TForm19(Forms& forms, QWidget* parent = nullptr);

    // Opens the timesheet of the month of `journalDate` (the main window's date).
    void run(Form* from, const QDate& journalDate);

    // The days of every hours row of a worker in the month (printing and export).
    Dataset H_Tabel;

    // The month and year picked.
    timesheets::Month month() const;

    void FormActivate() override;

private:
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button5Click();
    void Button6Click();

    DbGrid* grid(int shift) const;
    Dataset& shiftQuery(int shift) const;
    void openShiftQueries();
    void closeShiftQueries();
    void fillYears(int year);

    QTabWidget* PageControl1 = nullptr;
    DbGrid* DBGrid1 = nullptr;       // "Смена №1" over H_Tabel_1
    DbGrid* DBGrid2 = nullptr;       // "Смена №2" over H_Tabel_2
    DbGrid* DBGrid3 = nullptr;       // "Смена №3" over H_Tabel_3
    QPushButton* Button1 = nullptr;  // "Перестроить"
    QProgressBar* PB = nullptr;
    QPushButton* Button2 = nullptr;  // "Excel"
    QComboBox* ComboBox1 = nullptr;  // month
    QComboBox* ComboBox2 = nullptr;  // year
    QPushButton* Button6 = nullptr;  // "Печать"
    QPushButton* Button5 = nullptr;  // "Обновить"
    QPushButton* Button4 = nullptr;  // "Выход"

    Forms& forms_;
    ColoredTitles* titles_[3] = {};
    timesheets::Month shown_;
};

}  // namespace korvet
