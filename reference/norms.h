#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <set>
#include <vector>

#include "data/database.h"

namespace korvet {

// The norm rows of one operation: for each norm (pieces) a piece price and a premium percent.
// The lowest price is the operation's piece price.
namespace norms {

// The price as the norms window shows it: at least two, at most three decimals ("#0.00#"),
// with the given decimal mark: 2 -> "2,00", 1.5 -> "1,50", 1.125 -> "1,125".
QString formatPrice(double price, QChar decimalMark);

// The fields of a norm row in the order of the grid's columns.
enum Field { Norma = 0, Price = 1, Prize = 2 };
QString fieldName(Field f);

struct NormRow {
    int id = 0;  // 0 for a new row not yet saved
    int o_id = 0;
    int norma = 0;
    double price = 0;
    int prize = 0;
};

// The norm rows of one operation as an editable table: rows read from the database ordered by
// norm, a current row, a new row that exists only here until something is typed into it, and
// changes kept on the current row until they are posted.
class NormTable {
public:
    explicit NormTable(Database& db) : db_(db) {}

    // Reads the rows of the operation (an empty set gets a new row at once).
    void open(int operationId);
    void close();
    bool isOpen() const { return open_; }
    int operationId() const { return operationId_; }

    // Rows shown: the saved ones, plus the new row while there is one (always the last).
    int rowCount() const { return int(rows_.size()); }
    const NormRow& row(int r) const { return rows_.at(size_t(r)); }
    int savedRowCount() const { return hasNewRow() ? rowCount() - 1 : rowCount(); }
    bool hasNewRow() const { return !rows_.empty() && rows_.back().id == 0; }
    bool isNewRow(int r) const { return r >= 0 && r < rowCount() && rows_[size_t(r)].id == 0; }

    // The current row (-1: none).
    int current() const { return current_; }
    void setCurrent(int r);

    // Starts a new row at the end and makes it current (an existing new row is reused).
    void appendRow();
    // Drops the new row when nothing was typed into it.
    void dropEmptyNewRow();

    // Sets a field of row r from typed text. A text that is not a number of the field's kind
    // is refused with a message and changes nothing; false then.
    bool setValue(int r, Field f, const QString& text);
    // True when the current row has changes not yet saved.
    bool modified() const { return !changed_.empty(); }

    // Saves the changes of the current row (a new row with the operation's o_id) and reads the
    // rows again; the current row stays on the same norm row. Returns the saved row's id
    // (0 when there was nothing to save).
    int post();
    // Reads the rows again, keeping the current row on the same norm row where it still is.
    void refresh();

    // Deletes the current row unless it is the operation's only norm row (refused silently);
    // a new row is simply dropped. The rows are read again in every case. True when deleted.
    bool deleteCurrent();

    // The statements, as sent.
    static QString selectSql();
    static QString insertSql();
    static QString updateSql(const std::set<Field>& fields);
    static QString lockOperationSql();
    static QString countSql();
    static QString deleteSql();

private:
    void read(int keepId, int keepRow);

    Database& db_;
    bool open_ = false;
    int operationId_ = 0;
    std::vector<NormRow> rows_;
    int current_ = -1;
    std::set<Field> changed_;  // fields of the current row changed since the last post
};

// The grid's view of a norm table: three columns "Норматив", "Цена", "Премия, %", the price
// shown with "#0.00#", the record indicator in the row headers.
class NormModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NormModel(NormTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Runs a change of the table and shows its result.
    template <class F>
    auto change(F f) {
        beginResetModel();
        struct End {
            NormModel* m;
            ~End() { m->endResetModel(); }
        } end{this};
        return f();
    }
    // The record indicator follows the current row.
    void currentRowChanged();

    NormTable& table() { return table_; }

private:
    NormTable& table_;
};

// The editable grid of the norms window: typing edits the cell in place; Down on the last row
// and Insert start a new row.
class NormGrid : public QTableView {
    Q_OBJECT
public:
    explicit NormGrid(QWidget* parent = nullptr);
    // Hands the text of an open cell editor to the model and closes the editor.
    void commitPendingEdit();

signals:
    void appendRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Tab and Shift+Tab out of an editor move to the next or previous cell without opening
    // it: leaving the cell may save the row and read the rows anew.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

}  // namespace norms
}  // namespace korvet
