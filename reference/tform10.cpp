/*
 * Builds the operation dialog and runs it. run fills the fields for the mode, and the two "..."
 * pickers set the product and kind text together with their ids. Button1Click gathers the fields
 * and ids into an OperationInput and calls prices::saveOperation. savedId_ carries the written id
 * from the click to run's return value.
 */
#include "reference/tform10.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "data/datamodule.h"
#include "reference/prices.h"
#include "reference/tform3.h"
#include "reference/tform8.h"
#include "ui/editdialog.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm10::TForm10(Forms& forms, QWidget* parent) : Form(parent), forms_(forms) {
    GroupBox1 = new QGroupBox(QStringLiteral("Цена операции"), this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    // Read-only, so the mark and kind can change only through the pickers, which keeps the shown
    // text in step with productId_ and kindId_.
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
        e->setMinimumWidth(320);
    }
    Button3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    Button4 = new QPushButton(QStringLiteral("..."), GroupBox1);
    for (QPushButton* b : {Button3, Button4}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->addItems({QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")});
    ComboBox1->setCurrentIndex(0);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(new QLabel(QStringLiteral("Марка изделия"), GroupBox1), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Button3, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Операция"), GroupBox1), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Button4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Вид"), GroupBox1), 2, 0);
    grid->addWidget(ComboBox1, 2, 1);

    layoutEditDialog(*this, GroupBox1, Button1, Button2);
    nameComponents({{GroupBox1, "GroupBox1"},
                    {Edit1, "Edit1"},
                    {Button3, "Button3"},
                    {Edit2, "Edit2"},
                    {Button4, "Button4"},
                    {ComboBox1, "ComboBox1"},
                    {Button1, "Button1"},
                    {Button2, "Button2"}});

    // The edits take no Tab focus, so Tab moves from the product picker to the kind picker, the
    // stage and the buttons.
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);

    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button3, this, [this] { Button3Click(); });
    onClick(Button4, this, [this] { Button4Click(); });
}

// In Add mode productId_, kindId_ and operationId_ keep the previous run's values until a picker
// sets them. saveOperation's `filled` check looks only at the cleared texts.
int TForm10::run(Form* from, EditMode mode, const Operation& op) {
    mode_ = mode;
    Tag = int(mode);
    // Reset on every run, so a cancel returns 0 even after an earlier save.
    savedId_ = 0;
    if (mode_ == EditMode::Add) {
        setWindowTitle(QStringLiteral("Заведение новой цены за операцию"));
        Edit1->clear();
        Edit2->clear();
        ComboBox1->setCurrentIndex(0);
    } else {
        setWindowTitle(QStringLiteral("Изменение данных о цене за операцию"));
        Edit1->setText(op.mark);
        Edit2->setText(op.kind);
        // Every stage other than 0 is a blank: the second item.
        ComboBox1->setCurrentIndex(op.stage == 0 ? 0 : 1);
        productId_ = op.productId;
        kindId_ = op.kindId;
        operationId_ = op.id;
    }
    // Only Button1Click sets savedId_, right before accept, so any other close returns 0.
    if (showFrom(from) != QDialog::Accepted)
        return 0;
    return savedId_;
}

void TForm10::FormActivate() {
    Button3->setFocus();
}

// A cancelled pick returns nothing, which leaves both the text and the id unchanged.
void TForm10::Button3Click() {
    if (const auto product = forms_.Form3->run(this, TForm3::kPickMode)) {
        Edit1->setText(product->marka);
        productId_ = product->id;
    }
}

void TForm10::Button4Click() {
    if (const auto kind = forms_.Form8->run(this, TForm8::kPickMode)) {
        Edit2->setText(kind->vid);
        kindId_ = kind->id;
    }
}

void TForm10::Button1Click() {
    prices::OperationInput in;
    in.mode = mode_;
    in.mark = Edit1->text();
    in.kind = Edit2->text();
    in.productId = productId_;
    in.kindId = kindId_;
    // currentIndex is -1 when no item is current; max turns that into stage 0.
    in.stage = std::max(0, ComboBox1->currentIndex());
    in.operationId = operationId_;
    const auto saved = prices::saveOperation(forms_.DataModule6->ADO_DB, in);
    // On a refusal the message is shown and the dialog stays open for correction.
    if (!saved.saved()) {
        msg::error(saved.refusal);
        return;
    }
    savedId_ = saved.id;
    accept();
}

}  // namespace korvet
