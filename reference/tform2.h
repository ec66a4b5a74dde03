#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/editmode.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/lookupcombo.h"

namespace korvet {

// "Работники": adds a worker (EditMode::Add) or changes the name and position text of a worker
// (EditMode::Change).
class TForm2 : public Form {
    Q_OBJECT
public:
    explicit TForm2(Forms& forms, QWidget* parent = nullptr);

    // The reference tables behind the choosers.
    Dataset staffpos;
    Dataset department;
    Dataset roles;

    // Opens the dialog from `from`: Add with an empty name, or Change for the worker `workerId`
    // with the name `fio`. The three reference tables are read anew; each chooser keeps its last
    // choice. True when the worker was written.
    bool run(Form* from, EditMode mode, int workerId = 0, const QString& fio = {});

    void FormActivate() override;

protected:
    // The mouse wheel anywhere over the dialog moves the focused chooser by one row.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button1Click();  // "Записать"
    // Closes and opens the three reference tables again, so the choosers show the current rows.
    void reopenReferences();

    QLineEdit* Edit1 = nullptr;  // "ФИО"
    LookupCombo* LCB_department = nullptr;
    LookupCombo* LCB_staffpos = nullptr;
    LookupCombo* LCB_roles = nullptr;
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    Database& db_;
    EditMode mode_ = EditMode::Add;
    int editedWorkerId_ = 0;
};

}  // namespace korvet
