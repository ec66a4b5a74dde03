#pragma once

#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QDateEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// "Хоз. работы (25)": the maintenance and average piece-rate records of one day, with add,
// change and delete through the entry dialog, and the average piece-rate prices of the month.
class TForm25 : public Form {
    Q_OBJECT
public:
    explicit TForm25(Forms& forms, QWidget* parent = nullptr);

    // The background of "Выходной" on a day off, as in the journal.
    static inline const QColor kDayOffColor{255, 0, 0};

    // Opens the journal of `date` from the main window. The day-off box keeps its state.
    void run(Form* from, const QDate& date);

    // The records of the day (parameter d_date).
    Dataset fatigue;
    // The shift number written into the records: 1 on every activation.
    int shiftNumber = 1;

    void FormActivate() override;

private:
    void DTPcker1Change();
    void CBox1Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button1Click();
    // Closes the list and opens it again on the picker's date.
    void reload();

    DbGrid* DBGrid1 = nullptr;
    QPushButton* Button5 = nullptr;  // "Добавить"
    QPushButton* Button6 = nullptr;  // "Изменить"
    QPushButton* Button7 = nullptr;  // "Удалить"
    QPushButton* Button1 = nullptr;  // "Расчитать ср.сд."
    QCheckBox* CBox1 = nullptr;      // "Выходной"
    QDateEdit* DTPcker1 = nullptr;   // the journal's date
    QPushButton* Button8 = nullptr;  // "Выход"

    Forms& forms_;
};

}  // namespace korvet
