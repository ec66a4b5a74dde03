/*
 * Shared grid rendering. It turns cell values into display text, with fast paths for strings,
 * integers, dates and floating-point numbers, and pads money columns to two decimals. It builds
 * header and style role data, and sizes columns to their content by estimating text widths from
 * cached per-character advances. DatasetModel is a read-only table model over a Dataset that
 * caches, per column, the field index and money flag on every reset. DbGrid keeps its selected row
 * in step with the dataset's current row in both directions, and its syncing_ flag stops that sync
 * from echoing back.
 */
#include "ui/grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "data/numbers.h"

namespace korvet {

namespace {

// DD.MM.YYYY[ hh:mm:ss], written digit by digit (a grid shows thousands of them).
QString dateTimeText(const QDate& d, const QTime* t) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // Years outside 1..9999 do not fit four digits, so they fall back to Qt's own formatting.
    if (y < 1 || y > 9999)
        return t ? QDateTime(d, *t).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                 : d.toString(kDateFormat);
    // 19 code units hold "DD.MM.YYYY hh:mm:ss", and the date alone is the first 10. For example,
    // the year 987 writes two(6, 9) and two(8, 87), giving 0987.
    char16_t buf[19];
    // Writes v as two digits with a leading zero. The callers pass only values in 0..99: the day,
    // the month, the year halves and the time parts.
    auto two = [&buf](int at, int v) {
        buf[at] = char16_t(u'0' + v / 10);
        buf[at + 1] = char16_t(u'0' + v % 10);
    };
    two(0, day);
    buf[2] = u'.';
    two(3, m);
    buf[5] = u'.';
    two(6, y / 100);
    two(8, y % 100);
    if (!t)
        return QString(reinterpret_cast<const QChar*>(buf), 10);
    buf[10] = u' ';
    two(11, t->hour());
    buf[13] = u':';
    two(14, t->minute());
    buf[16] = u':';
    two(17, t->second());
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

// A whole number as its digits (what QVariant::toString writes, without its conversion
// machinery).
// The small ones (counts, codes, shifts, marks) are written once and shared.
template <class T>
QString integerText(T value) {
    // Values 0..1023 come from a table built on the first call and shared instead of being
    // allocated anew. The table is a static inside the template, so each integer type used builds
    // its own.
    constexpr int kShared = 1024;
    static const std::array<QString, kShared> shared = [] {
        std::array<QString, kShared> texts;
        for (int i = 0; i < kShared; ++i)
            texts[size_t(i)] = QString::number(i);
        return texts;
    }();
    if (value >= 0 && value < kShared)
        return shared[size_t(value)];
    // 24 chars are enough for any 64-bit integer with its sign; to_chars writes at most 20.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, r.ptr - buf);
}

}  // namespace

bool isMoneyField(const QString& field) {
    // Field names are matched case-insensitively. The list is consulted only for columns whose
    // look is Auto.
    static const QStringList money = {
        QStringLiteral("summa"),         QStringLiteral("summ"),
        QStringLiteral("f_price"),       QStringLiteral("f_price_nom"),
        QStringLiteral("average_price"), QStringLiteral("price"),
        QStringLiteral("cena"),          QStringLiteral("sum_all"),
        QStringLiteral("sum_all_12"),    QStringLiteral("f_count"),
        QStringLiteral("f_summ"),
    };
    return money.contains(field, Qt::CaseInsensitive);
}

bool showsMoney(const ColumnDef& column) {
    // An explicit Money or General look decides the question; only Auto falls back to the field
    // name list.
    switch (column.numbers) {
        case NumberLook::Money:
            return true;
        case NumberLook::General:
            return false;
        case NumberLook::Auto:
            break;
    }
    return isMoneyField(column.field);
}

// Forces at least two decimals on top of formatGeneral's text. A text such as "12,5" gains one
// zero to become "12,50", and "7" gains the mark and "00". Text that already has two or more
// decimals is left as it is.
QString formatMoney(double value, QChar decimalMark) {
    // NaN and infinities keep the general form, with no decimals appended.
    if (!std::isfinite(value))
        return formatGeneral(value, decimalMark);
    QString text = formatGeneral(value, decimalMark);
    // An exponent form is replaced by fixed notation with exactly two decimals, and the decimal
    // mark is swapped in.
    if (text.contains(QLatin1Char('e'))) {
        // Too large or too small for the general form without an exponent.
        text = QString::number(value, 'f', 2);
        if (decimalMark != QLatin1Char('.'))
            text.replace(QLatin1Char('.'), decimalMark);
        return text;
    }
    // Negative zero is shown as 0, so the cell then reads 0 followed by the mark and 00.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    const qsizetype mark = text.indexOf(decimalMark);
    if (mark < 0)
        return text + decimalMark + QStringLiteral("00");
    if (text.size() - mark - 1 < 2)
        text += QLatin1Char('0');
    return text;
}

namespace {

// Reads the variant's storage directly by type id, which avoids QVariant's conversion for the
// common types. A null mark means the system decimal mark, and money affects only doubles and
// floats.
QString displayText(const QVariant& v, const QChar* decimalMark, bool money = false) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
        case QMetaType::QString:
            return *static_cast<const QString*>(v.constData());
        case QMetaType::Int:
            return integerText(*static_cast<const int*>(v.constData()));
        case QMetaType::LongLong:
            return integerText(*static_cast<const qlonglong*>(v.constData()));
        case QMetaType::QDate: {
            const QDate& d = *static_cast<const QDate*>(v.constData());
            return d.isValid() ? dateTimeText(d, nullptr) : QString();
        }
        case QMetaType::QDateTime: {
            const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
            if (!dt.isValid())
                return {};
            const QTime t = dt.time();
            // A time of exactly midnight counts as no time, so date-only values stored as
            // date-times show just the date.
            return dateTimeText(dt.date(), t == QTime(0, 0) ? nullptr : &t);
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.typeId() == QMetaType::Double
                                 ? *static_cast<const double*>(v.constData())
                                 : double(*static_cast<const float*>(v.constData()));
            const QChar mark = decimalMark ? *decimalMark : systemDecimalMark();
            return money ? formatMoney(d, mark) : formatGeneral(d, mark);
        }
        default:
            // Any other type goes through QVariant's own conversion.
            return v.toString();
    }
}

}  // namespace

