#include "timesheets/dayheader.h"

#include <QStyleOptionHeader>
#include <QTableView>

namespace korvet {

ColoredTitles::ColoredTitles(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void ColoredTitles::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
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
