#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "journal/records.h"
#include "journal/workingrows.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// "Оператор рокраски (33)": the painting operator of the journal's date and shift, the painted
// groups he worked on with his hours, and the save of his production record.
class TForm33 : public Form {
    Q_OBJECT
public:
    explicit TForm33(Forms& forms, QWidget* parent = nullptr);

    // Opens the window over `from` for the date and shift of `day`, with no operator and an
    // empty list. True when the operator's record was written.
    bool run(Form* from, const records::JournalDay& day);

    Dataset painting_temp;      // the operator's working rows (:p_id)
    Dataset painting_temp_sum;  // their totals (:p_id)

    // Closing by "Выход", Esc, the close box or the save: the operator's working rows that
    // were not saved are discarded.
    void done(int r) override;

private:
    // Reopens the list and the totals on the current operator.
    void reopen();
    void showTotals();
    Database& db() const;

    void Button3Click();  // choose the operator
    void Button5Click();  // "Добавить"
    void Button7Click();  // "Удалить"
    void Button1Click();  // "Сохранить", then the window closes

    // "Закрыто мастером": the operator and his totals.
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;      // "ФИО" (read-only)
    QPushButton* Button3;  // "..."
    QLineEdit* DBEdit1;    // "Сумма (р.)": painting_temp_sum.f_count
    QLineEdit* DBEdit2;    // "Время (ч.)": painting_temp_sum.f_time
    DbGrid* DBGrid1;
    QPushButton* Button5;  // "Добавить"
    QPushButton* Button7;  // "Удалить"
    QPushButton* Button1;  // "Сохранить"
    QPushButton* Button2;  // "Выход"

    Forms& forms_;
    records::JournalDay day_;
    int operatorId_ = 0;  // set by the workers list
    OwnerClaim claim_;    // the operator, kept from other workstations while the window works
    bool saved_ = false;
};

}  // namespace korvet
