/*
 * Edits the norm rows of one operation in a grid over an EditableModel with three columns; the
 * model's post and remove callbacks write through the norms module. run loads the operation's rows
 * and makes sure the cursor sits on a row, appending a new one if needed. Every move between cells
 * goes through onCurrentChanged. It posts a modified row before the move and then finds the target
 * row again by its key, because saving reads the rows again. written_ gathers whether any row was
 * written or deleted and is run's result. Closing by the button or by Esc posts pending edits and
 * reopens the shared Oper list.
 */
#include "reference/tform22.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "reference/norms.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

namespace {

// Copies the parsed value and its refusal text into the cell result the model checks.
ParsedCell cell(const norms::Parsed& p) {
    return {p.value, p.refusal};
}

// Used for both the shown text and the edit text of the norma and prize columns.
QString wholeNumber(const QVariant& v) {
    return QString::number(v.toLongLong());
}

// Each column gives its field, header, width, two formatters and a parser. Only price formats
// differently: once through norms::formatPrice with the system decimal mark, and once through
// formatNumber.
std::vector<EditColumn> normColumns() {
    return {
        EditColumn{QStringLiteral("norma"), QStringLiteral("Норматив"), 120, wholeNumber,
                   wholeNumber, [](const QString& t) { return cell(norms::parseNorma(t)); }},
        EditColumn{
            QStringLiteral("price"), QStringLiteral("Цена"), 120,
            [](const QVariant& v) { return norms::formatPrice(v.toDouble(), systemDecimalMark()); },
            [](const QVariant& v) { return formatNumber(v.toDouble()); },
            [](const QString& t) { return cell(norms::parsePrice(t)); }},
        EditColumn{QStringLiteral("prize"), QStringLiteral("Премия, %"), 120, wholeNumber,
                   wholeNumber, [](const QString& t) { return cell(norms::parsePrize(t)); }},
    };
}

}  // namespace

TForm22::TForm22(Forms& forms, QWidget* parent)
    : Form(parent), norm(&forms.DataModule6->ADO_DB, norms::kSelectSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Норматив"));
    model = new EditableModel(normColumns(), QStringLiteral("id"), this);
    model->setNewRowWhenEmpty(true);
    EditCallbacks callbacks;
    // A new row starts with zero norm, price and premium.
    callbacks.newRowValues = {
        {QStringLiteral("norma"), 0}, {QStringLiteral("price"), 0.0}, {QStringLiteral("prize"), 0}};
    Database& db = forms.DataModule6->ADO_DB;
    // written_ is set before the save is tried. A new row goes to norms::save without a key, and
    // an existing row goes with its id, along with the values and which columns changed. What save
    // returns is handed back to the model.
    callbacks.post = [this, &db](const EditedRow& row) -> QVariant {
        written_ = true;
        return norms::save(db, operationId_,
                           row.isNew() ? std::nullopt : std::optional<int>(row.key.toInt()),
                           row.values, row.changed);
    };
    callbacks.remove = [this, &db](const QVariant& key) {
        // Once a deletion has succeeded, written_ stays true. A refused deletion leaves it as it
        // was.
        const bool deleted = norms::removeRow(db, operationId_, key.toInt());
        written_ = written_ || deleted;
        return deleted;
    };
    model->setCallbacks(std::move(callbacks));
    DBGrid1 = new EditGrid(this);
    DBGrid1->setEditableModel(model);

    Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
    Button2 = new QPushButton(QStringLiteral("Удалить"), this);
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumWidth(90);
    nameComponents({{DBGrid1, "DBGrid1"}, {Button1, "Button1"}, {Button2, "Button2"}});
    // Enter saves through Button1. Button2 is not auto-default, so focus on it does not take over
    // Enter.
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addLayout(buttons);
    // A fixed dialog border at a fixed size.
    setFixedBorder();
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(440, 360);

    // The cell left is remembered here: the signal's own arguments are not handed on.
    wire(model, &QAbstractItemModel::modelReset, this, [this] { lastCell_ = {-1, -1}; });
    wire(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        const QModelIndex current = DBGrid1->currentIndex();
        // The previous cell is rebuilt from lastCell_ against the model as it is now, because the
        // signal's own arguments are not used.
        const QModelIndex previous =
            lastCell_.first >= 0 ? model->index(lastCell_.first, lastCell_.second) : QModelIndex();
        lastCell_ =
            current.isValid() ? std::pair{current.row(), current.column()} : std::pair{-1, -1};
        onCurrentChanged(current, previous);
    });
    // Appending goes through changeRows, so an edit in progress is saved before the new row
    // appears.
    wire(DBGrid1, &EditGrid::appendRequested, this, [this] { appendRow(); });
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button2, this, [this] { Button2Click(); });
}

