#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <vector>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

class QHBoxLayout;
class QKeyEvent;

namespace korvet {

// Which keys the search box over a list keeps for itself. In every case Up and Down move the
// list instead of the cursor in the box, and the dialog keys (Enter, Esc, Tab) keep their
// meaning.
enum class SearchKeys {
    // Only typing edits the box: characters, Backspace, the clipboard and undo keys and
    // select-all (Ctrl+A). Keys that act only on key-down (Left, Right, Home, End, Delete, ...)
    // do nothing.
    TypingOnly,
    // As TypingOnly, but select-all does nothing either.
    TypingOnlyWithoutSelectAll,
    // Every other key keeps its normal action in the box.
    EveryKey,
};

// A key pressed in the search box over `list`: Up and Down move the list, the other keys are
// kept or used up as `keys` says. True when the key was used up.
bool searchBoxKeyDown(QKeyEvent* e, Dataset& list, SearchKeys keys);

// Which of Button1..Button3 does which job in a list window (the numbering of the buttons
// differs between the lists; each button is wired to the handler of its job).
struct ListButtons {
    int add = 1;     // "Добавить"
    int change = 2;  // "Изменить" / "Выбрать"
    int remove = 3;  // "Удалить"
};

// The shape every reference list shares: a read-only grid over a dataset, a search box that
// filters the fetched rows, the buttons "Добавить", "Изменить" / "Выбрать", "Удалить" and
// "Выход", list mode (Tag 0) and pick modes (other Tags) in which a caller borrows the list to
// choose a row. A list opens through its own run(), which returns the row chosen in a pick mode.
//
// Every time the list opens, the buttons, their captions and the default button (the one Enter
// presses) are set from the mode; no button keeps a default flag from an earlier showing.
class ListWindow : public Form {
    Q_OBJECT
public:
    // Tag of list mode.
    static constexpr int kListMode = 0;

    // The chosen flag: 1 when the last choice handed a row over to the caller, 0 otherwise.
    // Reset to 0 each time the list is activated.
    int chosen() const { return chosen_; }

    // The dataset the list shows.
    Dataset& list() const { return *list_; }

    void FormActivate() override;

protected:
    ListWindow(Forms& forms, Dataset& list, QWidget* parent);

    // The widgets every list has, named as they are here.
    DbGrid* DBGrid1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // search box
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;  // "Выход"

    // The buttons by their job.
    QPushButton* addButton() const { return button(roles_.add); }
    QPushButton* changeButton() const { return button(roles_.change); }
    QPushButton* removeButton() const { return button(roles_.remove); }

    // Search (on every change of the search text): an empty text switches the filter off (or
    // back to the mode's own condition), any other text keeps the rows searchCondition() keeps.
    void Edit1Change();
    // Search box keys; true when the key was used up.
    bool Edit1KeyDown(QKeyEvent* e);

    // Builds the window: the grid over the list with the given columns above a bottom bar with
    // the search box and the buttons.
    void buildList(const QString& caption, std::vector<ColumnDef> columns,
                   const QString& searchField, SearchKeys keys, ListButtons roles);
    // A fixed dialog border (neither maximise nor resize) at the given size.
    void setFixedBorderSize(int width, int height);
    // The bottom bar: the search box, the three buttons, "Выход" (for a list's own extras).
    QHBoxLayout* buttonBar() const { return bar_; }

    // The handlers of the jobs, run when their buttons are clicked.
    virtual void addClick() = 0;
    // Change the current row (list mode) or choose it (pick modes); also the double-click.
    virtual void changeClick() = 0;
    virtual void removeClick() = 0;
    // A double-click on a row; by default the change or choice.
    virtual void rowDoubleClick() { changeClick(); }
    // The filter condition for a search text (default: the search field begins with it).
    virtual QString searchCondition(const QString& text) const;

    // List mode: Tag kListMode, "Изменить" (no default), "Добавить" and "Удалить" shown;
    // "Добавить" is the default button when addDefault, else there is none.
    void setListButtons(bool addDefault);
    // A pick mode: "Выбрать" shown (the default button when chooseDefault, else there is none);
    // "Удалить" hidden; "Добавить" hidden unless keepAdd.
    void setPickButtons(bool keepAdd, bool chooseDefault = true);

    // A condition that stays in force whatever is searched (empty: none).
    void setBaseFilter(const QString& condition);
    // Applies the base filter and the current search text to the list.
    void applyFilter();

    // Opens the list in list mode with the list-mode buttons and shows it from `from`; the
    // list is open only while shown.
    void openListMode(Form* from, bool addDefault);
    // Opens the list in the pick mode `tag` with the pick-mode buttons and the search box shown
    // and emptied, and shows it from `from`; the list is open only while shown. True when a row
    // was handed over.
    bool openPickMode(int tag, Form* from, bool keepAdd);
    // Ends a pick: the row was handed over; the list closes.
    void finishPick();

    Forms& forms_;
    int chosen_ = 0;

private:
    QPushButton* button(int n) const;
    // Makes `button` the only default button of the window (none when nullptr).
    void setDefaultButton(QPushButton* button);

    Dataset* list_;
    QString searchField_;
    SearchKeys keys_ = SearchKeys::TypingOnly;
    ListButtons roles_;
    QString baseFilter_;
    QHBoxLayout* bar_ = nullptr;
};

}  // namespace korvet
