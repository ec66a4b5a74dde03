#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Ведение групп (29)": adds a nomenclature group (Tag 1) or changes the current group of the
// groups list (Tag 2).
class TForm29 : public Form {
    Q_OBJECT
public:
    explicit TForm29(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;      // "Наименование"
    QCheckBox* CheckBox1 = nullptr;  // "Не используется"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button6 = nullptr;  // "Выход"

    void Button1Click();
    void FormActivate() override;

private:
    Forms& forms_;
};

}  // namespace korvet
