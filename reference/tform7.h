#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/dataset.h"
#include "data/editmode.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/lookupcombo.h"

namespace korvet {

// The product dialog: adds a product (EditMode::Add) or changes one (EditMode::Change).
class TForm7 : public Form {
    Q_OBJECT
public:
    explicit TForm7(Forms& forms, QWidget* parent = nullptr);

    // The nomenclature groups in use, feeding the group chooser; open while the dialog is.
    Dataset item;

    // The product being changed, as the list shows it.
    struct Product {
        int id = 0;
        QString mark;                 // trimmed
        std::optional<double> massa;  // none when the product has none
        int group = 0;                // id_class_item, 0 when none
    };

    // Opens the dialog from `from`: Add with the mark and number emptied (the group chooser
    // keeps its last choice), or Change filled from `product`. True when the product was
    // written.
    bool run(Form* from, EditMode mode, const Product& product);
    bool run(Form* from, EditMode mode) { return run(from, mode, Product{}); }

    void FormActivate() override;

private:
    void Button1Click();  // "Записать"
    // Key filter of Edit2; true when the key was used up.
    bool Edit2KeyPress(QKeyEvent* e);

    QLineEdit* Edit1 = nullptr;      // "Марка"
    QLineEdit* Edit2 = nullptr;      // "Расценка" (the massa number)
    LookupCombo* cb_item = nullptr;  // the nomenclature group
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    Database& db_;
    EditMode mode_ = EditMode::Add;
    int productId_ = 0;
};

}  // namespace korvet
