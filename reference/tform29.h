#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/editmode.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

class Database;

// "Ведение групп (29)": adds a nomenclature group (EditMode::Add) or changes one
// (EditMode::Change).
class TForm29 : public Form {
    Q_OBJECT
public:
    explicit TForm29(Forms& forms, QWidget* parent = nullptr);

    // Opens the dialog from `from`: Add with an empty name (the check box keeps its last
    // state), or Change for the group `groupId` with its name and flag. True when the group
    // was written.
    bool run(Form* from, EditMode mode, int groupId = 0, const QString& name = {},
             bool excluded = false);

    void FormActivate() override;

private:
    void Button1Click();  // "Записать"

    QLineEdit* Edit1 = nullptr;      // "Наименование"
    QCheckBox* CheckBox1 = nullptr;  // "Не используется"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button6 = nullptr;  // "Выход"

    Database& db_;
    EditMode mode_ = EditMode::Add;
    int groupId_ = 0;
};

}  // namespace korvet
