#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <vector>

#include "data/dataset.h"
#include "ui/form.h"
#include "ui/forms.h"
#include "ui/grid.h"

class QKeyEvent;
class QLayout;

namespace korvet {

// What the search box of a list does with the keys it is given besides Up and Down.
enum class SearchKeys {
    // Up and Down move the list; every other key that only acts on key-down (Left, Right,
    // Home, End, Delete, ...) does nothing, while typed characters and Backspace still edit.
    // The dialog keys (Enter, Esc, Tab) keep their meaning; the clipboard, undo and select-all
    // keys still work.
    DiscardAll,
    // As DiscardAll, except that select-all (Ctrl+A) does nothing either.
    DiscardAllAndSelectAll,
    // Up and Down move the list; every other key keeps its normal action in the box.
    DiscardUpDown,
};

// A key pressed in the search box over `list`: Up and Down move the list, the other keys are
// kept or discarded as `keys` says. True when the key was used up.
bool searchBoxKeyDown(QKeyEvent* e, Dataset& list, SearchKeys keys);

// Hands every key press in `box` to `keyDown` before the box sees it; a key it used up (true)
// goes no further. An error in `keyDown` is shown and the key goes on to the box.
void routeKeyPresses(QLineEdit* box, std::function<bool(QKeyEvent*)> keyDown);

// The list-mode buttons of a list: change ("Изменить") no default button; add (the default
// button when addDefault) and remove visible.
void setListModeButtons(QPushButton* add, QPushButton* change, QPushButton* remove,
                        bool addDefault);
// The pick-mode buttons of a list: change ("Выбрать", the default button when chooseDefault)
// shown; add no default button, hidden unless keepAdd; remove hidden.
void setPickModeButtons(QPushButton* add, QPushButton* change, QPushButton* remove, bool keepAdd,
                        bool chooseDefault);

// Which of Button1..Button3 plays which part in a list window.
struct ListButtons {
    int add = 1;     // "Добавить"
    int change = 2;  // "Изменить" / "Выбрать"
    int remove = 3;  // "Удалить"
};

// The shape every reference list shares: a read-only grid over a dataset, a search box that
// filters the fetched rows by a prefix of one field, the buttons "Добавить", "Изменить" /
// "Выбрать", "Удалить" and "Выход", list mode (Tag 0) and pick mode (any other Tag) in which a
// caller borrows the list to choose a row.
//
// A caller of a pick mode sets the mode and shows the list through the list's own way-in
// function; when it returns, `chosen` is 1 when a row was handed over, and the list's result
// member holds the handed-over fields.
class ListWindow : public Form {
    Q_OBJECT
public:
    // Tag of list mode.
    static constexpr int kListMode = 0;

    DbGrid* DBGrid1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // search box
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;  // "Выход"

    // 1 when the last choice handed a row over to the caller, 0 otherwise. Reset to 0 each
    // time the list is activated.
    int chosen = 0;

    // The dataset the list shows.
    Dataset& list() const { return *list_; }

    // Search (on every change of the search text): an empty text switches the filter off (or
    // back to the mode's own condition), any other text keeps the rows whose search field
    // begins with it.
    void Edit1Change();
    // Search box keys; true when the key was used up.
    bool Edit1KeyDown(QKeyEvent* e);

    void FormActivate() override;

    // The handlers of Button1..Button3, run when their buttons are clicked; the part each
    // plays follows from the list's ListButtons.
    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;
    virtual void Button3Click() = 0;

    // The buttons by the part they play.
    QPushButton* addButton() const { return button(roles_.add); }
    QPushButton* changeButton() const { return button(roles_.change); }
    QPushButton* removeButton() const { return button(roles_.remove); }

protected:
    ListWindow(Forms& forms, Dataset& list, QWidget* parent);

    // Builds the window: the grid over the list with the given columns above a bottom bar with
    // the search box and the buttons.
    void buildList(const QString& caption, std::vector<ColumnDef> columns,
                   const QString& searchField, SearchKeys keys, ListButtons roles);

    // The list-mode buttons: "Изменить" not default; "Добавить" (default when addDefault) and
    // "Удалить" visible.
    void setListButtons(bool addDefault);
    // The pick-mode buttons: "Выбрать" (the default button when chooseDefault); "Удалить"
    // hidden; "Добавить" hidden unless keepAdd.
    void setPickButtons(bool keepAdd, bool chooseDefault = true);

    // A condition that stays in force whatever is searched (empty: none).
    void setBaseFilter(const QString& condition);
    // Applies the base filter and the current search text to the list.
    void applyFilter();

    // List mode (Tag kListMode) with the list-mode buttons, shown from the given window; the
    // list is open only while shown.
    void showList(Form* from, bool addDefault);
    // The pick mode `tag` with the pick-mode buttons and the search box shown and emptied,
    // shown from the given window; the list is open only while shown. True when a row was
    // handed over.
    bool showPick(int tag, Form* from, bool keepAdd);
    // Ends a pick: the row was handed over; the list closes.
    void finishPick();
    // Closes and opens the list again and puts the cursor on the given record number (or the
    // last row when the list got shorter).
    void reopenAt(int recNo);

    Forms& forms_;

private:
    QPushButton* button(int n) const;
    Dataset* list_;
    QString searchField_;
    SearchKeys keys_ = SearchKeys::DiscardAll;
    ListButtons roles_;
    QString baseFilter_;
};

// Lays out an edit dialog: its fields above a row with the save button (the default button) and
// the cancel button (also Esc) at the right; the dialog keeps the size of its content. The two
// buttons are made here, after the fields, so that Tab reaches them last.
void layoutEditDialog(Form& dialog, QWidget* fields, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText = QStringLiteral("Записать"),
                      const QString& cancelText = QStringLiteral("Отмена"));
// The same for fields held by a layout.
void layoutEditDialog(Form& dialog, QLayout* fields, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText = QStringLiteral("Записать"),
                      const QString& cancelText = QStringLiteral("Отмена"));

// A drop-down chooser over a dataset (key field, shown field). It keeps its choice by key:
// after the dataset is reopened it shows the row with the same key again, or nothing.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);
    void setSource(Dataset* ds, const QString& keyField, const QString& listField);
    // Reads the rows of the open dataset again, keeping the chosen key.
    void reload();
    // The chosen key (invalid when nothing is chosen).
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);
    // The text shown (empty when nothing is chosen).
    QString shownText() const;

private:
    Dataset* ds_ = nullptr;
    QString keyField_;
    QString listField_;
};

}  // namespace korvet
