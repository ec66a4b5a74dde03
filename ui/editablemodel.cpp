/*
 * Presents a dataset as an editable table in which only the current row holds unsaved edits, with
 * an optional trailing new row, and shows it in a grid view. Reads go through value(), which
 * prefers the current row's pending edits, then the new row's defaults from the callbacks, then
 * the dataset cell. setText parses typed text per column and moves the current row first. post()
 * lays the edits over the full row, hands it to the post callback, then reopens the dataset
 * through read() and returns to the row whose key the callback gave back. Row changes reset the
 * model and end by emitting currentRowChanged, and the grid regrows its columns on each reset.
 */
#include "ui/editablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "data/numbers.h"
#include "ui/grid.h"
#include "ui/messages.h"

namespace korvet {

EditableModel::EditableModel(std::vector<EditColumn> columns, QString keyField, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), keyField_(std::move(keyField)) {}

void EditableModel::open(Dataset* ds) {
    beginResetModel();
    ds_ = ds;
    newRow_ = false;
    edits_.clear();
    current_ = -1;
    read(QVariant(), 0);
    endResetModel();
    emit currentRowChanged(current_);
}

// A missing or closed dataset counts as zero saved rows, so the new row, when present, is then row
// 0.
int EditableModel::savedRowCount() const {
    return ds_ && ds_->isOpen() ? ds_->recordCount() : 0;
}

int EditableModel::rowCount(const QModelIndex& parent) const {
    // The new row, when present, is always the last index, right after the saved rows.
    return parent.isValid() ? 0 : savedRowCount() + (newRow_ ? 1 : 0);
}

int EditableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

int EditableModel::fieldColumn(const QString& field) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

// Only saved rows have a key; the new row and out-of-range rows give an invalid QVariant, which
// post() then passes on as a new row's key.
QVariant EditableModel::key(int row) const {
    if (row < 0 || row >= savedRowCount())
        return {};
    return ds_->cell(row, ds_->fieldIndex(keyField_));
}

QVariant EditableModel::value(int row, const QString& field) const {
    if (row < 0 || row >= rowCount())
        return {};
    // Pending edits belong to the current row only, so any other row reads its stored values.
    if (row == current_ && edits_.contains(field))
        return edits_.value(field);
    if (isNewRow(row))
        return callbacks_.newRowValues.value(field);
    // A negative field index reads as an invalid value.
    const int f = ds_->fieldIndex(field);
    return f >= 0 ? ds_->cell(row, f) : QVariant();
}

QVariant EditableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const EditColumn& col = columns_[size_t(index.column())];
    const bool fresh = isNewRow(index.row());
    switch (role) {
        case Qt::DisplayRole: {
            // A new row nobody typed into shows empty cells.
            if (fresh && !(current_ == index.row() && modified()))
                return QString();
            const QVariant v = value(index.row(), col.field);
            return col.display ? col.display(v)
                               : displayValue(v, systemDecimalMark(), isMoneyField(col.field));
        }
        case Qt::EditRole: {
            // In the editor a new row starts blank for each field not yet edited, so its defaults
            // are not offered as text to type over.
            if (fresh && !edits_.contains(col.field))
                return QString();
            const QVariant v = value(index.row(), col.field);
            // A column's editText, when set, gives the editor its own text; otherwise the editor
            // starts from the displayed text.
            if (col.editText)
                return col.editText(v);
            return col.display ? col.display(v)
                               : displayValue(v, systemDecimalMark(), isMoneyField(col.field));
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant EditableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < columnCount() ? columns_[size_t(section)].title
                                                           : QVariant();
        // The record indicator: the current row, and the new row.
        if (section == current_)
            return isNewRow(section) ? QStringLiteral("*") : QStringLiteral("►");
        return QString();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EditableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool EditableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    bool ok = false;
    // ok stays false unless setText runs to the end inside msg::guarded and succeeds.
    msg::guarded([&] { ok = setText(index.row(), index.column(), value.toString()); });
    return ok;
}

bool EditableModel::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    const EditColumn& col = columns_[size_t(column)];
    // With no parser the text is stored as typed, with no refusal.
    const ParsedCell parsed = col.parse ? col.parse(text) : ParsedCell{text, {}};
    if (!parsed.refusal.isEmpty()) {
        msg::error(parsed.refusal);
        return false;
    }
    // Editing another row first makes it current, which drops the old row's unposted edits.
    if (row != current_)
        setCurrentRow(row);
    // On a saved row, an entry equal to its stored or already edited value adds nothing to edits_;
    // on the new row every entry is recorded, even one equal to its default.
    if (!isNewRow(row) && value(row, col.field) == parsed.value)
        return true;  // nothing changed
    edits_.insert(col.field, parsed.value);
    // The whole row is repainted because a new row's other cells switch from blank to their values
    // once something is typed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void EditableModel::setCurrentRow(int row) {
    // Any out-of-range row means no current row (-1).
    const int r = (row >= 0 && row < rowCount()) ? row : -1;
    if (r == current_)
        return;
    const int old = current_;
    current_ = r;
    // Read before the clear, so the old row is repainted to show its stored values again.
    const bool hadEdits = modified();
    edits_.clear();  // edits not posted go with the row they were made in
    if (hadEdits && old >= 0 && old < rowCount())
        emit dataChanged(index(old, 0), index(old, columnCount() - 1));
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    emit currentRowChanged(current_);
}

void EditableModel::appendRow() {
    beginResetModel();
    newRow_ = true;
    // With newRow_ now set, the last index is the new row: 5 saved rows make it row 5.
    current_ = rowCount() - 1;
    edits_.clear();
    endResetModel();
    emit currentRowChanged(current_);
}

void EditableModel::dropEmptyNewRow() {
    // A new row kept because the dataset is empty stays, and so does one the user has typed into.
    if (!newRow_ || (newRowWhenEmpty_ && savedRowCount() == 0))
        return;
    if (current_ == rowCount() - 1 && modified())
        return;
    beginResetModel();
    newRow_ = false;
    // If the new row was current, the last saved row becomes current: with 4 saved rows, row 4
    // becomes row 3.
    if (current_ >= rowCount()) {
        current_ = rowCount() - 1;
        edits_.clear();
    }
    endResetModel();
    emit currentRowChanged(current_);
}

bool EditableModel::post() {
    // Returns false and posts nothing when there are no edits, no current row or no post callback.
    if (!modified() || current_ < 0 || !callbacks_.post)
        return false;
    EditedRow row;
    row.key = key(current_);
    // A new row starts from the callback's defaults and a saved row from all its dataset fields;
    // edited columns then override these and are listed in changed.
    if (isNewRow(current_)) {
        row.values = callbacks_.newRowValues;
    } else {
        for (const QString& f : ds_->fieldNames())
            row.values.insert(f, ds_->cell(current_, ds_->fieldIndex(f)));
    }
    for (const EditColumn& c : columns_)
        if (edits_.contains(c.field)) {
            row.values.insert(c.field, edits_.value(c.field));
            row.changed << c.field;
        }
    // The callback returns the written row's key; read() puts the current row on it, or keeps the
    // old index, clamped, when that key is invalid or not found.
    const QVariant written = callbacks_.post(row);
    beginResetModel();
    edits_.clear();
    newRow_ = false;
    read(written, current_);
    endResetModel();
    emit currentRowChanged(current_);
    return true;
}

void EditableModel::cancel() {
    beginResetModel();
    edits_.clear();
    // The new row is dropped unless it is the one kept for an empty dataset; the current index is
    // clamped, so with 3 saved rows row 3 becomes row 2.
    if (newRow_ && !(newRowWhenEmpty_ && savedRowCount() == 0)) {
        newRow_ = false;
        current_ = std::min(current_, rowCount() - 1);
    }
    endResetModel();
    emit currentRowChanged(current_);
}

bool EditableModel::removeCurrent() {
    const int row = current_;
    bool removed = false;
    // The dataset is reread whatever happened; the same index stays current, so the next row
    // replaces a removed one and removing the last row moves up.
    if (row >= 0 && row < rowCount()) {
        if (isNewRow(row)) {
            newRow_ = false;  // a new row is only dropped
            removed = true;
        } else if (callbacks_.remove) {
            removed = callbacks_.remove(key(row));
        }
    }
    beginResetModel();
    edits_.clear();
    newRow_ = false;
    read(QVariant(), row);
    endResetModel();
    emit currentRowChanged(current_);
    return removed;
}

void EditableModel::refresh() {
    beginResetModel();
    // The key is taken before the reread, so the same record stays current even if its index
    // moves; the new row has no key and keeps its index.
    const QVariant keep = key(current_);
    edits_.clear();
    newRow_ = false;
    read(keep, current_);
    endResetModel();
    emit currentRowChanged(current_);
}

// Closing and reopening the dataset queries it again.
void EditableModel::read(const QVariant& keepKey, int keepRow) {
    if (!ds_)
        return;
    ds_->close();
    ds_->open();
    const int n = savedRowCount();
    // An empty dataset shows only the new row, as row 0, if newRowWhenEmpty_ is set, and otherwise
    // has no current row.
    if (n == 0) {
        newRow_ = newRowWhenEmpty_;
        current_ = newRow_ ? 0 : -1;
        return;
    }
    // keepRow is clamped first: with 5 rows, 7 becomes 4 and -1 becomes 0; a matching key then
    // wins.
    current_ = std::clamp(keepRow, 0, n - 1);
    if (keepKey.isValid())
        for (int r = 0; r < n; ++r)
            if (key(r) == keepKey)
                current_ = r;
}

// ---------------------------------------------------------------------------------------------

EditGrid::EditGrid(QWidget* parent) : QTableView(parent) {
    // Typing any key on a cell starts editing it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
}

void EditGrid::setEditableModel(EditableModel* model) {
    setModel(model);
    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setDefaultAlignment(Qt::AlignCenter);
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    // Each column starts at the width its EditColumn gives.
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, model->columns()[size_t(c)].width);
    // The widths set are the least: a column grows to show its title and cells whole.
    growColumnsToContent(this);
    // Every reset can change the cells' text, so the columns are grown again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { growColumnsToContent(this); });
    h->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A narrow fixed header leaves room only for the record indicator.
    verticalHeader()->setFixedWidth(24);
}

// Text still in an open editor is written to the model through setData, and the editor is closed.
void EditGrid::commitPendingEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void EditGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class gets NoHint so it opens no editor; Tab and Backtab then only move the current
    // cell.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hint == QAbstractItemDelegate::EditNextItem)
        setCurrentIndex(moveCursor(MoveNext, Qt::NoModifier));
    else if (hint == QAbstractItemDelegate::EditPreviousItem)
        setCurrentIndex(moveCursor(MovePrevious, Qt::NoModifier));
}

void EditGrid::keyPressEvent(QKeyEvent* e) {
    const bool lastRow =
        currentIndex().isValid() && currentIndex().row() == model()->rowCount() - 1;
    // Down on the last row, with no modifiers, or Insert anywhere asks the owner to append a row
    // instead of moving the cursor.
    if ((e->key() == Qt::Key_Down && lastRow && e->modifiers() == Qt::NoModifier) ||
        e->key() == Qt::Key_Insert) {
        emit appendRequested();
        return;
    }
    QTableView::keyPressEvent(e);
}

}  // namespace korvet