QString displayValue(const QVariant& v) {
    return displayText(v, nullptr);
}

QString displayValue(const QVariant& v, QChar decimalMark) {
    return displayText(v, &decimalMark);
}

QString displayValue(const QVariant& v, QChar decimalMark, bool money) {
    return displayText(v, &decimalMark, money);
}

// A role returns a value only when its part of the style is set. An unset part yields an invalid
// variant, so the view uses its default.
QVariant cellStyleData(const CellStyle& style, int role) {
    if (role == Qt::ForegroundRole && style.foreground)
        return *style.foreground;
    if (role == Qt::BackgroundRole && style.background)
        return *style.background;
    // The font is a default QFont with only its boldness taken from the style, whether true or
    // false.
    if (role == Qt::FontRole && style.bold) {
        QFont font;
        font.setBold(*style.bold);
        return font;
    }
    return {};
}

QVariant columnTitleData(const std::vector<ColumnDef>& columns, int section,
                         Qt::Orientation orientation, int role) {
    // Titles are given only for horizontal sections within the column list. The vertical header
    // and out-of-range sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns[size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

void setupGridLook(QTableView* grid) {
    // Grids are read-only by default and select whole rows, one at a time. Row heights are fixed
    // at the font height plus 6 pixels, and the row header is a 14-pixel strip.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setFixedWidth(14);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setWordWrap(false);
}

void applyColumnDefs(QTableView* grid, const std::vector<ColumnDef>& columns) {
    for (int c = 0; c < int(columns.size()); ++c) {
        // A positive width is applied as given. A visible column without one is sized to its
        // content, and a hidden one keeps whatever width it had.
        grid->setColumnHidden(c, !columns[size_t(c)].visible);
        if (columns[size_t(c)].width > 0)
            grid->setColumnWidth(c, columns[size_t(c)].width);
        else if (columns[size_t(c)].visible)
            grid->setColumnWidth(c, columnContentWidth(grid, c));
    }
}

int gridContentWidth(const QTableView* grid) {
    // Adds up the row header, both frame edges and a vertical scroll bar's width, then every
    // visible column's width, so that the grid can show all columns without scrolling sideways.
    int w = grid->verticalHeader()->width() + 2 * grid->frameWidth() +
            grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            w += grid->columnWidth(c);
    return w;
}

namespace {

// The widths of the characters of one font, each looked up once: a text's width is the sum of
// its characters' (pairs drawn closer together only make it narrower), which is far cheaper
// than laying the text out, and a grid may have thousands of rows. The characters' advances
// are summed as drawn, in fractions of a pixel (whole pixels each can make a text seem a pixel
// or two narrower than it is drawn, and the cell then cuts it short), and rounded up.
class CharWidths {
public:
    // -1 marks a character whose advance has not been measured yet.
    explicit CharWidths(const QFont& font) : metrics_(font) { known_.fill(-1); }
    int of(const QString& text) {
        qreal w = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // A character past the table makes the whole text be measured in one call, and the
            // partial sum is discarded.
            if (u >= known_.size())
                return int(std::ceil(metrics_.horizontalAdvance(text)));
            qreal& k = known_[u];
            if (k < 0)
                k = metrics_.horizontalAdvance(c);
            w += k;
        }
        return int(std::ceil(w));
    }

private:
    QFontMetricsF metrics_;
    // 0x500 entries cover the code points below U+0500, the range of the Latin and Cyrillic
    // characters.
    std::array<qreal, 0x500> known_;  // Latin and Cyrillic
};

struct GridFonts {
    // Two width caches, one for the grid's font and one for its bold variant. growColumnsToContent
    // shares them across all columns, so each character is measured once per call.
    explicit GridFonts(const QTableView* grid)
        : normal(grid->font()), bold([grid] {
              QFont f = grid->font();
              f.setBold(true);
              return f;
          }()) {}
    CharWidths normal;
    CharWidths bold;
};

int contentWidth(const QTableView* grid, int column, GridFonts& fonts) {
    const QAbstractItemModel* model = grid->model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    // The title as the header draws it (bold, with the header's margins).
    int need = grid->horizontalHeader()->sectionSizeHint(column);
    // A cell's text has the item margins on both sides and the grid line beside it.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    // The margin counts on both sides, plus 2 pixels. For example, a focus-frame margin of 1 gives
    // a margin of 2 and a pad of 6.
    const int pad = 2 * margin + 2;
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        // Cells that span several columns are skipped, since their text is spread across those
        // columns.
        if (grid->columnSpan(r, column) > 1)
            continue;
        const QModelIndex i = model->index(r, column);
        const QString text = i.data(Qt::DisplayRole).toString();
        // Its width in bold is the most it can need; the cell's font is asked only when that
        // is more than the column has.
        const int boldWidth = fonts.bold.of(text) + pad;
        if (boldWidth <= need)
            continue;
        const QVariant font = i.data(Qt::FontRole);
        const bool isBold = font.isValid() && font.value<QFont>().bold();
        need = std::max(need, isBold ? boldWidth : fonts.normal.of(text) + pad);
    }
    // The result is never below the header's own size hint for the title.
    return need;
}

}  // namespace

