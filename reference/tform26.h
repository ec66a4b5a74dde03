#pragma once

#include <optional>

#include <QString>

#include "data/dataset.h"
#include "reference/listwindow.h"

namespace korvet {

// "Номенклатура (26)": the list of nomenclature groups (the level-2 entries of
// cmn_classifier.item), with add, change and delete (refused while products or records depend
// on the group) in list mode, and the group picker of the maintenance entry in pick mode 24,
// which lists only the groups in use.
//
// Pick mode, for a caller such as the maintenance entry:
//     if (forms.Form26->showPickMode(this)) {
//         groupId = forms.Form26->choice.id;
//         Edit2->setText(forms.Form26->choice.s_caption);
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

    // The group handed over by "Выбрать" (valid when chosen is 1).
    struct Choice {
        int id = 0;
        QString s_caption;  // as stored, not trimmed
    };
    Choice choice;

    // The list query and the dependants query of one group.
    Dataset item;
    Dataset item_gds;

    // Main menu "Справочники" → "Ном. группы": list mode, shown modally (from the given window),
    // item open only while shown.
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
    // Pick mode 24: only groups in use; returns true when a group was chosen (in `choice`).
    bool showPickMode(Form* from = nullptr);

    // Handlers.
    void Button2Click() override;  // "Добавить"
    void Button3Click() override;  // "Изменить" / "Выбрать", also the double-click
    void Button1Click() override;  // "Удалить"
};

}  // namespace korvet
