#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "data/dataset.h"

namespace korvet {

// What a column makes of typed text: the value to keep, or the refusal the user is shown (and
// nothing is kept).
struct ParsedCell {
    QVariant value;
    QString refusal;
};

// One column of an editable grid: the dataset field it shows and edits.
struct EditColumn {
    QString field;
    QString title;
    int width = 120;
    // The text a cell shows for a value (default: as read-only grids show it).
    std::function<QString(const QVariant&)> display;
    // The text an editor starts with for a value (default: as shown).
    std::function<QString(const QVariant&)> editText;
    // Reads typed text (default: the text as it is).
    std::function<ParsedCell(const QString&)> parse;
};

// A row handed to the window to write.
struct EditedRow {
    QVariant key;         // the row's key; invalid for a new row
    QVariantMap values;   // every field of the row, edits included
    QStringList changed;  // the fields changed, in column order
    bool isNew() const { return !key.isValid(); }
};

// How the window writes: the model keeps the edits, the window supplies the statements.
struct EditCallbacks {
    // Writes the row (insert or update) and returns the key of the row written.
    std::function<QVariant(const EditedRow&)> post;
    // Deletes the row with the key; false when the window refused (the row stays).
    std::function<bool(const QVariant& key)> remove;
    // The values a new row starts with, by field (fields not named start empty).
    QVariantMap newRowValues;
};

// An editable grid model over a dataset's visible rows: the saved rows, plus a pending new row
// (always the last) that exists only here until it is posted; a current row whose edits are
// kept in memory until they are posted or dropped. Posting and deleting go through the
// window's callbacks; afterwards the dataset is read again and the current row stays on the
// same saved row (by key) where it still is.
class EditableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EditableModel(std::vector<EditColumn> columns, QString keyField, QObject* parent = nullptr);

    void setCallbacks(EditCallbacks callbacks) { callbacks_ = std::move(callbacks); }
    // With an empty dataset the model shows a new row at once (and keeps it).
    void setNewRowWhenEmpty(bool on) { newRowWhenEmpty_ = on; }

    // Shows the rows of the dataset, which is opened (again) here; no current edits.
    void open(Dataset* ds);
    Dataset* dataset() const { return ds_; }
    const std::vector<EditColumn>& columns() const { return columns_; }

    // Rows: the saved ones, plus the new row while there is one.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typed text through the column's parse: a refusal is shown and nothing changes.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int savedRowCount() const;
    bool hasNewRow() const { return newRow_; }
    bool isNewRow(int row) const { return newRow_ && row == rowCount() - 1; }
    // A field of a row with its edits (the new row: its start values and edits).
    QVariant value(int row, const QString& field) const;
    // The key of a saved row (invalid for the new row).
    QVariant key(int row) const;

    // The current row (-1: none). Moving it elsewhere drops edits not posted.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    // True when the current row has edits not yet posted.
    bool modified() const { return !edits_.isEmpty(); }

    // Sets a field of a row from typed text as setData does; false when refused.
    bool setText(int row, int column, const QString& text);

    // Starts a new row at the end and makes it current (an existing new row is reused).
    void appendRow();
    // Drops the new row when nothing was typed into it (an empty set keeps it when it shows
    // a new row when empty).
    void dropEmptyNewRow();
    // Writes the edits of the current row through the post callback and reads the rows again;
    // true when something was written.
    bool post();
    // Drops the edits of the current row, and the new row.
    void cancel();
    // Deletes the current row: a new row is only dropped, a saved one goes through the remove
    // callback. The rows are read again in every case. True when a row went.
    bool removeCurrent();
    // Reads the rows again, keeping the current row on the same saved row where it still is.
    void refresh();

signals:
    // The current row moved (the record indicator follows it).
    void currentRowChanged(int row);

private:
    // Reopens the dataset; the current row goes to the row with `keepKey` or else to row
    // number `keepRow` (clamped).
    void read(const QVariant& keepKey, int keepRow);
    int fieldColumn(const QString& field) const;

    std::vector<EditColumn> columns_;
    QString keyField_;
    QPointer<Dataset> ds_;
    EditCallbacks callbacks_;
    bool newRowWhenEmpty_ = false;
    bool newRow_ = false;
    int current_ = -1;
    QVariantMap edits_;  // of the current row, by field
};

// The grid of an editable model: typing edits the cell in place; Down on the last row and
// Insert ask for a new row; Tab out of an editor moves to the next cell without opening it.
class EditGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditGrid(QWidget* parent = nullptr);
    // Shows the model's columns with their widths, titles centred and bold.
    void setEditableModel(EditableModel* model);
    // Hands the text of an open cell editor to the model and closes the editor.
    void commitPendingEdit();

signals:
    void appendRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Tab and Shift+Tab out of an editor move to the next or previous cell without opening
    // it: leaving the cell may post the row and read the rows anew.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

}  // namespace korvet
