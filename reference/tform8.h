#pragma once

#include <optional>

#include <QString>

#include "reference/listwindow.h"

namespace korvet {

// "Виды операций (8)": the list of operation kinds (accounts_dep.vid_oper through the shared
// query Vid_oper), with add, rename and delete in list mode, and the kind picker of the
// operation dialog in pick mode.
//
// Pick mode, for a caller such as the operation dialog:
//     if (forms.Form8->showPickMode(this)) {
//         Edit2->setText(forms.Form8->choice.vid);
//         kindId = forms.Form8->choice.id;
//     }
class TForm8 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm8(Forms& forms, QWidget* parent = nullptr);

    // Tag values besides kListMode.
    static constexpr int kPickMode = 1;

    // The kind handed over by "Выбрать" (valid when chosen is 1).
    struct Choice {
        int id = 0;
        QString vid;  // trimmed of surrounding blanks
    };
    Choice choice;

    // Main menu "Справочники" → "Операции": list mode, shown modally (from the given window),
    // Vid_oper open only while shown.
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
    // Pick mode (Tag 1): returns true when a kind was chosen; it is then in `choice`.
    bool showPickMode(Form* from = nullptr);

    // Handlers.
    void Button1Click() override;  // "Добавить"
    void Button2Click() override;  // "Изменить" / "Выбрать", also the double-click
    void Button3Click() override;  // "Удалить"
};

}  // namespace korvet
