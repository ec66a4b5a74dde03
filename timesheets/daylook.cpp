/*
 * Picks the look of timesheet day columns: a title colour per kind of day, and a cell style per
 * hours value. It also gives a grid a header that draws each title in the colour a callback
 * returns. installColoredTitles replaces a grid's horizontal header with such a header and copies
 * four of the old header's settings onto it; the caller then sets the colour callback.
 */
#include "timesheets/daylook.h"

#include <QStyleOptionHeader>
#include <QTableView>

namespace korvet {

namespace timesheets {

std::optional<QColor> dayTitleColor(DayColumn c) {
    switch (c) {
        case DayColumn::Weekend:
            return QColor(Qt::red);
        case DayColumn::BeyondMonth:
            return kSilver;
        case DayColumn::Working:
            break;
    }
    return std::nullopt;
}

std::optional<CellStyle> hoursCellStyle(DayColumn c, qlonglong value, const QColor& background) {
    CellStyle s;
    if (c == DayColumn::BeyondMonth) {
        // Beyond the month the text takes the grid's background colour, so the value is drawn but
        // cannot be seen.
        s.foreground = background;
        return s;
    }
    const bool red = c == DayColumn::Weekend;
    if (red)
        s.foreground = QColor(Qt::red);
    // On a weekend a zero stays red rather than silver: 0 in a Working column is silver, 0 in a
    // Weekend column is red.
    if (value == 0) {
        if (!red)
            s.foreground = kSilver;
    } else if (value == 8) {
        s.bold = true;
    } else if (value > 8) {
        s.bold = true;
        s.background = kMoneyGreen;
    }
    // 1 ... 7 hours on a working day gives no style, so the grid's own look applies.
    if (!s.foreground && !s.background && !s.bold)
        return std::nullopt;
    return s;
}

}  // namespace timesheets

ColoredTitles::ColoredTitles(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void ColoredTitles::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Only sections with a colour change; the others keep the style's ButtonText colour.
    if (const auto c = titleColor(logicalIndex))
        option->palette.setColor(QPalette::ButtonText, *c);
}

ColoredTitles* installColoredTitles(QTableView* grid) {
    auto* h = new ColoredTitles(grid);
    const QHeaderView* old = grid->horizontalHeader();
    h->setHighlightSections(old->highlightSections());
    h->setDefaultAlignment(old->defaultAlignment());
    h->setSectionsClickable(old->sectionsClickable());
    h->setStretchLastSection(old->stretchLastSection());
    grid->setHorizontalHeader(h);
    return h;
}

}  // namespace korvet
