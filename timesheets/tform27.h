#pragma once

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "data/dataset.h"
#include "timesheets/daylook.h"
#include "timesheets/timesheets.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// The monthly timesheets by people: piece work, maintenance works, average piece-rate work and
// the general timesheet (the variant), with the department's money totals of the month, the
// rebuild of the month's time-paid hours rows and the export.
class TForm27 : public Form {
    Q_OBJECT
public:
    explicit TForm27(Forms& forms, QWidget* parent = nullptr);

    // Opens the variant's timesheet on today's month.
    void run(Form* from, timesheets::Variant variant);

    // The variant queries, the year list and the department totals.
    Dataset H_Tabel0;
    Dataset H_Tabel7777;
    Dataset H_Tabel7778;
    Dataset H_Tabel_all;
    Dataset q_year;
    Dataset price;
    Dataset price7;
    Dataset price8;
    Dataset all_price;

    // Today, as the window reads it (tests set their own).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    timesheets::Variant variant() const { return timesheets::Variant(Tag); }
    Dataset& currentQuery();
    timesheets::Month month() const;

private:
    void MonthChange();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void layoutDayColumns();
    void showTotals();

    DbGrid* DBGrid = nullptr;
    QComboBox* ComboBox1 = nullptr;   // month
    QComboBox* cb_year = nullptr;     // the years of the hours rows
    QLabel* price8Value = nullptr;    // "Ср. сдел.:"
    QLabel* price7Value = nullptr;    // "Хоз. работы:"
    QLabel* priceValue = nullptr;     // "Сделка:"
    QLabel* allPriceValue = nullptr;  // "Итого:"
    QPushButton* Button2 = nullptr;   // "Excel"
    QPushButton* Button5 = nullptr;   // "Обновить"
    QPushButton* Button3 = nullptr;   // "Перестроить"
    QProgressBar* PB = nullptr;
    QPushButton* Button1 = nullptr;  // "Выход"

    Forms& forms_;
    ColoredTitles* titles_ = nullptr;
    timesheets::Month shown_;
};

}  // namespace korvet
