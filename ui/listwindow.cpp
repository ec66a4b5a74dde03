/*
 * Builds the reference-list window and runs its modes. buildList creates the grid, search box and
 * buttons and wires them to the virtual job handlers. The open…Mode methods open the dataset, set
 * the buttons for the mode and show the window, then close the dataset when showFrom returns. Each
 * search edit rebuilds the dataset filter from the base condition and a prefix search, and
 * searchBoxKeyDown decides which keys the box keeps. A pick reports its result through chosen_,
 * which finishPick sets.
 */
#include "ui/listwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/filter.h"
#include "ui/wire.h"

namespace korvet {

ListWindow::ListWindow(Forms& forms, Dataset& list, QWidget* parent)
    : Form(parent), forms_(forms), list_(&list) {}

QPushButton* ListWindow::button(int n) const {
    // Numbers 1 to 3 give those buttons; any other number, 0 included, gives Button4.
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
    nameComponents({{DBGrid1, "DBGrid1"},
                    {Edit1, "Edit1"},
                    {Button1, "Button1"},
                    {Button2, "Button2"},
                    {Button3, "Button3"},
                    {Button4, "Button4"}});
    // Captions go by job, so the ListButtons numbering decides which of Button1..Button3 shows
    // which text; the buttons must exist first.
    addButton()->setText(QStringLiteral("Добавить"));
    changeButton()->setText(QStringLiteral("Изменить"));
    removeButton()->setText(QStringLiteral("Удалить"));
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
        b->setMinimumWidth(90);
        // A button that had the focus does not stay the default: the mode decides it.
        b->setAutoDefault(false);
    }

    // The bar holds the job buttons in job order, not by number, then Button4; lists add extras
    // through buttonBar().
    bar_ = new QHBoxLayout;
    bar_->addWidget(Edit1, 1);
    bar_->addSpacing(12);
    bar_->addWidget(addButton());
    bar_->addWidget(changeButton());
    bar_->addWidget(removeButton());
    bar_->addSpacing(12);
    bar_->addWidget(Button4);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addLayout(bar_);

    wire(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    onKeyPress(Edit1, [this](QKeyEvent* e) { return Edit1KeyDown(e); });
    wire(DBGrid1, &DbGrid::rowDoubleClicked, this, [this] { rowDoubleClick(); });
    onClick(addButton(), this, [this] { addClick(); });
    onClick(changeButton(), this, [this] { changeClick(); });
    onClick(removeButton(), this, [this] { removeClick(); });
    // Button4 rejects, so chosen_ keeps its 0 and a pick reports no row.
    onClick(Button4, this, [this] { reject(); });
    setSizeGripEnabled(false);
}

void ListWindow::setFixedBorderSize(int width, int height) {
    setFixedBorder();
    // The layout's constraint goes back to the default so the fixed size set next decides the
    // window's size.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(width, height);
}

void ListWindow::setDefaultButton(QPushButton* b) {
    // Every push button of the window is cleared, including those a list adds itself, so at most
    // one stays the default.
    for (QPushButton* each : findChildren<QPushButton*>())
        if (each != b)
            each->setDefault(false);
    if (b)
        b->setDefault(true);
}

void ListWindow::setListButtons(bool addDefault) {
    Tag = kListMode;
    // A pick mode renames the change button and hides others, so list mode restores the caption
    // and shows them again.
    changeButton()->setText(QStringLiteral("Изменить"));
    addButton()->setVisible(true);
    removeButton()->setVisible(true);
    setDefaultButton(addDefault ? addButton() : nullptr);
}

void ListWindow::setPickButtons(bool keepAdd, bool chooseDefault) {
    // The Tag is left as it is; openPickMode sets it before calling this.
    changeButton()->setText(QStringLiteral("Выбрать"));
    changeButton()->setVisible(true);
    removeButton()->setVisible(false);
    if (!keepAdd)
        addButton()->setVisible(false);
    setDefaultButton(chooseDefault ? changeButton() : nullptr);
}

void ListWindow::setBaseFilter(const QString& condition) {
    baseFilter_ = condition;
}

QString ListWindow::searchCondition(const QString& text) const {
    // A prefix match: the text "ab" becomes the pattern "ab%" on the search field.
    return likeFilter(searchField_, text + QLatin1Char('%'));
}

void ListWindow::applyFilter() {
    // Edit1 is null until buildList runs; the condition is then the base filter alone.
    const QString text = Edit1 ? Edit1->text() : QString();
    QString condition;
    if (!text.isEmpty())
        condition = searchCondition(text);
    // With base "A=1" and text "ab" the condition is "A=1 and " plus the search condition; both
    // empty switch filtering off and leave the stored filter string untouched.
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
    chosen_ = 0;
    if (Edit1->isVisible())
        Edit1->setFocus();
}

void ListWindow::openListMode(Form* from, bool addDefault) {
    list_->open();
    setListButtons(addDefault);
    showFrom(from);
    // The dataset is closed again once showFrom returns.
    list_->close();
}

bool ListWindow::openPickMode(int tag, Form* from, bool keepAdd) {
    Tag = tag;
    chosen_ = 0;
    list_->open();
    setPickButtons(keepAdd);
    Edit1->setVisible(true);
    // Clearing a non-empty box emits textChanged, so applyFilter drops the previous search from
    // the filter.
    Edit1->clear();
    showFrom(from);
    list_->close();
    // Only finishPick sets chosen_ to 1; closing the window any other way leaves the 0 set above.
    return chosen_ == 1;
}

void ListWindow::finishPick() {
    // chosen_ is set before accept() so openPickMode can read it after showFrom returns.
    chosen_ = 1;
    accept();
}

bool searchBoxKeyDown(QKeyEvent* e, Dataset& list, SearchKeys keys) {
    switch (e->key()) {
        // Up and Down are used up in every mode and move the dataset's current row, not the text
        // cursor.
        case Qt::Key_Up:
            list.prior();
            return true;
        case Qt::Key_Down:
            list.next();
            return true;
        default:
            break;
    }
    if (keys == SearchKeys::EveryKey)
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
        // Ctrl+A passes for TypingOnly and is used up for TypingOnlyWithoutSelectAll; any other
        // Ctrl combination is used up.
        if (e->matches(QKeySequence::SelectAll))
            return keys == SearchKeys::TypingOnlyWithoutSelectAll;
        return true;
    }
    // Other keys pass only when they type a printable character: Left has no text and is used up,
    // while "a" reaches the box.
    const QString t = e->text();
    return t.isEmpty() || !t.at(0).isPrint();
}

}  // namespace korvet
