/*
 * Asks for hours worked, under a bold label with the given name. Button1Click checks the text with
 * workers::parseHours before accepting. run parses the same text again after acceptance and
 * returns the number. Cancel, or a refused entry, makes run return nothing.
 */
#include "reference/tform132.h"

#include <QGridLayout>
#include <QLabel>

#include "reference/workers.h"
#include "ui/editdialog.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

TForm132::TForm132(Forms& /*forms*/, QWidget* parent) : Form(parent) {
    setWindowTitle(QStringLiteral("Ввод данных (132)"));
    Label1 = new QLabel(this);
    Label1->setMinimumWidth(300);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Edit1 = new QLineEdit(this);
    wholeNumberField(Edit1, 6);
    Edit1->setMaximumWidth(120);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Отработано (ч.)"), this), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    layoutEditDialog(*this, grid, Button1, Button2, QStringLiteral("Запись"));
    nameComponents(
        {{Label1, "Label1"}, {Edit1, "Edit1"}, {Button1, "Button1"}, {Button2, "Button2"}});

    onClick(Button1, this, [this] { Button1Click(); });
}

// Returns nullopt on cancel, when the entry was refused (the dialog is rejected then), and when
// parsing fails.
std::optional<double> TForm132::run(Form* from, const QString& name) {
    Label1->setText(name);
    Edit1->clear();
    if (showFrom(from) != QDialog::Accepted)
        return std::nullopt;
    bool ok = false;
    const double hours = workers::parseHours(Edit1->text(), &ok);
    if (!ok)
        return std::nullopt;
    return hours;
}

void TForm132::Button1Click() {
    bool ok = false;
    // Only `ok` is used here. A bad entry shows the message and rejects the dialog instead of
    // letting the user retry.
    workers::parseHours(Edit1->text(), &ok);
    if (!ok) {
        msg::error(workers::kHoursNotPositive);
        reject();
        return;
    }
    accept();
}

void TForm132::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
