#pragma once

#include <QColor>
#include <QHeaderView>
#include <QTableView>
#include <functional>
#include <optional>

#include "timesheets/month.h"
#include "ui/grid.h"

// How the day columns of the timesheet grids look: their titles and their cells.
namespace korvet {

namespace timesheets {

inline const QColor kMoneyGreen = QColor(192, 220, 192);
inline const QColor kTotalShade = QColor(225, 228, 255);
inline const QColor kSilver = QColor(192, 192, 192);

// The title colour of a day column: red on a weekend, silver beyond the month (none: the
// standard text colour).
std::optional<QColor> dayTitleColor(DayColumn c);

// How a cell of the hours timesheet with `value` hours is drawn in a column of kind c: 0 silver
// (red on a weekend), 8 bold, above 8 bold on money green, 1 ... 7 as the column; a column
// beyond the month never shows its value. `background` is the grid's own background colour.
std::optional<CellStyle> hoursCellStyle(DayColumn c, qlonglong value, const QColor& background);

}  // namespace timesheets

// A grid's column titles, each in a colour of its own where `titleColor` gives one (the day
// columns of the timesheets: red on weekends, silver beyond the month).
class ColoredTitles : public QHeaderView {
    Q_OBJECT
public:
    using TitleColor = std::function<std::optional<QColor>(int section)>;
    explicit ColoredTitles(QWidget* parent = nullptr);
    void setTitleColor(TitleColor f) {
        titleColor_ = std::move(f);
        viewport()->update();
    }
    // The colour a title is drawn in (none: the standard one).
    std::optional<QColor> titleColor(int section) const {
        return titleColor_ ? titleColor_(section) : std::nullopt;
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    TitleColor titleColor_;
};

// Puts coloured titles on a grid, set up as the grid's own titles are.
ColoredTitles* installColoredTitles(QTableView* grid);

}  // namespace korvet
