/*
 * Provides the shared list window: a grid over a Dataset with a search box and add, change, remove
 * and exit buttons, used both for browsing and for picking one row. buildList creates and connects
 * the widgets; showList or showPick then opens the dataset, sets the buttons for the mode, shows
 * the window through showFrom and closes the dataset afterwards. Typing narrows the dataset with a
 * prefix filter joined to any base filter, while key presses pass first through searchBoxKeyDown
 * by way of an event filter. The file also lays out edit dialogs with a save and cancel row, and
 * defines LookupCombo, a combo box filled from a dataset's key and list fields.
 */
#include "reference/listwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/filter.h"
#include "ui/messages.h"

namespace korvet {

// Only the dataset's address is stored, so the dataset must outlive the window.
ListWindow::ListWindow(Forms& forms, Dataset& list, QWidget* parent)
    : Form(parent), forms_(forms), list_(&list) {}

// Any number other than 1, 2 or 3 gives Button4, the exit button.
QPushButton* ListWindow::button(int n) const {
    switch (n) {
        case 1:
            return Button1;
        case 2:
            return Button2;
        case 3:
            return Button3;
        default:
            return Button4;
    }
}

// Must run before showList, showPick or FormActivate, which use Edit1 and the buttons without
// checking them.
void ListWindow::buildList(const QString& caption, std::vector<ColumnDef> columns,
                           const QString& searchField, SearchKeys keys, ListButtons roles) {
    setWindowTitle(caption);
    searchField_ = searchField;
    keys_ = keys;
    roles_ = roles;

    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns(std::move(columns));
    DBGrid1->setDataset(list_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    Edit1 = new QLineEdit(this);
    Edit1->setClearButtonEnabled(false);
    Edit1->setPlaceholderText(QStringLiteral("Поиск"));
    Edit1->setMinimumWidth(180);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(QStringLiteral("Выход"), this);
    addButton()->setText(QStringLiteral("Добавить"));
    changeButton()->setText(QStringLiteral("Изменить"));
    removeButton()->setText(QStringLiteral("Удалить"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        b->setMinimumWidth(90);

    auto* bar = new QHBoxLayout;
    bar->addWidget(Edit1, 1);
    bar->addSpacing(12);
    bar->addWidget(addButton());
    bar->addWidget(changeButton());
    bar->addWidget(removeButton());
    bar->addSpacing(12);
    bar->addWidget(Button4);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addLayout(bar);

    connect(Edit1, &QLineEdit::textChanged, this,
            [this] { msg::guarded([this] { Edit1Change(); }); });
    routeKeyPresses(Edit1, [this](QKeyEvent* e) { return Edit1KeyDown(e); });
    // A double-click acts as a click on the change button, which reads Изменить in list mode and
    // Выбрать in pick mode.
    connect(DBGrid1, &DbGrid::rowDoubleClicked, this, [this] { changeButton()->click(); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button3Click(); }); });
    // Exit rejects the dialog, so chosen stays 0 and showPick returns false.
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    setSizeGripEnabled(false);
}

void ListWindow::setListButtons(bool addDefault) {
    setListModeButtons(addButton(), changeButton(), removeButton(), addDefault);
}

void ListWindow::setPickButtons(bool keepAdd, bool chooseDefault) {
    setPickModeButtons(addButton(), changeButton(), removeButton(), keepAdd, chooseDefault);
}

void ListWindow::setBaseFilter(const QString& condition) {
    baseFilter_ = condition;
}

// The typed text becomes a prefix pattern (text plus %) on searchField_, placed after the base
// filter and joined with "and"; a base of "a=1" and the text "ab" give "a=1 and " followed by
// likeFilter's condition. With neither present, filtering is switched off rather than set to an
// empty condition. Before buildList, Edit1 is null and only the base filter applies.
void ListWindow::applyFilter() {
    const QString text = Edit1 ? Edit1->text() : QString();
    QString condition;
    if (!text.isEmpty())
        condition = likeFilter(searchField_, text + QLatin1Char('%'));
    if (!baseFilter_.isEmpty())
        condition =
            condition.isEmpty() ? baseFilter_ : baseFilter_ + QStringLiteral(" and ") + condition;
    if (condition.isEmpty()) {
        list_->setFiltered(false);
        return;
    }
    list_->setFilter(condition);
    list_->setFiltered(true);
}

void ListWindow::Edit1Change() {
    applyFilter();
}

bool ListWindow::Edit1KeyDown(QKeyEvent* e) {
    return searchBoxKeyDown(e, *list_, keys_);
}

void ListWindow::FormActivate() {
    // Reset on each activation, so a pick counts only when finishPick runs during this showing.
    chosen = 0;
    if (Edit1->isVisible())
        Edit1->setFocus();
}

// The dataset is open only around showFrom: it is opened before the buttons are set and closed
// once showFrom returns.
void ListWindow::showList(Form* from, bool addDefault) {
    Tag = kListMode;
    list_->open();
    setListButtons(addDefault);
    showFrom(from);
    list_->close();
}

// Returns true only when finishPick set chosen to 1; exiting or rejecting leaves it at 0. The box
// is cleared so each pick starts from the whole list, and clearing a non-empty box fires
// textChanged, which reapplies the filter with only the base condition.
bool ListWindow::showPick(int tag, Form* from, bool keepAdd) {
    Tag = tag;
    chosen = 0;
    list_->open();
    setPickButtons(keepAdd);
    Edit1->setVisible(true);
    Edit1->clear();
    showFrom(from);
    list_->close();
    return chosen == 1;
}

void ListWindow::finishPick() {
    chosen = 1;
    // Closing with chosen already set to 1 is what makes showPick report a choice.
    accept();
}

// Reloads the dataset by closing and reopening it, then returns to record recNo when the list has
// rows and recNo is positive.
void ListWindow::reopenAt(int recNo) {
    list_->close();
    list_->open();
    if (list_->recordCount() > 0 && recNo > 0)
        list_->setRecNo(recNo);
}

// With addDefault, Enter in the search box, which searchBoxKeyDown lets through, clicks the add
// button.
void setListModeButtons(QPushButton* add, QPushButton* change, QPushButton* remove,
                        bool addDefault) {
    change->setDefault(false);
    change->setText(QStringLiteral("Изменить"));
    add->setVisible(true);
    remove->setVisible(true);
    add->setDefault(addDefault);
}

// The change button becomes the choose button and the remove button is hidden; the add button
// stays only with keepAdd. With chooseDefault, Enter in the search box clicks choose.
void setPickModeButtons(QPushButton* add, QPushButton* change, QPushButton* remove, bool keepAdd,
                        bool chooseDefault) {
    change->setText(QStringLiteral("Выбрать"));
    change->setVisible(true);
    add->setDefault(false);
    change->setDefault(chooseDefault);
    remove->setVisible(false);
    if (!keepAdd)
        add->setVisible(false);
}

// Returns true to consume the key. Up and Down always move the dataset's current row and are
// consumed, whatever keys says. With DiscardUpDown every other key reaches the box.
bool searchBoxKeyDown(QKeyEvent* e, Dataset& list, SearchKeys keys) {
    switch (e->key()) {
        case Qt::Key_Up:
            list.prior();
            return true;
        case Qt::Key_Down:
            list.next();
            return true;
        default:
            break;
    }
    if (keys == SearchKeys::DiscardUpDown)
        return false;
    // Keys that edit by their character (letters, digits, Backspace) and the dialog keys
    // (Enter for the default button, Esc, Tab) go on; the rest does nothing in the box.
    switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        // Clipboard and undo keys edit like typed characters.
        if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Copy) ||
            e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo))
            return false;
        // Consumed only with DiscardAllAndSelectAll; in any other mode Ctrl+A reaches the box.
        if (e->matches(QKeySequence::SelectAll))
            return keys == SearchKeys::DiscardAllAndSelectAll;
        // Every other Ctrl combination is swallowed.
        return true;
    }
    const QString t = e->text();
    // Keys with no printable text, such as Left, Home, Delete or F2, are swallowed, while
    // printable characters reach the box.
    return t.isEmpty() || !t.at(0).isPrint();
}

