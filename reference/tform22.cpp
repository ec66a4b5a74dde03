#include "reference/tform22.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm22::TForm22(Forms& forms, QWidget* parent)
    : Form(parent), norm(forms.DataModule6->ADO_DB), forms_(forms) {
    setWindowTitle(QStringLiteral("Норматив"));
    model = new norms::NormModel(norm, this);
    DBGrid1 = new norms::NormGrid(this);
    DBGrid1->setModel(model);
    QHeaderView* h = DBGrid1->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setDefaultAlignment(Qt::AlignCenter);
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    for (int c = 0; c < 3; ++c)
        DBGrid1->setColumnWidth(c, 120);
    h->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setFixedWidth(24);

    Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
    Button2 = new QPushButton(QStringLiteral("Удалить"), this);
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumWidth(90);
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addLayout(buttons);
    setFixedSize(440, 360);  // a fixed dialog border

    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TForm22::onCurrentChanged);
    wire(DBGrid1, &norms::NormGrid::appendRequested, this, [this] { appendRow(); });
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button2, this, [this] { Button2Click(); });
}

void TForm22::run(Form* from, int operationId) {
    model->change([&] {
        norm.close();
        norm.open(operationId);
    });
    showCurrent(0);
    DBGrid1ColEnter();
    DBGrid1->setFocus();
    showFrom(from);
}

void TForm22::showCurrent(int column) {
    syncing_ = true;
    if (norm.current() >= 0)
        DBGrid1->setCurrentIndex(model->index(norm.current(), std::max(0, column)));
    syncing_ = false;
    model->currentRowChanged();
}

void TForm22::DBGrid1ColEnter() {
    if (norm.current() < 0) {
        model->change([&] { norm.appendRow(); });
        showCurrent(0);
    }
    newRow = norm.isNewRow(norm.current());
}

void TForm22::DBGrid1ColExit() {
    if (!norm.modified())
        return;
    // A new row gets the operation's o_id as it is saved; the rows are read again.
    model->change([&] { norm.post(); });
}

void TForm22::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (syncing_)
        return;
    msg::guarded([&] {
        const int column = current.isValid() ? current.column() : std::max(0, previous.column());
        // The row moved to, by its id: saving may reorder the rows.
        const int targetId =
            current.isValid() && current.row() < norm.rowCount() ? norm.row(current.row()).id : 0;
        const int targetRow = current.isValid() ? current.row() : norm.current();
        if (norm.modified())
            DBGrid1ColExit();
        else if (norm.hasNewRow() && previous.isValid() && previous.row() != current.row())
            model->change([&] { norm.dropEmptyNewRow(); });  // nothing typed: the row goes
        int row = std::min(targetRow, norm.rowCount() - 1);
        // Within one row the cursor stays on that row, wherever saving put it.
        if (previous.isValid() && current.isValid() && previous.row() == current.row())
            row = norm.current();
        if (targetId > 0)
            for (int r = 0; r < norm.rowCount(); ++r)
                if (norm.row(r).id == targetId)
                    row = r;
        norm.setCurrent(row);
        showCurrent(column);
        DBGrid1ColEnter();
    });
}

void TForm22::changeRows(const std::function<void()>& change) {
    DBGrid1->commitPendingEdit();
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1ColExit();
    model->change(change);
    showCurrent(column);
    DBGrid1ColEnter();
}

void TForm22::appendRow() {
    changeRows([this] { norm.appendRow(); });
}

void TForm22::Button1Click() {
    DBGrid1->commitPendingEdit();
    if (norm.modified())
        model->change([&] { norm.post(); });
    Dataset& oper = forms_.DataModule6->Oper;
    const int rec = oper.recNo();
    oper.close();
    oper.open();
    if (oper.recordCount() > 0 && rec >= 1)
        oper.setRecNo(rec);
    QDialog::accept();
}

void TForm22::Button2Click() {
    changeRows([this] { norm.deleteCurrent(); });
}

void TForm22::reject() {
    // A save that fails has been reported; the window still closes, so that it never holds
    // the user.
    if (!msg::guarded([this] { Button1Click(); }))
        QDialog::reject();
}

}  // namespace korvet
