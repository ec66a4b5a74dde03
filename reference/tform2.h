#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "reference/listwindow.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Работники": adds a worker (Tag 1) or changes the name and position text of the worker
// editedWorkerId (Tag 2). The caption is set by the caller.
class TForm2 : public Form {
    Q_OBJECT
public:
    explicit TForm2(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;  // "ФИО"
    LookupCombo* LCB_department = nullptr;
    LookupCombo* LCB_staffpos = nullptr;
    LookupCombo* LCB_roles = nullptr;
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    // The reference tables behind the choosers.
    Dataset staffpos;
    Dataset department;
    Dataset roles;
    // The command that writes and deletes workers.
    Command cmd_person;

    // The id of the worker being changed.
    int editedWorkerId = 0;

    // Closes and opens the three reference tables again, so the choosers show the current rows;
    // each chooser keeps its choice.
    void reopenReferences();

    void Button1Click();
    void FormActivate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace korvet