// Builds fresh font caches for a single column; growColumnsToContent instead shares one set across
// all columns.
int columnContentWidth(const QTableView* grid, int column) {
    GridFonts fonts(grid);
    return contentWidth(grid, column, fonts);
}

// Only widens columns: a visible column already at least as wide as its content keeps its width.
void growColumnsToContent(QTableView* grid) {
    if (!grid->model())
        return;
    GridFonts fonts(grid);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) {
            const int need = contentWidth(grid, c, fonts);
            if (need > grid->columnWidth(c))
                grid->setColumnWidth(c, need);
        }
}

int gridWidthHint(const QTableView* grid) {
    const int content = gridContentWidth(grid);
    const QScreen* screen = grid->screen();
    // Without a screen, the hint is the full content width.
    if (!screen)
        return content;
    // Room for the window's frame and margins beside the grid.
    return std::min(content, screen->availableGeometry().width() - 48);
}

namespace {

// A cell with colours of its own keeps them on the selected row: it is drawn as unselected, so
// that, for example, an acceptance mark stays green or red.
class OwnColoursDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Clearing the selected state makes the style draw the model's own colours instead of the
        // selection highlight.
        if (index.data(Qt::ForegroundRole).isValid() || index.data(Qt::BackgroundRole).isValid())
            option->state &= ~QStyle::State_Selected;
    }
};

}  // namespace

