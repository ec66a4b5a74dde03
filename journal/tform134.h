#pragma once

#include <QPushButton>

#include "data/dataset.h"
#include "journal/records.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

namespace korvet {

// "Выбор операции (134)": the painted groups of the journal's date and shift; "Выбрать" asks
// the operator's hours on the chosen group and adds the operator's working row for it.
class TForm134 : public Form {
    Q_OBJECT
public:
    explicit TForm134(Forms& forms, QWidget* parent = nullptr);

    // Opens the choice over `from` for the date and shift of `day`, for the operator (id and
    // name as the painting window shows it). True when "Выбрать" went through to the write of a
    // working row (written, or refused by the database with its message).
    bool run(Form* from, const records::JournalDay& day, int operatorId,
             const QString& operatorName);

    Dataset painting;  // the painted groups (:i_smena, :d_date)

private:
    void Button1Click();

    DbGrid* DBGrid2;
    QPushButton* Button1;  // "Выбрать"
    QPushButton* Button2;  // "Выход"

    Forms& forms_;
    int operatorId_ = 0;
    QString operatorName_;
    bool attempted_ = false;
};

}  // namespace korvet
