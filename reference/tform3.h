#pragma once

#include <optional>

#include <QString>

#include "data/dataset.h"
#include "reference/listwindow.h"

namespace korvet {

// "Изделия (3)": the list of products (the shared query Izdel over accounts_dep.izdel), with
// add, change and delete (with the product's operations and records) in list mode, and the
// product picker of the operation dialog in pick mode.
//
// Pick mode, for a caller such as the operation dialog:
//     if (forms.Form3->showPickMode(this)) {
//         Edit1->setText(forms.Form3->choice.marka);
//         productId = forms.Form3->choice.id;
//     }
class TForm3 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm3(Forms& forms, QWidget* parent = nullptr);

    // Tag values besides kListMode.
    static constexpr int kPickMode = 1;

    // The product handed over by "Выбрать" (valid when chosen is 1).
    struct Choice {
        int id = 0;
        QString marka;  // trimmed of surrounding blanks
    };
    Choice choice;

    // Production records of a product dated on or after :dt, and its operations.
    Dataset Izdel_Smena;
    Dataset ii_oper;

    // Main menu "Справочники" → "Изделия": list mode, shown modally (from the given window),
    // Izdel open only while shown.
    // Opens the list from `from` in list mode (kListMode) or a pick mode; in a pick mode the
    // chosen row comes back, nothing when the list was closed without a choice.
    std::optional<Choice> run(Form* from, int mode) {
        if (mode == kListMode) {
            showListMode(from);
            return std::nullopt;
        }
        if (!showPickMode(from))
            return std::nullopt;
        return choice;
    }

    void showListMode(Form* from = nullptr);
    // Pick mode (Tag 1): returns true when a product was chosen; it is then in `choice`.
    bool showPickMode(Form* from = nullptr);

    // Handlers.
    void Button1Click() override;  // "Добавить"
    void Button2Click() override;  // "Изменить" / "Выбрать", also the double-click
    void Button3Click() override;  // "Удалить"
};

}  // namespace korvet
