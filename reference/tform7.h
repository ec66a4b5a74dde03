#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "reference/listwindow.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// The product dialog: adds a product (Tag 1) or changes the product productId (Tag 2). The
// caption and the fields are set by the caller, which opens `item` before showing it.
class TForm7 : public Form {
    Q_OBJECT
public:
    explicit TForm7(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;      // "Марка"
    QLineEdit* Edit2 = nullptr;      // "Расценка" (the massa number)
    LookupCombo* cb_item = nullptr;  // the nomenclature group
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    // The nomenclature groups in use, feeding the group chooser.
    Dataset item;
    // Opens and closes `item`; the chooser keeps its choice.
    void openGroups();
    void closeGroups();

    // The product being changed.
    int productId = 0;

    void Button1Click();
    // Key filter of Edit2; true when the key was used up.
    bool Edit2KeyPress(QKeyEvent* e);
    void FormActivate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Forms& forms_;
};

}  // namespace korvet
