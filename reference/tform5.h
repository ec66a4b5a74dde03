#pragma once

#include <QString>
#include <optional>

#include "ui/listwindow.h"

namespace korvet {

// "Список рабочих": the list of workers (the shared query Workers over accounts_dep.person),
// with add, change and delete in list mode, and the worker picker of the record entry, its
// auxiliary workers, the maintenance entry and the painting operator in the pick modes.
//
// A caller such as the record entry:
//     if (const auto worker = forms.Form5->run(this, TForm5::kPickRecordWorker)) {
//         Edit1->setText(worker->fio);
//         workerId = worker->id;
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

    // The worker handed over by "Выбрать".
    struct Choice {
        int id = 0;
        QString fio;       // trimmed of surrounding blanks
        double hours = 0;  // kPickAuxiliary only
    };

    // Opens the list from `from` in list mode (kListMode; the search text and filter of the
    // last showing stay) or a pick mode (the search box emptied, so the whole list shows).
    // In a pick mode the chosen worker comes back, nothing when the list was closed without a
    // choice. Workers is open only while the list is shown.
    std::optional<Choice> run(Form* from, int mode);

protected:
    void addClick() override;     // "Добавить"
    void changeClick() override;  // "Изменить" / "Выбрать", also the double-click
    void removeClick() override;  // "Удалить"

private:
    std::optional<Choice> choice_;
};

}  // namespace korvet
