#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// The operation kind dialog: adds a kind (Tag 1) or renames the current kind of Vid_oper
// (Tag 2). The caller sets the caption and the name before showing it.
class TForm9 : public Form {
    Q_OBJECT
public:
    explicit TForm9(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;      // "Операция"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    void Button1Click();
    void FormActivate() override;

private:
    Forms& forms_;
};

}  // namespace korvet
