#pragma once

#include <QString>
#include <optional>

#include "data/dataset.h"
#include "ui/listwindow.h"

namespace korvet {

// "Номенклатура (26)": the list of nomenclature groups (the level-2 entries of
// cmn_classifier.item), with add, change and delete (refused while products or records depend
// on the group) in list mode, and the group picker of the maintenance entry in pick mode 24,
// which lists only the groups in use. The list has no default button.
//
// A caller such as the maintenance entry:
//     if (const auto group = forms.Form26->run(this, TForm26::kPickMode)) {
//         groupId = group->id;
//         Edit2->setText(group->s_caption);
//     }
class TForm26 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm26(Forms& forms, QWidget* parent = nullptr);

    // Tag values besides kListMode.
    static constexpr int kPickMode = 24;
    // Window widths of the two modes.
    static constexpr int kListWidth = 585;
    static constexpr int kPickWidth = 460;

    // The group handed over by "Выбрать".
    struct Choice {
        int id = 0;
        QString s_caption;  // as stored, not trimmed
    };

    // The list query and the dependants query of one group.
    Dataset item;
    Dataset item_gds;

    // Opens the list from `from` in list mode (kListMode) or the pick mode (only the groups in
    // use, also while a search text is typed); in the pick mode the chosen group comes back,
    // nothing when the list was closed without a choice. item is open only while shown.
    std::optional<Choice> run(Form* from, int mode);

protected:
    void addClick() override;  // Button2 "Добавить"
    void changeClick() override;  // Button3 "Изменить" / "Выбрать", also the double-click
    void removeClick() override;  // Button1 "Удалить"

private:
    std::optional<Choice> choice_;
};

}  // namespace korvet
