#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// The operation dialog: adds an operation (Tag 1) or changes the product, kind and stage of the
// current operation of the prices list (Tag 2). The product and the kind come from the products
// and kinds lists in their pick modes; the caption is set by the caller.
class TForm10 : public Form {
    Q_OBJECT
public:
    explicit TForm10(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kAdd = 1;
    static constexpr int kChange = 2;

    QGroupBox* GroupBox1 = nullptr;  // "Цена операции"
    QLineEdit* Edit1 = nullptr;      // product mark (read-only)
    QPushButton* Button3 = nullptr;  // "..." products picker
    QLineEdit* Edit2 = nullptr;      // kind name (read-only)
    QPushButton* Button4 = nullptr;  // "..." kinds picker
    QComboBox* ComboBox1 = nullptr;  // stage: "Готовая продукция", "Заготовки"
    QPushButton* Button1 = nullptr;  // "Записать"
    QPushButton* Button2 = nullptr;  // "Отмена"

    // The chosen product and kind; set by the pickers and by the caller of a change, never
    // reset.
    int productId = 0;
    int kindId = 0;

    // The operation the last save wrote (0 before any).
    int savedOperationId = 0;

    void FormActivate() override;
    void Button1Click();  // "Записать"
    void Button3Click();  // product picker
    void Button4Click();  // kind picker

private:
    Forms& forms_;
};

}  // namespace korvet