namespace {

// Runs the key presses of one widget through a handler before the widget sees them.
class KeyPressFilter : public QObject {
public:
    // The filter is a child of the target, so it is deleted along with the widget.
    KeyPressFilter(QObject* target, std::function<bool(QKeyEvent*)> keyDown)
        : QObject(target), keyDown_(std::move(keyDown)) {}

protected:
    // Only key presses reach the handler, and a true result stops the event before the box sees
    // it. used stays false unless the handler returns true.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        bool used = false;
        msg::guarded([&] { used = keyDown_(static_cast<QKeyEvent*>(event)); });
        return used;
    }

private:
    std::function<bool(QKeyEvent*)> keyDown_;
};

}  // namespace

void routeKeyPresses(QLineEdit* box, std::function<bool(QKeyEvent*)> keyDown) {
    // The box owns the filter; the handler may capture the window, which owns the box.
    box->installEventFilter(new KeyPressFilter(box, std::move(keyDown)));
}

namespace {

// The row of the save and cancel buttons under the fields already in `top`.
void addDialogButtons(Form& dialog, QVBoxLayout* top, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText, const QString& cancelText) {
    save = new QPushButton(saveText, &dialog);
    cancel = new QPushButton(cancelText, &dialog);
    // Save is the default button, so Enter in a field clicks it; its click handler is left to the
    // caller, and only cancel is connected here.
    save->setDefault(true);
    save->setMinimumWidth(90);
    cancel->setMinimumWidth(90);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // The dialog's size follows the layout's size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
}

}  // namespace

