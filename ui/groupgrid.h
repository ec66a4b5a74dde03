#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

#include "ui/grid.h"

namespace korvet {

// How a grouped grid groups its rows: by the value of a key field, each group opening with a
// row that shows the key and closing with a footer row that shows `footerText` under the
// column of `footerTextField` and the sums of `sumFields` under their columns.
struct Grouping {
    QString keyField;
    QString footerTextField;
    QString footerText;
    QStringList sumFields;
};

// Draws a data cell of a grouped grid: its value and field.
using GroupCellStyler =
    std::function<std::optional<CellStyle>(const QVariant& value, const QString& field)>;

// The model of a grouped grid: an in-memory copy of a dataset's rows, grouped by the key field
// in the order the groups first appear, each group's rows in the order they came.
class GroupedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowKind { Group, Data, Footer };

    GroupedModel(std::vector<ColumnDef> columns, Grouping grouping, QObject* parent = nullptr);

    // Copies the dataset's visible rows (its cursor stays where it was) and groups them.
    void load(const Dataset& ds);
    // Drops the copy.
    void clear();
    bool isLoaded() const { return loaded_; }

    void setCellStyler(GroupCellStyler styler) { styler_ = std::move(styler); }
    const std::vector<ColumnDef>& columns() const { return columns_; }

    int groupCount() const { return int(groups_.size()); }
    // The copied data rows (all groups).
    int dataRowCount() const { return int(rows_.size()); }
    RowKind rowKind(int row) const;
    // The group a grid row belongs to.
    int groupOf(int row) const;
    // The key shown in a group's row.
    QString groupCaption(int group) const;
    // The sum of a field over a group's rows.
    double groupSum(int group, const QString& field) const;
    // A copied value: data row (counted over all groups in the grid's order) and field.
    QVariant value(int dataRow, const QString& field) const;
    // The text a cell shows.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Group {
        QVariant key;
        std::vector<int> rows;  // indexes into rows_
    };
    struct Line {
        RowKind kind;
        int group;
        int row;  // index into rows_ for a data row
    };
    int fieldIndex(const QString& field) const;

    std::vector<ColumnDef> columns_;
    Grouping grouping_;
    GroupCellStyler styler_;
    std::vector<char> moneyColumn_;
    bool loaded_ = false;
    QStringList fields_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<Group> groups_;
    std::vector<Line> lines_;
    std::vector<int> dataLine_;  // grid line of each data row in grid order
};

// A read-only grid of a dataset's rows grouped by a key column (hidden among the columns): a
// group row with the group's name, the group's rows, and a bold footer row with its text and
// the column sums of the group. It shows a copy of the rows, loaded by load(); the dataset
// itself may move or close without the grid noticing.
class GroupGrid : public QTableView {
    Q_OBJECT
public:
    explicit GroupGrid(QWidget* parent = nullptr);

    void setup(std::vector<ColumnDef> columns, Grouping grouping);
    GroupedModel* groupedModel() const { return model_; }

    // Copies the dataset's rows and shows them grouped.
    void load(const Dataset& ds);
    void clear();

    // Width the grid needs to show every visible column without a horizontal scroll bar.
    int contentWidth() const;
    // As wide as the columns need, within the screen.
    QSize sizeHint() const override;

private:
    void applyColumns();
    void applySpans();
    GroupedModel* model_ = nullptr;
};

}  // namespace korvet