bool TForm22::run(Form* from, int operationId) {
    // The callbacks read operationId_, so it is set before the model opens.
    operationId_ = operationId;
    written_ = false;
    norm.close();
    // The dataset is closed first, so opening it with the new o_id reads that operation's rows.
    norm.setParam(QStringLiteral("o_id"), operationId);
    model->open(&norm);
    showCurrent(0);
    // If no row is current, this appends one, so the grid never opens without a row to type into.
    DBGrid1ColEnter();
    DBGrid1->setFocus();
    // The dialog's own result is ignored. run reports written_, which the callbacks set while the
    // dialog was shown.
    showFrom(from);
    return written_;
}

void TForm22::showCurrent(int column) {
    // While syncing_ is set, onCurrentChanged ignores the currentChanged that setCurrentIndex
    // raises, so a move made by code does not post or drop rows a second time. lastCell_ is still
    // updated by the signal handler.
    syncing_ = true;
    if (model->currentRow() >= 0)
        DBGrid1->setCurrentIndex(model->index(model->currentRow(), std::max(0, column)));
    syncing_ = false;
}

void TForm22::DBGrid1ColEnter() {
    // With no current row, a new row is appended and shown in column 0, and newRow then comes out
    // true.
    if (model->currentRow() < 0) {
        model->appendRow();
        showCurrent(0);
    }
    newRow = model->isNewRow(model->currentRow());
}

void TForm22::DBGrid1ColExit() {
    if (model->modified())
        postRow();
}

void TForm22::postRow() {
    // A new row gets the operation's o_id as it is saved; the rows are read again.
    model->post();
}

void TForm22::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (syncing_)
        return;
    // When the grid has lost its current cell, the column is taken from the previous cell, and
    // never below 0.
    const int column = current.isValid() ? current.column() : std::max(0, previous.column());
    // The row moved to, by its key: saving may reorder the rows.
    const QVariant targetKey = current.isValid() ? model->key(current.row()) : QVariant();
    const int targetRow = current.isValid() ? current.row() : model->currentRow();
    if (model->modified())
        DBGrid1ColExit();
    else if (model->hasNewRow() && previous.isValid() && previous.row() != current.row())
        model->dropEmptyNewRow();  // nothing typed: the row goes
    // The target is clamped to the rows that are left. For example, target row 5 when only 5 rows
    // remain after an empty new row was dropped gives row 4.
    int row = std::min(targetRow, model->rowCount() - 1);
    // Within one row the cursor stays on that row, wherever saving put it.
    if (previous.isValid() && current.isValid() && previous.row() == current.row())
        row = model->currentRow();
    // Only saved rows are searched, because a new row has no key to match.
    if (targetKey.isValid())
        for (int r = 0; r < model->savedRowCount(); ++r)
            if (model->key(r) == targetKey)
                row = r;
    model->setCurrentRow(row);
    showCurrent(column);
    DBGrid1ColEnter();
}

void TForm22::changeRows(const std::function<void()>& change) {
    // The editor's text is committed into the model first, so DBGrid1ColExit sees it as modified.
    DBGrid1->commitPendingEdit();
    // The column is read before the change, because the change may move or clear the current
    // index.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1ColExit();
    change();
    showCurrent(column);
    DBGrid1ColEnter();
}

void TForm22::appendRow() {
    changeRows([this] { model->appendRow(); });
}

void TForm22::Button1Click() {
    // Commits the open editor, so the text still being typed is saved before closing.
    DBGrid1->commitPendingEdit();
    if (model->modified())
        postRow();
    // The prices list shows the new count and lowest price, on the same row.
    forms_.DataModule6->Oper.reopenKeepingPosition();
    QDialog::accept();
}

void TForm22::Button2Click() {
    changeRows([this] { model->removeCurrent(); });
}

void TForm22::reject() {
    // A save that fails has been reported; the window still closes, so that it never holds
    // the user.
    if (!msg::guarded([this] { Button1Click(); }))
        QDialog::reject();
}

}  // namespace korvet