DatasetModel::DatasetModel(std::vector<ColumnDef> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

// The reset surrounds the column swap, so that loadState recomputes the field indices and money
// flags while views see a model reset.
void DatasetModel::setColumns(std::vector<ColumnDef> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    loadState();
    endResetModel();
}

void DatasetModel::setDataset(Dataset* ds) {
    // Drops every connection from the old dataset to this model before connecting reset on the new
    // one.
    if (ds_)
        disconnect(ds_, nullptr, this, nullptr);
    beginResetModel();
    ds_ = ds;
    if (ds_)
        connect(ds_, &Dataset::reset, this, &DatasetModel::onReset);
    loadState();
    endResetModel();
}

void DatasetModel::onReset() {
    beginResetModel();
    loadState();
    endResetModel();
}

// Cached per column and recomputed on each reset: the dataset field index (-1 when there is no
// dataset) and the money flag, along with the system decimal mark. This lets data() do no lookups
// by name.
void DatasetModel::loadState() {
    decimalMark_ = systemDecimalMark();
    fieldOfColumn_.assign(columns_.size(), -1);
    moneyColumn_.assign(columns_.size(), 0);
    for (size_t c = 0; c < columns_.size(); ++c)
        moneyColumn_[c] = showsMoney(columns_[c]);
    if (ds_)
        for (size_t c = 0; c < columns_.size(); ++c)
            fieldOfColumn_[c] = ds_->fieldIndex(columns_[c].field);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_)
        return 0;
    return ds_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QString DatasetModel::displayText(int row, int column) const {
    if (!ds_ || column < 0 || column >= int(columns_.size()))
        return {};
    return displayValue(ds_->cell(row, fieldOfColumn_[size_t(column)]), decimalMark_,
                        moneyColumn_[size_t(column)]);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!ds_ || !index.isValid())
        return {};
    const ColumnDef& col = columns_[index.column()];
    const int f = fieldOfColumn_[size_t(index.column())];
    const QVariant& v = ds_->cell(index.row(), f);
    switch (role) {
        case Qt::DisplayRole:
            return displayValue(v, decimalMark_, moneyColumn_[size_t(index.column())]);
        case Qt::TextAlignmentRole: {
            // The column's own alignment is used if set; otherwise numbers go right and everything
            // else left. A vertical centre is added when the alignment has no vertical part.
            Qt::Alignment a = col.alignment;
            if (!a)
                a = isNumberType(v) ? Qt::AlignRight : Qt::AlignLeft;
            if (!(a & Qt::AlignVertical_Mask))
                a |= Qt::AlignVCenter;
            return QVariant::fromValue(a);
        }
        case Qt::ForegroundRole:
        case Qt::BackgroundRole:
        case Qt::FontRole: {
            // Foreground, background and font each come from one styler call per role request,
            // keyed by dataset, row and field name. With no styler or no style, the view uses its
            // defaults.
            if (!styler_)
                return {};
            const auto st = styler_(*ds_, index.row(), col.field);
            if (!st)
                return {};
            return cellStyleData(*st, role);
        }
        default:
            return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return columnTitleData(columns_, section, orientation, role);
}

DbGrid::DbGrid(QWidget* parent) : QTableView(parent) {
    setupGridLook(this);
    setAlternatingRowColors(false);
    setItemDelegate(new OwnColoursDelegate(this));
    // The grid owns both its model and a delegate that keeps cells with their own colours looking
    // unselected.
    model_ = new DatasetModel({}, this);
    setModel(model_);
    // Moving the view's current row moves the dataset's current row. syncing_ stops the dataset's
    // currentChanged from echoing back through syncFromDataset.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                if (syncing_ || !model_->dataset() || !cur.isValid())
                    return;
                syncing_ = true;
                model_->dataset()->setCurrentRow(cur.row());
                syncing_ = false;
            });
}

