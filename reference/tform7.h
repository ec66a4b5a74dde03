#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/lookupcombo.h"

namespace korvet {

// The product dialog: adds a product (Tag kAdd) or changes one (Tag kChange).
class TForm7 : public Form {
    Q_OBJECT
public:
    explicit TForm7(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kAdd = 1;
    static constexpr int kChange = 2;

    QLineEdit* Edit1 = nullptr;      // "Марка"
    QLineEdit* Edit2 = nullptr;      // "Расценка" (the massa number)
    LookupCombo* cb_item = nullptr;  // the nomenclature group
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    // The nomenclature groups in use, feeding the group chooser; open while the dialog is.
    Dataset item;

    // The product being changed, as the list shows it.
    struct Product {
        int id = 0;
        QString mark;                 // trimmed
        std::optional<double> massa;  // none when the product has none
        int group = 0;                // id_class_item, 0 when none
    };

    // Opens the dialog from `from`: kAdd with the mark and number emptied (the group chooser
    // keeps its last choice), or kChange filled from `product`. True when the product was
    // written (Izdel is then read anew).
    bool run(Form* from, int mode, const Product& product);
    bool run(Form* from, int mode) { return run(from, mode, Product{}); }

    void Button1Click();
    // Key filter of Edit2; true when the key was used up.
    bool Edit2KeyPress(QKeyEvent* e);
    void FormActivate() override;

private:
    Forms& forms_;
    int productId_ = 0;
};

}  // namespace korvet
