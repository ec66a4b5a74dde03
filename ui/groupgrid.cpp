/*
 * Builds a read-only grouped table from a copy of a dataset's rows. GroupedModel::load copies
 * every cell, gathers the rows into groups by the key field and lays out one grid line per group
 * caption, data row and footer. The model answers Qt's roles from that layout, summing footers on
 * each request and passing data cells to an optional styler. GroupGrid owns the model and swaps it
 * in setup(). After each load it merges each caption line across the visible columns and widens
 * the columns.
 */
#include "ui/groupgrid.h"

#include <QFont>
#include <algorithm>

#include "data/numbers.h"

namespace korvet {

namespace {

const QColor kGroupRowShade(230, 230, 230);

}  // namespace

GroupedModel::GroupedModel(std::vector<ColumnDef> columns, Grouping grouping, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), grouping_(std::move(grouping)) {
    // Whether a column shows money is fixed once per model, so cells do not ask showsMoney each
    // time; setup() makes a new model to change the columns.
    for (const ColumnDef& c : columns_)
        moneyColumn_.push_back(showsMoney(c));
}

void GroupedModel::load(const Dataset& ds) {
    beginResetModel();
    loaded_ = true;
    fields_ = ds.fieldNames();
    rows_.clear();
    groups_.clear();
    lines_.clear();
    dataLine_.clear();
    // A key field the dataset lacks gives -1, so every row gets a null key and all rows fall into
    // one group.
    const int key = ds.fieldIndex(grouping_.keyField);
    for (int r = 0; r < ds.recordCount(); ++r) {
        std::vector<QVariant> row;
        row.reserve(size_t(ds.fieldCount()));
        for (int f = 0; f < ds.fieldCount(); ++f)
            row.push_back(ds.cell(r, f));
        const QVariant k = key >= 0 ? row[size_t(key)] : QVariant();
        // Groups are found by a linear search and kept in the order their key first appears: rows
        // A, B, A give group A with rows 0 and 2 and group B with row 1.
        auto g = std::find_if(groups_.begin(), groups_.end(),
                              [&k](const Group& x) { return x.key == k; });
        if (g == groups_.end()) {
            groups_.push_back({k, {}});
            g = groups_.end() - 1;
        }
        g->rows.push_back(int(rows_.size()));
        rows_.push_back(std::move(row));
    }
    // The data rows renumbered in the grid's order.
    std::vector<std::vector<QVariant>> ordered;
    ordered.reserve(rows_.size());
    // Per group: a caption line, its data lines, then a footer, so there are data rows plus twice
    // the groups lines. Each row moves into `ordered` and its group index is rewritten to the new
    // place. For A, B, A the lines are Group A, rows 0 and 1, Footer A, Group B, row 2, Footer B,
    // and dataLine_ becomes 1, 2, 5.
    for (int g = 0; g < int(groups_.size()); ++g) {
        lines_.push_back({RowKind::Group, g, -1});
        for (int& r : groups_[size_t(g)].rows) {
            ordered.push_back(std::move(rows_[size_t(r)]));
            r = int(ordered.size()) - 1;
            dataLine_.push_back(int(lines_.size()));
            lines_.push_back({RowKind::Data, g, r});
        }
        lines_.push_back({RowKind::Footer, g, -1});
    }
    rows_ = std::move(ordered);
    endResetModel();
}

void GroupedModel::clear() {
    beginResetModel();
    loaded_ = false;
    rows_.clear();
    groups_.clear();
    lines_.clear();
    dataLine_.clear();
    endResetModel();
}

int GroupedModel::fieldIndex(const QString& field) const {
    // Names match without regard to case, unlike the footer checks in displayText, which compare
    // exactly.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

GroupedModel::RowKind GroupedModel::rowKind(int row) const {
    return lines_.at(size_t(row)).kind;
}

int GroupedModel::groupOf(int row) const {
    return lines_.at(size_t(row)).group;
}

QString GroupedModel::groupCaption(int group) const {
    return displayValue(groups_.at(size_t(group)).key).trimmed();
}

double GroupedModel::groupSum(int group, const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0)
        return 0;
    double s = 0;
    for (int r : groups_.at(size_t(group)).rows)
        s += rows_[size_t(r)][size_t(f)].toDouble();
    return s;
}

QVariant GroupedModel::value(int dataRow, const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0 || dataRow < 0 || dataRow >= int(rows_.size()))
        return {};
    return rows_[size_t(dataRow)][size_t(f)];
}

