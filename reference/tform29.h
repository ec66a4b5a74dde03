#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Ведение групп (29)": adds a nomenclature group (Tag kAdd) or changes one (Tag kChange).
class TForm29 : public Form {
    Q_OBJECT
public:
    explicit TForm29(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kAdd = 1;
    static constexpr int kChange = 2;

    QLineEdit* Edit1 = nullptr;      // "Наименование"
    QCheckBox* CheckBox1 = nullptr;  // "Не используется"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button6 = nullptr;  // "Выход"

    // Opens the dialog from `from`: kAdd with an empty name (the check box keeps its last
    // state), or kChange for the group `groupId` with its name and flag. True when the group
    // was written.
    bool run(Form* from, int mode, int groupId = 0, const QString& name = {},
             bool excluded = false);

    void Button1Click();
    void FormActivate() override;

private:
    Forms& forms_;
    int groupId_ = 0;
};

}  // namespace korvet