void DbGrid::setColumns(std::vector<ColumnDef> columns) {
    // The model reset cleared the selection, so it is restored from the dataset's current row.
    model_->setColumns(std::move(columns));
    if (Dataset* ds = model_->dataset())
        syncFromDataset(ds->currentRow());
    applyColumnSettings();
    afterReset();
}

void DbGrid::applyColumnSettings() {
    applyColumnDefs(this, model_->columns());
}

void DbGrid::setDataset(Dataset* ds) {
    // Only this grid's own two connections to the old dataset are dropped here; the model drops
    // its own in setDataset.
    if (dsConn_)
        disconnect(dsConn_);
    if (dsResetConn_)
        disconnect(dsResetConn_);
    model_->setDataset(ds);
    if (ds) {
        dsConn_ = connect(ds, &Dataset::currentChanged, this, &DbGrid::syncFromDataset);
        // The model connected to reset earlier, so on a reset it reloads first. This handler then
        // reselects the current row and refits the columns.
        dsResetConn_ = connect(ds, &Dataset::reset, this, [this, ds] {
            syncFromDataset(ds->currentRow());
            afterReset();
        });
        syncFromDataset(ds->currentRow());
    }
    applyColumnSettings();
    afterReset();
}

void DbGrid::afterReset() {
    fitColumns();
    updateGeometry();
}

QSize DbGrid::sizeHint() const {
    // The width comes from the columns' content, capped by the screen; the height is as QTableView
    // gives it.
    return {gridWidthHint(this), QTableView::sizeHint().height()};
}

Dataset* DbGrid::dataset() const {
    return model_->dataset();
}

void DbGrid::syncFromDataset(int row) {
    if (syncing_)
        return;
    syncing_ = true;
    // A row outside the model, such as -1 for no current row, clears the selection instead. The
    // current column is kept when there is one, so moving rows does not jump the cursor to the
    // first column.
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex idx =
            model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
        selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    syncing_ = false;
}

void DbGrid::fitColumns() {
    // Only grows columns, so widths set by applyColumnDefs or by the user are never narrowed here.
    growColumnsToContent(this);
}

int DbGrid::contentWidth() const {
    return gridContentWidth(this);
}

void DbGrid::mousePressEvent(QMouseEvent* e) {
    // A locked grid ignores clicks, so the mouse cannot change its current row.
    if (locked_)
        return;
    QTableView::mousePressEvent(e);
}

void DbGrid::keyPressEvent(QKeyEvent* e) {
    // A locked grid leaves the current row alone but still scrolls by the page keys.
    if (locked_) {
        QScrollBar* bar = verticalScrollBar();
        switch (e->key()) {
            case Qt::Key_PageDown:
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                return;
            case Qt::Key_PageUp:
                bar->triggerAction(QAbstractSlider::SliderPageStepSub);
                return;
            case Qt::Key_Down:
                bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                return;
            case Qt::Key_Up:
                bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                return;
            default:
                QWidget::keyPressEvent(e);  // Esc and the like reach the window
                return;
        }
    }
    QTableView::keyPressEvent(e);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (locked_)
        return;
    QTableView::mouseDoubleClickEvent(e);
    // Emitted only when the double click lands on a cell, not on empty space below the rows.
    if (indexAt(e->position().toPoint()).isValid())
        emit rowDoubleClicked();
}

}  // namespace korvet
