#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Ввод данных (132)": the hours a worker worked. The caller sets Label1 (the worker's name),
// empties Edit1, shows the dialog and, when it closed with OK, reads hours().
class TForm132 : public Form {
    Q_OBJECT
public:
    explicit TForm132(Forms& forms, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;      // digits only
    QPushButton* Button1 = nullptr;  // "Запись"
    QPushButton* Button2 = nullptr;  // "Отмена"

    // The number in Edit1 (0 when there is none).
    double hours() const;

    void Button1Click();
    void FormActivate() override;
};

}  // namespace korvet
