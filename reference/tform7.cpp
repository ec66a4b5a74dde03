/*
 * Edits one product's mark, massa number and nomenclature group. run opens the group query, fills
 * the fields for Add or Change and closes the query when the dialog ends; Button1Click hands the
 * fields to products::save and accepts only when the write goes through, so a refusal leaves the
 * dialog open with its message. Edit2KeyPress passes the typing of the number through
 * products::massaKey.
 */
#include "reference/tform7.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "reference/products.h"
#include "ui/editdialog.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

TForm7::TForm7(Forms& forms, QWidget* parent)
    : Form(parent),
      item(&forms.DataModule6->ADO_DB, products::kGroupsSql),
      db_(forms.DataModule6->ADO_DB) {
    // The group query stays filtered with kGroupsFilter for every opening.
    item.setFilter(products::kGroupsFilter);
    item.setFiltered(true);

    auto* box = new QGroupBox(QStringLiteral("Данные об изделии"), this);
    Edit1 = new QLineEdit(box);
    limitTextField(Edit1, products::kMarkWidth);
    Edit1->setMinimumWidth(360);
    Edit2 = new QLineEdit(box);
    Edit2->setMaximumWidth(160);
    cb_item = new LookupCombo(box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Марка"), box), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Расценка"), box), 1, 0);
    grid->addWidget(Edit2, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Ном. группа"), box), 2, 0);
    grid->addWidget(cb_item, 2, 1);

    layoutEditDialog(*this, box, Button1, Button2);
    nameComponents({{Edit1, "Edit1"},
                    {Edit2, "Edit2"},
                    {cb_item, "cb_item"},
                    {Button1, "Button1"},
                    {Button2, "Button2"}});

    cb_item->setSource(&item, QStringLiteral("id"), QStringLiteral("s_caption"));
    onKeyPress(Edit2, [this](QKeyEvent* e) { return Edit2KeyPress(e); });
    onClick(Button1, this, [this] { Button1Click(); });
}

bool TForm7::run(Form* from, EditMode mode, const Product& product) {
    mode_ = mode;
    Tag = int(mode);
    // Opened and reloaded on each run, so the chooser shows the groups as they stand now.
    item.open();
    cb_item->reload();
    if (mode_ == EditMode::Add) {
        setWindowTitle(QStringLiteral("Заведение нового изделия (7)"));
        Edit1->clear();
        Edit2->clear();
    } else {
        setWindowTitle(QStringLiteral("Изменение данных изделия (7)"));
        productId_ = product.id;
        Edit1->setText(product.mark);
        // A product without a massa shows an empty field.
        Edit2->setText(product.massa ? formatNumber(*product.massa) : QString());
        cb_item->setKeyValue(product.group);
    }
    const bool saved = showFrom(from) == QDialog::Accepted;
    item.close();
    return saved;
}

void TForm7::Button1Click() {
    const QVariant key = cb_item->keyValue();
    // No group chosen gives an invalid key, passed on as 0.
    const products::Input in{Edit1->text(), Edit2->text(), key.isValid() ? key.toLongLong() : 0};
    const auto saved = products::save(db_, mode_, in, productId_);
    if (!saved.saved()) {
        msg::error(saved.refusal);
        return;
    }
    accept();
}

bool TForm7::Edit2KeyPress(QKeyEvent* e) {
    const QString t = e->text();
    // Backspace, keys with no text and non-printing keys go to the field unchanged.
    if (e->key() == Qt::Key_Backspace || t.isEmpty() || !t.at(0).isPrint())
        return false;
    // Ctrl and Alt combinations stay with the field, so its shortcuts still work.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = products::massaKey(t.at(0));
    // massaKey gives a null character for a key the field must not take; returning true drops it.
    if (c.isNull())
        return true;
    // A key that massaKey maps to another character is replaced: the mapped one is inserted and
    // the original dropped.
    if (c != t.at(0)) {
        Edit2->insert(QString(c));
        return true;
    }
    return false;
}

void TForm7::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
