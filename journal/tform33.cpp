/*
 * Handles one painting operator for the journal's date and shift. The operator is picked through
 * Form5 and claimed with an OwnerClaim, so no other workstation collects rows for him at the same
 * time. painting_temp and painting_temp_sum show his working rows and their totals, both bound to
 * :p_id. "Добавить" adds a group through Form134, "Удалить" removes the current row, and
 * "Сохранить" pays the rows with painting::save and closes. done() always discards the operator's
 * unpaid rows and releases the claim, whichever way the window closes.
 */
#include "journal/tform33.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "journal/painting.h"
#include "journal/tform134.h"
#include "journal/workinglist.h"
#include "reference/tform5.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm33::TForm33(Forms& forms, QWidget* parent)
    : Form(parent),
      painting_temp(&forms.DataModule6->ADO_DB, painting::kListSql),
      painting_temp_sum(&forms.DataModule6->ADO_DB, painting::kTotalsSql),
      forms_(forms),
      claim_(painting::kRows) {
    setWindowTitle(QStringLiteral("Оператор рокраски (33)"));

    GroupBox1 = new QGroupBox(QStringLiteral("Закрыто мастером"), this);
    Edit1 = new QLineEdit(GroupBox1);
    // The operator can only be set through Button3, which also takes the claim; typing a name
    // would bypass it.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);  // skipped by Tab
    Edit1->setMinimumWidth(320);
    Button3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    Button3->setFixedWidth(32);
    DBEdit1 = new QLineEdit(GroupBox1);
    DBEdit2 = new QLineEdit(GroupBox1);
    for (QLineEdit* e : {DBEdit1, DBEdit2})
        e->setReadOnly(true);
    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("ФИО"), GroupBox1), 0, 0);
    g->addWidget(Edit1, 0, 1, 1, 3);
    g->addWidget(Button3, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Сумма (р.)"), GroupBox1), 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Время (ч.)"), GroupBox1), 1, 2);
    g->addWidget(DBEdit2, 1, 3);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns({{QStringLiteral("marka"), QStringLiteral("ФИО"), {}, true, 180},
                         {QStringLiteral("vid"), QStringLiteral("Должность"), {}, true, 180},
                         {QStringLiteral("color"), QStringLiteral("color"), {}, true, 60},
                         {QStringLiteral("f_time"), QStringLiteral("Время (ч.)"), {}, true, 80},
                         {QStringLiteral("f_count"), QStringLiteral("Сумма (р.)"), {}, true, 90}});
    DBGrid1->setDataset(&painting_temp);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumSize(DBGrid1->contentWidth() + 24, 220);

    Button5 = new QPushButton(QStringLiteral("Добавить"), this);
    Button7 = new QPushButton(QStringLiteral("Удалить"), this);
    Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
    Button2 = new QPushButton(QStringLiteral("Выход"), this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button5);
    buttons->addWidget(Button7);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(DBGrid1, 1);
    v->addLayout(buttons);
    setFixedBorder();

    onClick(Button3, this, [this] { Button3Click(); });
    onClick(Button5, this, [this] { Button5Click(); });
    onClick(Button7, this, [this] { Button7Click(); });
    onClick(Button1, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    nameComponents({{GroupBox1, "GroupBox1"},
                    {Edit1, "Edit1"},
                    {Button3, "Button3"},
                    {DBEdit1, "DBEdit1"},
                    {DBEdit2, "DBEdit2"},
                    {DBGrid1, "DBGrid1"},
                    {Button5, "Button5"},
                    {Button7, "Button7"},
                    {Button1, "Button1"},
                    {Button2, "Button2"}});
}

Database& TForm33::db() const {
    // All queries, locks and claims go through this one connection. The session lock behind the
    // claim belongs to it, so the claim and its release must use the same connection.
    return forms_.DataModule6->ADO_DB;
}

bool TForm33::run(Form* from, const records::JournalDay& day) {
    day_ = day;
    // run returns saved_ after the window closes, so it must start false for every showing.
    saved_ = false;
    Edit1->clear();
    painting_temp.close();
    painting_temp_sum.close();
    // Only the list gets parameter 0 here. Both datasets stay closed until an operator is chosen,
    // so the list and the totals start empty.
    painting_temp.setParam(QStringLiteral("p_id"), 0);
    operatorId_ = 0;
    showTotals();
    showFrom(from);
    return saved_;
}

void TForm33::done(int r) {
    // Runs before Form::done for every way of closing, so the unpaid rows and the claim never
    // outlive the window.
    discardOnClose(db(), painting::kRows, claim_);
    Form::done(r);
}

void TForm33::showTotals() {
    // The totals are read only from an open, non-empty dataset. While it is closed, for example
    // after a save, both fields are blanked instead of reading a missing row.
    const bool any = painting_temp_sum.isOpen() && !painting_temp_sum.isEmpty();
    DBEdit1->setText(any ? formatNumber(painting_temp_sum.asDouble(QStringLiteral("f_count")))
                         : QString());
    DBEdit2->setText(any ? formatNumber(painting_temp_sum.asDouble(QStringLiteral("f_time")))
                         : QString());
}

void TForm33::reopen() {
    // Both datasets are closed before their parameter changes, so that open() reads the new
    // operator's rows and totals.
    painting_temp.close();
    painting_temp_sum.close();
    painting_temp.setParam(QStringLiteral("p_id"), operatorId_);
    painting_temp_sum.setParam(QStringLiteral("p_id"), operatorId_);
    painting_temp.open();
    painting_temp_sum.open();
    showTotals();
}

void TForm33::Button3Click() {
    if (const auto worker = forms_.Form5->run(this, TForm5::kPickPainting)) {
        // Another workstation collecting rows for him keeps them.
        if (!claim_.take(db(), worker->id)) {
            msg::error(painting::kOperatorBusy);
            return;
        }
        Edit1->setText(worker->fio);
        operatorId_ = worker->id;
    }
    // This is also reached when the picker is cancelled. In that case an operator already claimed
    // gets his rows discarded and his list reopened.
    if (claim_.owner() == 0)
        return;  // no operator: no rows of ours
    // Rows left over for this operator are discarded: he starts empty.
    painting::kRows.discard(db(), claim_.owner());
    reopen();
}

void TForm33::Button5Click() {
    // Rows without an operator would belong to no one.
    if (operatorId_ == 0) {
        msg::error(painting::kChooseOperator);
        return;
    }
    // Form134 returns true even when the database refused the row. The list is read again so that
    // it shows what is actually stored.
    if (forms_.Form134->run(this, day_, operatorId_, Edit1->text()))
        reopen();
}

void TForm33::Button7Click() {
    // removeCurrentRow asks first and returns false on an empty list or on No; only an actual
    // removal triggers the reread.
    if (removeCurrentRow(db(), painting::kRows, painting_temp, QStringLiteral("id")))
        reopen();
}

void TForm33::Button1Click() {
    if (!painting_temp.isEmpty()) {
        // Saving needs the claimed owner, the shift and the dates of the journal day. saved_
        // becomes what run returns once the window closes.
        saved_ = painting::save(db(), claim_.owner(), day_.shift, day_.date, day_.today);
        // The totals are closed and blanked after the save attempt, whatever its result.
        painting_temp_sum.close();
        showTotals();
        if (!saved_)
            msg::error(painting::kNothingToSave);
    }
    // Every path closes by reject(). The result reaches the caller through saved_, and done() then
    // discards whatever rows the save left.
    reject();
}

}  // namespace korvet
