#pragma once

#include <QString>
#include <optional>

#include "ui/listwindow.h"

namespace korvet {

// "Виды операций (8)": the list of operation kinds (accounts_dep.vid_oper through the shared
// query Vid_oper), with add, rename and delete in list mode, and the kind picker of the
// operation dialog in pick mode.
//
// A caller such as the operation dialog:
//     if (const auto kind = forms.Form8->run(this, TForm8::kPickMode)) {
//         Edit2->setText(kind->vid);
//         kindId = kind->id;
//     }
class TForm8 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm8(Forms& forms, QWidget* parent = nullptr);

    // Tag values besides kListMode.
    static constexpr int kPickMode = 1;

    // The kind handed over by "Выбрать".
    struct Choice {
        int id = 0;
        QString vid;  // trimmed of surrounding blanks
    };

    // Opens the list from `from` in list mode (kListMode, no search box) or the pick mode (the
    // search box shown and emptied); in the pick mode the chosen kind comes back, nothing when
    // the list was closed without a choice. Vid_oper is open only while the list is shown.
    std::optional<Choice> run(Form* from, int mode);

protected:
    void addClick() override;     // "Добавить"
    void changeClick() override;  // "Изменить" / "Выбрать", also the double-click
    void removeClick() override;  // "Удалить"

private:
    // Reads the kinds again after a write.
    void reopenList();

    std::optional<Choice> choice_;
};

}  // namespace korvet
