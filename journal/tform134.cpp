/*
 * Lists the painted groups of one date and shift for the painting operator's window and turns the
 * chosen group into one of the operator's working rows. run sets the dataset's parameters, shows
 * the choice and reports whether a write was attempted. "Выбрать" or a double-click asks the
 * operator's hours through Form132. It reads the group's ids, colour, amount and time from the
 * current row, derives the rate and writes the row with painting::addRow on DataModule6's
 * connection.
 */
#include "journal/tform134.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "journal/painting.h"
#include "reference/tform132.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm134::TForm134(Forms& forms, QWidget* parent)
    : Form(parent), painting(&forms.DataModule6->ADO_DB, painting::kGroupsSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Выбор операции (134)"));
    DBGrid2 = new DbGrid(this);
    DBGrid2->setColumns(
        {{QStringLiteral("marka"), QStringLiteral("Марка изделия"), {}, true, 200},
         {QStringLiteral("vid"), QStringLiteral("Операция"), {}, true, 200},
         {QStringLiteral("color"), QStringLiteral("Цвет"), Qt::AlignCenter, true, 60},
         {QStringLiteral("f_summ"), QStringLiteral("Сумма (р.)"), {}, true, 90},
         {QStringLiteral("t_time"), QStringLiteral("Время (ч.)"), {}, true, 80}});
    DBGrid2->setDataset(&painting);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    // The grid is at least as wide as its columns plus 24 pixels, and at least 300 pixels high.
    DBGrid2->setMinimumSize(DBGrid2->contentWidth() + 24, 300);

    Button1 = new QPushButton(QStringLiteral("Выбрать"), this);
    Button2 = new QPushButton(QStringLiteral("Выход"), this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid2, 1);
    v->addLayout(buttons);
    setFixedBorder();

    onClick(Button1, this, [this] { Button1Click(); });
    // A double-click on a row behaves exactly like "Выбрать", including its checks.
    wire(DBGrid2, &DbGrid::rowDoubleClicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    nameComponents({{DBGrid2, "DBGrid2"}, {Button1, "Button1"}, {Button2, "Button2"}});
}

bool TForm134::run(Form* from, const records::JournalDay& day, int operatorId,
                   const QString& operatorName) {
    operatorId_ = operatorId;
    operatorName_ = operatorName;
    // Reset on each showing, so a row written in an earlier showing does not make this one report
    // a write.
    attempted_ = false;
    // Closed before the parameters are set, so that open() reads the groups of this date and shift
    // rather than those of the last showing.
    painting.close();
    painting.setParam(QStringLiteral("i_smena"), day.shift);
    painting.setParam(QStringLiteral("d_date"), day.date);
    painting.open();
    showFrom(from);
    painting.close();
    return attempted_;
}

void TForm134::Button1Click() {
    // An empty list has no current row to read the group from.
    if (painting.isEmpty())
        return;
    const auto typed = forms_.Form132->run(this, operatorName_);
    if (!typed)
        return;  // the choice stays open
    // The operator's hours and rate on the group.
    const double hours = *typed;
    painting::Group g;
    g.productId = painting.asInt(QStringLiteral("i_id"));
    g.operationId = painting.asInt(QStringLiteral("o_id"));
    g.colour = painting.asInt(QStringLiteral("color"));
    g.amount = painting.asDouble(QStringLiteral("f_summ"));
    g.hours = painting.asDouble(QStringLiteral("t_time"));
    // The rate comes from the group's own amount and time, not from the hours the operator typed;
    // those are passed to addRow separately.
    const double rate = painting::rate(g.amount, g.hours);
    if (!painting::addRow(forms_.DataModule6->ADO_DB, g, operatorId_, rate, hours))
        msg::error(WorkingRows::kCannotSave);
    // Set even when the write was refused, after its message. The caller then reads its list again
    // in both cases.
    attempted_ = true;
    accept();
}

}  // namespace korvet
