#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/lookupcombo.h"

namespace korvet {

// "Работники": adds a worker (Tag kAdd) or changes the name and position text of a worker
// (Tag kChange).
class TForm2 : public Form {
    Q_OBJECT
public:
    explicit TForm2(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kAdd = 1;
    static constexpr int kChange = 2;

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

    // Opens the dialog from `from`: kAdd with an empty name, or kChange for the worker
    // `workerId` with the name `fio`. The three reference tables are read anew; each chooser
    // keeps its last choice. True when the worker was written.
    bool run(Form* from, int mode, int workerId = 0, const QString& fio = {});

    void Button1Click();
    void FormActivate() override;

protected:
    // The mouse wheel anywhere over the dialog moves the focused chooser by one row.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Closes and opens the three reference tables again, so the choosers show the current rows.
    void reopenReferences();

    Database& db_;
    int editedWorkerId_ = 0;
};

}  // namespace korvet