// Each overload creates the dialog's top layout, so the dialog must not already have one.
void layoutEditDialog(Form& dialog, QWidget* fields, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText, const QString& cancelText) {
    auto* top = new QVBoxLayout(&dialog);
    top->addWidget(fields);
    addDialogButtons(dialog, top, save, cancel, saveText, cancelText);
}

void layoutEditDialog(Form& dialog, QLayout* fields, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText, const QString& cancelText) {
    auto* top = new QVBoxLayout(&dialog);
    top->addLayout(fields);
    addDialogButtons(dialog, top, save, cancel, saveText, cancelText);
}

// The popup shows up to ten items, and the box is wide enough for at least 30 characters.
LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
    setMaxVisibleItems(10);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
}

// The dataset is not owned; reload can fill the box again after the dataset reopens.
void LookupCombo::setSource(Dataset* ds, const QString& keyField, const QString& listField) {
    ds_ = ds;
    keyField_ = keyField;
    listField_ = listField;
    reload();
}

// The selected key is read before the clear and chosen again after the fill. Signals are blocked
// meanwhile, so the temporary empty selection is never reported, but the reselection comes after
// unblocking and does emit. With no dataset, or a closed one, the box ends up empty.
void LookupCombo::reload() {
    const QVariant key = keyValue();
    blockSignals(true);
    clear();
    if (ds_ && ds_->isOpen()) {
        const int k = ds_->fieldIndex(keyField_);
        const int l = ds_->fieldIndex(listField_);
        for (int r = 0; r < ds_->recordCount(); ++r)
            addItem(ds_->cell(r, l).toString(), ds_->cell(r, k));
    }
    setCurrentIndex(-1);
    blockSignals(false);
    if (key.isValid())
        setKeyValue(key);
}

QVariant LookupCombo::keyValue() const {
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

// Compares numerically when both the key and the item convert to numbers, so 5, 5.0 and "5" all
// match; otherwise it compares them as text. A null or invalid key, or one that is not found,
// clears the selection to index -1.
void LookupCombo::setKeyValue(const QVariant& key) {
    int found = -1;
    if (key.isValid() && !key.isNull()) {
        bool ok1 = false;
        const double k = key.toDouble(&ok1);
        for (int i = 0; i < count(); ++i) {
            bool ok2 = false;
            const double v = itemData(i).toDouble(&ok2);
            if ((ok1 && ok2) ? v == k : itemData(i).toString() == key.toString()) {
                found = i;
                break;
            }
        }
    }
    setCurrentIndex(found);
}

QString LookupCombo::shownText() const {
    // Gives an empty text when nothing is selected.
    return currentIndex() >= 0 ? currentText() : QString();
}

}  // namespace korvet
