#pragma once

#include <QColor>
#include <QHeaderView>
#include <QTableView>
#include <functional>
#include <optional>

namespace korvet {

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