QString GroupedModel::displayText(int row, int column) const {
    if (row < 0 || row >= int(lines_.size()) || column < 0 || column >= int(columns_.size()))
        return {};
    const Line& line = lines_[size_t(row)];
    const QString& field = columns_[size_t(column)].field;
    switch (line.kind) {
        case RowKind::Group:
            // The caption answers in every column; applySpans merges the line so it is drawn once.
            return groupCaption(line.group);
        case RowKind::Footer:
            // The footer text wins when a field is also summed; other footer cells stay empty.
            if (field == grouping_.footerTextField)
                return grouping_.footerText;
            if (grouping_.sumFields.contains(field))
                return moneyColumn_[size_t(column)]
                           ? formatMoney(groupSum(line.group, field), systemDecimalMark())
                           : formatNumber(groupSum(line.group, field));
            return {};
        case RowKind::Data:
            break;
    }
    return displayValue(value(line.row, field), systemDecimalMark(), moneyColumn_[size_t(column)]);
}

int GroupedModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

int GroupedModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GroupedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Line& line = lines_[size_t(index.row())];
    const ColumnDef& col = columns_[size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            return displayText(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            if (line.kind == RowKind::Group)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            Qt::Alignment a = col.alignment;
            // Without a set alignment, footer cells go right only under summed fields and data
            // cells only when their value is a number.
            if (!a) {
                const bool number = line.kind == RowKind::Footer
                                        ? grouping_.sumFields.contains(col.field)
                                        : isNumberType(value(line.row, col.field));
                a = number ? Qt::AlignRight : Qt::AlignLeft;
            }
            return QVariant::fromValue(a | Qt::AlignVCenter);
        }
        case Qt::FontRole: {
            if (line.kind != RowKind::Data) {
                QFont f;
                f.setBold(true);
                return f;
            }
            break;
        }
        case Qt::BackgroundRole:
            if (line.kind == RowKind::Group)
                return kGroupRowShade;
            break;
        case Qt::ForegroundRole:
            break;
        default:
            return {};
    }
    // Only font, background and foreground roles reach here, and only data lines consult the
    // styler; a null style keeps the normal look.
    if (line.kind != RowKind::Data || !styler_)
        return {};
    const auto st = styler_(value(line.row, col.field), col.field);
    if (!st)
        return {};
    return cellStyleData(*st, role);
}

QVariant GroupedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return columnTitleData(columns_, section, orientation, role);
}

// ---------------------------------------------------------------------------------------------

GroupGrid::GroupGrid(QWidget* parent) : QTableView(parent) {
    setupGridLook(this);
    model_ = new GroupedModel({}, {}, this);
    setModel(model_);
}

void GroupGrid::setup(std::vector<ColumnDef> columns, Grouping grouping) {
    auto* old = model_;
    // The view switches models before the old one is deleted, so it never holds a deleted model.
    model_ = new GroupedModel(std::move(columns), std::move(grouping), this);
    setModel(model_);
    delete old;
    applyColumns();
}

void GroupGrid::applyColumns() {
    applyColumnDefs(this, model_->columns());
}

void GroupGrid::applySpans() {
    clearSpans();
    int first = 0;
    while (first < model_->columnCount() && isColumnHidden(first))
        ++first;
    // The caption spans from the first visible column to the last: with 5 columns and column 0
    // hidden, first is 1 and span 4. Fewer than 2 cells merge nothing.
    const int span = model_->columnCount() - first;
    if (span < 2)
        return;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->rowKind(r) == GroupedModel::RowKind::Group)
            setSpan(r, first, 1, span);
}

void GroupGrid::load(const Dataset& ds) {
    // Spans need the new lines, and widths are measured after them so merged captions do not widen
    // a column; updateGeometry makes the window ask for the new sizeHint.
    model_->load(ds);
    applySpans();
    growColumnsToContent(this);
    updateGeometry();
}

void GroupGrid::clear() {
    model_->clear();
    clearSpans();
}

int GroupGrid::contentWidth() const {
    return gridContentWidth(this);
}

QSize GroupGrid::sizeHint() const {
    return {gridWidthHint(this), QTableView::sizeHint().height()};
}

}  // namespace korvet
