#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <optional>

#include "data/dataset.h"
#include "reference/prices.h"
#include "ui/listwindow.h"

namespace korvet {

// "Цены (4)": the operations with their lowest norm price and number of norm rows (the shared
// query Oper), searched anywhere in the product mark; add and change through the operation
// dialog, delete (refused while records use the operation), the norms of an operation ("Цены"
// checked and a double-click), the export of every operation to a workbook, and the operation
// picker of the record entry.
class TForm4 : public ListWindow {
    Q_OBJECT
public:
    explicit TForm4(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kPickMode = 1;

    // The export query: every operation with its stored price.
    Dataset XLS_Rep;

    // Opens the list from `from`. List mode (kListMode): Oper is open while the list is shown,
    // and the search of the last showing stays. The operation picker of the record entry
    // (kPickMode): the list stands on the first operation (ctx.recordMode Add, adding a record)
    // or on the record's operation ctx.currentOperationId; the chosen operation comes back with
    // its price times the day-off and shift factors, and its description; nothing when the list
    // was closed without a choice. Afterwards the filter of Oper is off and Oper stays open on
    // the chosen operation.
    std::optional<prices::OperationPick> run(Form* from, int mode,
                                             const prices::PickContext& ctx = {});

    void FormActivate() override;

protected:
    void addClick() override;        // "Добавить"
    void changeClick() override;     // "Изменить" / "Выбрать"
    void removeClick() override;     // "Удалить"
    void rowDoubleClick() override;  // the norms with "Цены" checked, else as "Изменить"
    QString searchCondition(const QString& text) const override;

private:
    void exportClick();  // "Excel"
    // Reads the operations again after the operation `id` was written, and stands on it.
    void showWritten(int id);

    QCheckBox* CheckBox1 = nullptr;  // "Цены"
    QPushButton* Button5 = nullptr;  // "Excel"

    prices::PickContext ctx_;
    std::optional<prices::OperationPick> pick_;
};

}  // namespace korvet
