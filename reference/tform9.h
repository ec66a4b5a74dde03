#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// The operation kind dialog: adds a kind (Tag kAdd) or renames one (Tag kChange).
class TForm9 : public Form {
    Q_OBJECT
public:
    explicit TForm9(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kAdd = 1;
    static constexpr int kChange = 2;

    QLineEdit* Edit1 = nullptr;      // "Операция"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    // Opens the dialog from `from`: kAdd with an empty name, or kChange for the kind `kindId`
    // named `name`. True when the kind was written (Vid_oper is then read anew).
    bool run(Form* from, int mode, int kindId = 0, const QString& name = {});

    void Button1Click();
    void FormActivate() override;

private:
    Forms& forms_;
    int kindId_ = 0;
};

}  // namespace korvet
