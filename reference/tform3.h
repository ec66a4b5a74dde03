#pragma once

#include <QString>
#include <optional>

#include "data/dataset.h"
#include "ui/listwindow.h"

namespace korvet {

// "Изделия (3)": the list of products (the shared query Izdel over accounts_dep.izdel), with
// add, change and delete (with the product's operations and records) in list mode, and the
// product picker of the operation dialog in pick mode.
//
// A caller such as the operation dialog:
//     if (const auto product = forms.Form3->run(this, TForm3::kPickMode)) {
//         Edit1->setText(product->marka);
//         productId = product->id;
//     }
class TForm3 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm3(Forms& forms, QWidget* parent = nullptr);

    // Tag values besides kListMode.
    static constexpr int kPickMode = 1;

    // The product handed over by "Выбрать".
    struct Choice {
        int id = 0;
        QString marka;  // trimmed of surrounding blanks
    };

    // Production records of a product dated on or after :dt, and its operations.
    Dataset Izdel_Smena;
    Dataset ii_oper;

    // Opens the list from `from` in list mode (kListMode) or the pick mode; in the pick mode
    // the chosen product comes back, nothing when the list was closed without a choice. Izdel is
    // open only while the list is shown. A pick hides the search box when it ends, and list
    // mode does not show it again.
    std::optional<Choice> run(Form* from, int mode);

protected:
    void addClick() override;     // "Добавить"
    void changeClick() override;  // "Изменить" / "Выбрать", also the double-click
    void removeClick() override;  // "Удалить"

private:
    std::optional<Choice> choice_;
};

}  // namespace korvet
