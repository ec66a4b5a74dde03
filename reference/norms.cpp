#include "reference/norms.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "data/dataset.h"
#include "data/numbers.h"
#include "data/sqltext.h"
#include "ui/messages.h"

namespace korvet::norms {

QString formatPrice(double price, QChar decimalMark) {
    QString text = QString::number(price, 'f', 3);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    if (decimalMark != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalMark);
    return text;
}

QString fieldName(Field f) {
    switch (f) {
        case Norma:
            return QStringLiteral("norma");
        case Price:
            return QStringLiteral("price");
        case Prize:
            return QStringLiteral("prize");
    }
    return {};
}

QString NormTable::selectSql() {
    return QStringLiteral(
        "select id, o_id, norma, price, prize from accounts_dep.norm where o_id=:o_id "
        "order by norma, id");
}

QString NormTable::insertSql() {
    return QStringLiteral(
        "insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, :norma, :price, "
        ":prize)");
}

QString NormTable::updateSql(const std::set<Field>& fields) {
    QStringList sets;
    for (Field f : fields)
        sets << fieldName(f) + QStringLiteral("=:") + fieldName(f);
    return QStringLiteral("update accounts_dep.norm set ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" where id=:id");
}

QString NormTable::lockOperationSql() {
    return QStringLiteral("select id from accounts_dep.oper where id=:o_id for update");
}

QString NormTable::countSql() {
    return QStringLiteral("select count(*) as cnt from accounts_dep.norm where o_id=:o_id");
}

QString NormTable::deleteSql() {
    return QStringLiteral("delete from accounts_dep.norm where id=:id");
}

void NormTable::open(int operationId) {
    operationId_ = operationId;
    open_ = true;
    read(0, 0);
}

void NormTable::close() {
    open_ = false;
    rows_.clear();
    current_ = -1;
    changed_.clear();
}

void NormTable::read(int keepId, int keepRow) {
    Dataset ds(&db_, selectSql());
    ds.setParam(QStringLiteral("o_id"), operationId_);
    ds.open();
    rows_.clear();
    changed_.clear();
    for (ds.first(); !ds.eof() && ds.recordCount() > 0; ds.next()) {
        NormRow r;
        r.id = ds.asInt(QStringLiteral("id"));
        r.o_id = ds.asInt(QStringLiteral("o_id"));
        r.norma = ds.asInt(QStringLiteral("norma"));
        r.price = ds.asDouble(QStringLiteral("price"));
        r.prize = ds.asInt(QStringLiteral("prize"));
        rows_.push_back(r);
    }
    ds.close();
    if (rows_.empty()) {
        appendRow();
        return;
    }
    current_ = std::clamp(keepRow, 0, rowCount() - 1);
    if (keepId > 0)
        for (int i = 0; i < rowCount(); ++i)
            if (rows_[size_t(i)].id == keepId)
                current_ = i;
}

void NormTable::setCurrent(int r) {
    if (r == current_)
        return;
    current_ = (r >= 0 && r < rowCount()) ? r : -1;
    changed_.clear();  // changes not posted stay in their row until it is read again
}

void NormTable::appendRow() {
    if (!hasNewRow())
        rows_.push_back(NormRow{0, operationId_, 0, 0, 0});
    current_ = rowCount() - 1;
    changed_.clear();
}

void NormTable::dropEmptyNewRow() {
    if (!hasNewRow() || savedRowCount() == 0)
        return;  // an empty set keeps its new row
    if (current_ == rowCount() - 1 && modified())
        return;
    rows_.pop_back();
    if (current_ >= rowCount())
        current_ = rowCount() - 1;
}

bool NormTable::setValue(int r, Field f, const QString& text) {
    if (r < 0 || r >= rowCount())
        return false;
    NormRow& row = rows_[size_t(r)];
    bool ok = false;
    if (f == Price) {
        const double v = sql::parseNumber(text, &ok);
        if (!ok) {
            msg::error(QStringLiteral("Цена должна быть числом."));
            return false;
        }
        if (v == row.price && row.id != 0)
            return true;
        row.price = v;
    } else {
        const qlonglong v = sql::parseInt(text, &ok);
        if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            msg::error(f == Norma ? QStringLiteral("Норматив должен быть целым числом.")
                                  : QStringLiteral("Премия должна быть целым числом."));
            return false;
        }
        int& field = f == Norma ? row.norma : row.prize;
        if (field == int(v) && row.id != 0)
            return true;
        field = int(v);
    }
    current_ = r;
    changed_.insert(f);
    return true;
}

int NormTable::post() {
    if (!modified() || current_ < 0)
        return 0;
    NormRow& row = rows_[size_t(current_)];
    int id = row.id;
    if (id == 0) {
        // Every new row belongs to the operation whose norms are shown.
        row.o_id = operationId_;
        Command ins(&db_, insertSql());
        ins.setParam(QStringLiteral("o_id"), row.o_id);
        ins.setParam(QStringLiteral("norma"), row.norma);
        ins.setParam(QStringLiteral("price"), row.price);
        ins.setParam(QStringLiteral("prize"), row.prize);
        ins.execute();
        id = db_.scalar(QStringLiteral(
                            "select currval(pg_get_serial_sequence('accounts_dep.norm', 'id'))"))
                 .toInt();
    } else {
        Command upd(&db_, updateSql(changed_));
        for (Field f : changed_) {
            const QString name = fieldName(f);
            if (f == Price)
                upd.setParam(name, row.price);
            else
                upd.setParam(name, f == Norma ? row.norma : row.prize);
        }
        upd.setParam(QStringLiteral("id"), id);
        upd.execute();
    }
    changed_.clear();
    read(id, current_);
    return id;
}

void NormTable::refresh() {
    const int keepId = (current_ >= 0 && current_ < rowCount()) ? rows_[size_t(current_)].id : 0;
    read(keepId, current_);
}

bool NormTable::deleteCurrent() {
    if (current_ < 0 || current_ >= rowCount()) {
        refresh();
        return false;
    }
    const int row = current_;
    const int id = rows_[size_t(row)].id;
    bool deleted = false;
    if (id == 0) {
        rows_.pop_back();  // a new row is only dropped
        changed_.clear();
        deleted = true;
    } else {
        // Counted and deleted under a lock on the operation, so that two workstations cannot
        // together take away its last norm row.
        Transaction t(db_);
        Dataset lock(&db_, lockOperationSql());
        lock.setParam(QStringLiteral("o_id"), operationId_);
        lock.open();
        lock.close();
        Dataset count(&db_, countSql());
        count.setParam(QStringLiteral("o_id"), operationId_);
        count.open();
        const qlonglong n = count.asLongLong(QStringLiteral("cnt"));
        count.close();
        if (n > 1) {
            Command del(&db_, deleteSql());
            del.setParam(QStringLiteral("id"), id);
            del.execute();
            deleted = true;
        }
        t.commit();
    }
    read(0, row);
    if (current_ >= rowCount())
        current_ = rowCount() - 1;
    return deleted;
}

// ---------------------------------------------------------------------------------------------

NormModel::NormModel(NormTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int NormModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.rowCount();
}

int NormModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant NormModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= table_.rowCount())
        return {};
    const NormRow& r = table_.row(index.row());
    const bool fresh = r.id == 0;
    switch (role) {
        case Qt::DisplayRole:
            if (fresh && !(table_.current() == index.row() && table_.modified()))
                return QString();
            switch (index.column()) {
                case Norma:
                    return QString::number(r.norma);
                case Price:
                    return formatPrice(r.price, systemDecimalMark());
                default:
                    return QString::number(r.prize);
            }
        case Qt::EditRole:
            switch (index.column()) {
                case Norma:
                    return fresh ? QString() : QString::number(r.norma);
                case Price:
                    return fresh ? QString() : formatNumber(r.price);
                default:
                    return fresh ? QString() : QString::number(r.prize);
            }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant NormModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal) {
            switch (section) {
                case Norma:
                    return QStringLiteral("Норматив");
                case Price:
                    return QStringLiteral("Цена");
                case Prize:
                    return QStringLiteral("Премия, %");
                default:
                    return {};
            }
        }
        // The record indicator: the current row, and the new row.
        if (section == table_.current())
            return table_.isNewRow(section) ? QStringLiteral("*") : QStringLiteral("►");
        return QString();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags NormModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool NormModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    bool ok = false;
    msg::guarded(
        [&] { ok = table_.setValue(index.row(), Field(index.column()), value.toString()); });
    if (ok)
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 2));
    return ok;
}

void NormModel::currentRowChanged() {
    if (table_.rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, table_.rowCount() - 1);
}

// ---------------------------------------------------------------------------------------------

NormGrid::NormGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
}

void NormGrid::commitPendingEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void NormGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hint == QAbstractItemDelegate::EditNextItem)
        setCurrentIndex(moveCursor(MoveNext, Qt::NoModifier));
    else if (hint == QAbstractItemDelegate::EditPreviousItem)
        setCurrentIndex(moveCursor(MovePrevious, Qt::NoModifier));
}

void NormGrid::keyPressEvent(QKeyEvent* e) {
    const bool lastRow =
        currentIndex().isValid() && currentIndex().row() == model()->rowCount() - 1;
    if ((e->key() == Qt::Key_Down && lastRow && e->modifiers() == Qt::NoModifier) ||
        e->key() == Qt::Key_Insert) {
        emit appendRequested();
        return;
    }
    QTableView::keyPressEvent(e);
}

}  // namespace korvet::norms
