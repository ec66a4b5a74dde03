#pragma once

#include <QPushButton>
#include <functional>
#include <utility>

#include "data/dataset.h"
#include "ui/editablemodel.h"
#include "ui/form.h"
#include "ui/forms.h"

namespace korvet {

// "Норматив": the norm rows of one operation in an editable grid (norm, price, premium). A
// changed cell is saved when the cell is left; a new row gets the operation's o_id; the last
// norm row cannot be deleted. "Сохранить" (also Enter and Esc) saves what is pending, refreshes
// the prices list on the same row and closes.
class TForm22 : public Form {
    Q_OBJECT
public:
    explicit TForm22(Forms& forms, QWidget* parent = nullptr);

    // The norm rows of the operation shown, and the grid's model over them.
    Dataset norm;
    EditableModel* model = nullptr;

    // Set when entering a cell started a new row, cleared when it put an existing row into
    // editing.
    bool newRow = false;

    // Opens the norms of the operation `operationId` from `from` (the prices list). True when
    // a norm row was written or deleted.
    bool run(Form* from, int operationId);
    // The operation whose norms are shown.
    int operationId() const { return operationId_; }

    // Esc saves and closes, as "Сохранить" does.
    void reject() override;

private:
    void DBGrid1ColEnter();
    void DBGrid1ColExit();
    void Button1Click();  // "Сохранить"
    void Button2Click();  // "Удалить"

    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void appendRow();
    // Saves the pending cell, runs a change of the rows and enters the current row again in
    // the column the cursor was in.
    void changeRows(const std::function<void()>& change);
    // Shows the model's current row as the grid's current cell in the given column.
    void showCurrent(int column);
    // Posts the edits of the current row.
    void postRow();

    EditGrid* DBGrid1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Сохранить"
    QPushButton* Button2 = nullptr;  // "Удалить"

    Forms& forms_;
    int operationId_ = 0;
    bool written_ = false;
    bool syncing_ = false;
    std::pair<int, int> lastCell_{-1, -1};  // row, column of the grid's current cell
};

}  // namespace korvet
