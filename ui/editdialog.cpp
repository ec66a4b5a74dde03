/*
 * Builds the vertical layout of an edit dialog. The fields, given either as a widget or as a
 * layout, go on top. A shared helper then adds a right-aligned row with the save and cancel
 * buttons and fixes the dialog's border.
 */
#include "ui/editdialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/wire.h"

namespace korvet {

namespace {

// The row of the save and cancel buttons under the fields already in `top`.
void addDialogButtons(Form& dialog, QVBoxLayout* top, QPushButton*& save, QPushButton*& cancel,
                      const QString& saveText, const QString& cancelText) {
    save = new QPushButton(saveText, &dialog);
    cancel = new QPushButton(cancelText, &dialog);
    save->setDefault(true);
    save->setMinimumWidth(90);
    cancel->setMinimumWidth(90);
    // Only cancel is wired here, to reject the dialog. What save does is up to the caller, who
    // gets the button back through the reference.
    onClick(cancel, &dialog, [d = &dialog] { d->reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // setFixedBorder sets the fixed size constraint only when the dialog already has a layout, and
    // the QVBoxLayout built on the dialog just before provides it.
    dialog.setFixedBorder();
}

}  // namespace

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

}  // namespace korvet
