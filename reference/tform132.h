#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Ввод данных (132)": the hours a worker worked.
class TForm132 : public Form {
    Q_OBJECT
public:
    explicit TForm132(Forms& forms, QWidget* parent = nullptr);

    // Opens the dialog from `from` with Label1 := `name` and Edit1 emptied; the hours typed
    // come back when the dialog closed with OK, nothing when it was cancelled or refused.
    std::optional<double> run(Form* from, const QString& name);

    void FormActivate() override;

private:
    void Button1Click();  // "Запись"

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;      // digits only
    QPushButton* Button1 = nullptr;  // "Запись"
    QPushButton* Button2 = nullptr;  // "Отмена"
};

}  // namespace korvet
