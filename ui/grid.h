#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

#include "data/dataset.h"

namespace korvet {

// How a column shows its numbers.
enum class NumberLook {
    Auto,     // money where the field holds money (isMoneyField), the general format elsewhere
    General,  // up to 15 significant digits, no trailing zeros: hours stay whole numbers
    Money,    // two decimals at least: 3000,00 and 21009,90 (a price with more keeps them)
};

// One grid column: the dataset field it shows and how.
struct ColumnDef {
    QString field;
    QString title;
    Qt::Alignment alignment = {};  // none: numbers right, everything else left
    bool visible = true;
    // Pixels at least: the column grows to show its title and each of its cells whole.
    int width = 0;
    NumberLook numbers = NumberLook::Auto;
};

// The fields that hold money wherever a grid shows them: sums, prices and rates in roubles.
bool isMoneyField(const QString& field);
// Whether a column shows its numbers as money.
bool showsMoney(const ColumnDef& column);
// Money as windows show it: two decimals at least (3000,00; 21009,90; a piece price of 1,2345
// keeps its four), with the given decimal mark.
QString formatMoney(double value, QChar decimalMark);

// How one cell is drawn when it differs from the normal look.
struct CellStyle {
    std::optional<QColor> foreground;
    std::optional<QColor> background;
    std::optional<bool> bold;
};
using CellStyler =
    std::function<std::optional<CellStyle>(const Dataset&, int row, const QString& field)>;

// What a styled cell gives for the foreground, background and font roles.
QVariant cellStyleData(const CellStyle& style, int role);
// The column titles of a grid: centred and bold.
QVariant columnTitleData(const std::vector<ColumnDef>& columns, int section,
                         Qt::Orientation orientation, int role);
// The look every grid shares: whole rows chosen one at a time, rows one line high, a narrow row
// marker and centred titles.
void setupGridLook(QTableView* grid);
// Hides the columns not shown and gives the others the widths set for them.
void applyColumnDefs(QTableView* grid, const std::vector<ColumnDef>& columns);
// The width that shows all visible columns of a grid with its row marker and scroll bar.
int gridContentWidth(const QTableView* grid);
// The width a column needs to show its bold title and the text of each of its cells whole
// (a cell spanning several columns does not count).
int columnContentWidth(const QTableView* grid, int column);
// Widens the visible columns of a grid that are too narrow for their title or their cells;
// none gets narrower.
void growColumnsToContent(QTableView* grid);
// The width a grid asks of its window: all its visible columns, but no wider than its screen
// leaves room for (the grid then scrolls).
int gridWidthHint(const QTableView* grid);

// Table model over a dataset's visible rows with fixed column definitions.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(std::vector<ColumnDef> columns, QObject* parent = nullptr);

    void setDataset(Dataset* ds);
    Dataset* dataset() const { return ds_; }
    const std::vector<ColumnDef>& columns() const { return columns_; }
    void setColumns(std::vector<ColumnDef> columns);
    void setCellStyler(CellStyler styler) { styler_ = std::move(styler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text a cell shows (dates DD.MM.YYYY, numbers in the general format).
    QString displayText(int row, int column) const;

private:
    void onReset();
    // What the cells are read with, looked up when the rows or the columns are loaded rather
    // than for every cell: the user's decimal mark and the dataset's field of each column.
    void loadState();

    std::vector<ColumnDef> columns_;
    QPointer<Dataset> ds_;
    CellStyler styler_;
    QChar decimalMark_ = QLatin1Char('.');
    std::vector<int> fieldOfColumn_;
    std::vector<char> moneyColumn_;
};

// How grids and date fields show a date.
inline const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Text of a value as grids and fields show it; numbers with the user's decimal mark, or with
// the one given (a grid looks it up once for all its cells).
QString displayValue(const QVariant& v);
QString displayValue(const QVariant& v, QChar decimalMark);
// The same, with money numbers (fractional ones) as formatMoney writes them.
QString displayValue(const QVariant& v, QChar decimalMark, bool money);

// A read-only data grid: whole rows selected, selection always shown, titles centred and bold.
// Its selected row and the dataset's current row follow each other.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    void setColumns(std::vector<ColumnDef> columns);
    void setDataset(Dataset* ds);
    Dataset* dataset() const;
    DatasetModel* datasetModel() const { return model_; }
    // Widens the columns too narrow for their titles or cells (done whenever the rows are read
    // again).
    void fitColumns();
    // Width the grid needs to show every visible column without a horizontal scroll bar.
    int contentWidth() const;
    // As wide as the columns need, within the screen.
    QSize sizeHint() const override;
    // A locked grid is read-only for the user: clicks neither move the row nor reach the
    // double-click, but the list still scrolls (a disabled grid would not).
    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }

signals:
    void rowDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void syncFromDataset(int row);
    void applyColumnSettings();
    void afterReset();
    DatasetModel* model_ = nullptr;
    bool syncing_ = false;
    bool locked_ = false;
    QMetaObject::Connection dsConn_;
    QMetaObject::Connection dsResetConn_;
};

}  // namespace korvet
