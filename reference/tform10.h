#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/editmode.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// The operation dialog: adds an operation (EditMode::Add) or changes the product, kind and stage
// of an operation (EditMode::Change). The product and the kind come from the products and kinds
// lists in their pick modes.
class TForm10 : public Form {
    Q_OBJECT
public:
    explicit TForm10(Forms& forms, QWidget* parent = nullptr);

    // The operation being changed, as the prices list shows it.
    struct Operation {
        int id = 0;
        QString mark;  // trimmed
        QString kind;  // trimmed
        int stage = 0;
        int productId = 0;
        int kindId = 0;
    };

    // Opens the dialog from `from`: Add with empty fields and the first stage, or Change filled
    // from `op`. Returns the id of the operation written, 0 when nothing was written.
    int run(Form* from, EditMode mode, const Operation& op);
    int run(Form* from, EditMode mode) { return run(from, mode, Operation{}); }

    // The chosen product and kind; set by the pickers and by a change, never reset.
    int productId() const { return productId_; }
    int kindId() const { return kindId_; }

    void FormActivate() override;

private:
    void Button1Click();  // "Записать"
    void Button3Click();  // product picker
    void Button4Click();  // kind picker

    QGroupBox* GroupBox1 = nullptr;  // "Цена операции"
    QLineEdit* Edit1 = nullptr;      // product mark (read-only)
    QPushButton* Button3 = nullptr;  // "..." products picker
    QLineEdit* Edit2 = nullptr;      // kind name (read-only)
    QPushButton* Button4 = nullptr;  // "..." kinds picker
    QComboBox* ComboBox1 = nullptr;  // stage: "Готовая продукция", "Заготовки"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    Forms& forms_;
    EditMode mode_ = EditMode::Add;
    int productId_ = 0;
    int kindId_ = 0;
    int operationId_ = 0;
    int savedId_ = 0;
};

}  // namespace korvet
