#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/dataset.h"
#include "reference/prices.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

class QKeyEvent;

namespace korvet {

// "Цены (4)": the operations with their lowest norm price and number of norm rows (the shared
// query Oper), searched anywhere in the product mark; add and change through the operation
// dialog, delete, the norms of an operation ("Цены" checked and a double-click), the export of
// every operation to a workbook, and the operation picker of the record entry.
class TForm4 : public Form {
    Q_OBJECT
public:
    explicit TForm4(Forms& forms, QWidget* parent = nullptr);

    static constexpr int kListMode = 0;
    static constexpr int kPickMode = 1;

    DbGrid* DBGrid1 = nullptr;
    QLineEdit* Edit1 = nullptr;      // search
    QCheckBox* CheckBox1 = nullptr;  // "Цены"
    QPushButton* Button1 = nullptr;  // "Добавить"
    QPushButton* Button2 = nullptr;  // "Изменить" / "Выбрать"
    QPushButton* Button3 = nullptr;  // "Удалить"
    QPushButton* Button5 = nullptr;  // "Excel"
    QPushButton* Button4 = nullptr;  // "Выход"

    // The export query: every operation with its stored price.
    Dataset XLS_Rep;

    // The operation handed over by the last choice in pick mode.
    std::optional<prices::OperationPick> pick;

    // Opens the list from `from` in list mode (kListMode) or as the operation picker
    // (kPickMode, see pickForRecord); the chosen operation comes back in pick mode.
    std::optional<prices::OperationPick> run(Form* from, int mode,
                                             const prices::PickContext& ctx = {}) {
        if (mode == kListMode) {
            showListMode(from);
            return std::nullopt;
        }
        return pickForRecord(from, ctx.recordMode, ctx.currentOperationId, ctx.dayOff, ctx.shift);
    }

    // Main menu "Справочники" → "Цены": list mode, shown modally (from the given window); Oper
    // is open while the list is shown.
    void showListMode(Form* from = nullptr);

    // The operation picker of the record entry (shown from `from`): the list in pick mode 1 on
    // the first operation (add mode, recordMode 1) or on the record's operation
    // currentOperationId (other modes). The chosen operation comes back with its price times
    // the day-off factor (dayOff) and the shift factor (shift 3 or 4), and its description;
    // nothing when the list was closed without a choice. Afterwards the filter of Oper is off
    // and Oper stays open on the chosen operation.
    std::optional<prices::OperationPick> pickForRecord(Form* from, int recordMode,
                                                       int currentOperationId, bool dayOff,
                                                       int shift);

    // Handlers.
    void FormActivate() override;
    void Edit1Change();
    bool Edit1KeyDown(QKeyEvent* e);  // true when the key was used up
    void DBGrid1DblClick();
    void Button1Click();  // "Добавить"
    void Button2Click();  // "Изменить" / "Выбрать"
    void Button3Click();  // "Удалить"
    void Button5Click();  // "Excel"

private:
    Dataset& oper() const;
    void setListButtons();
    void setPickButtons();

    Forms& forms_;
    bool dayOff_ = false;
    int shift_ = 1;
};

}  // namespace korvet
