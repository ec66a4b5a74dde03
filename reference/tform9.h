#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "data/editmode.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

class Database;

// The operation kind dialog: adds a kind (EditMode::Add) or renames one (EditMode::Change).
class TForm9 : public Form {
    Q_OBJECT
public:
    explicit TForm9(Forms& forms, QWidget* parent = nullptr);

    // Opens the dialog from `from`: Add with an empty name, or Change for the kind `kindId`
    // named `name`. True when the kind was written.
    bool run(Form* from, EditMode mode, int kindId = 0, const QString& name = {});

    void FormActivate() override;

private:
    void Button1Click();  // "Записать"

    QLineEdit* Edit1 = nullptr;      // "Операция"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    Database& db_;
    EditMode mode_ = EditMode::Add;
    int kindId_ = 0;
};

}  // namespace korvet
