#pragma once

#include <optional>

#include <QString>

#include "reference/listwindow.h"

namespace korvet {

// "Список рабочих": the list of workers (the shared query Workers over accounts_dep.person),
// with add, change and delete in list mode, and the worker picker of the record entry, its
// auxiliary workers, the maintenance entry and the painting operator in the pick modes.
//
// Pick mode, for a caller such as the record entry:
//     if (forms.Form5->showPickMode(TForm5::kPickRecordWorker, this)) {
//         Edit1->setText(forms.Form5->choice.fio);
//         workerId = forms.Form5->choice.id;
//     }
// In kPickAuxiliary the choice also carries the hours typed into the hours dialog.
class TForm5 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm5(Forms& forms, QWidget* parent = nullptr);

    // Tag values besides kListMode.
    static constexpr int kPickRecordWorker = 1;  // worker of a production record
    static constexpr int kPickAuxiliary = 11;    // auxiliary worker with the hours worked
    static constexpr int kPickMaintenance = 24;  // worker of a maintenance record
    static constexpr int kPickPainting = 33;     // the painting operator

    // The worker handed over by "Выбрать" (valid when chosen is 1).
    struct Choice {
        int id = 0;
        QString fio;       // trimmed of surrounding blanks
        double hours = 0;  // kPickAuxiliary only
    };
    Choice choice;

    // Main menu "Справочники" → "Рабочие": list mode, shown modally (from the given window),
    // Workers open only while shown. The search text and filter of the last showing stay.
    // Opens the list from `from` in list mode (kListMode) or a pick mode; in a pick mode the
    // chosen worker comes back, nothing when the list was closed without a choice.
    std::optional<Choice> run(Form* from, int mode) {
        if (mode == kListMode) {
            showListMode(from);
            return std::nullopt;
        }
        if (!showPickMode(mode, from))
            return std::nullopt;
        return choice;
    }

    void showListMode(Form* from = nullptr);
    // A pick mode: returns true when a worker was handed over; it is then in `choice`. The
    // search field is emptied, so the whole list shows.
    bool showPickMode(int tag, Form* from = nullptr);

    // Handlers.
    void Button1Click() override;  // "Добавить"
    void Button2Click() override;  // "Изменить" / "Выбрать", also the double-click
    void Button3Click() override;  // "Удалить"
};

}  // namespace korvet
