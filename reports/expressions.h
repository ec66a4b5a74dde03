#pragma once

#include <QColor>
#include <QString>

#include "reports/report.h"

// The expressions and looks the summary report layouts share.
namespace korvet::report {

// "IF(naimen=0,'Готовая продукция','Заготовки')"
inline QString productKindText(qlonglong naimen) {
    return naimen == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}
inline Expr productKind() {
    return [](const Scope& s) { return productKindText(s.integer(QStringLiteral("naimen"))); };
}

// "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')"
inline QString colourText(qlonglong color) {
    if (color <= 0)
        return QStringLiteral(" ");
    if (color == 1)
        return QStringLiteral(" (грунт)");
    return QStringLiteral(" (RAL: ") + QString::number(color) + QLatin1Char(')');
}
inline Expr colour() {
    return [](const Scope& s) { return colourText(s.integer(QStringLiteral("color"))); };
}

// A text field as it stands.
inline Expr text(const QString& name) {
    return [name](const Scope& s) { return s.text(name); };
}

// A registered sum under a mask.
inline Expr sumOf(int id, const QString& mask = {}) {
    return [id, mask](const Scope& s) { return formatMasked(s.sum(id), mask); };
}

// The page number at the right of the page footer.
inline void pageNumberFooter(Band& footer, double width) {
    footer.points = 8;
    footer.add(
        width - 40, 40, [](const Scope& s) { return QString::number(s.page()); }, Qt::AlignRight);
}

// The title at the top of the first page (bold), and the thin spacer under it.
template <class TitleSource>
void titleHeader(Band& header, Band& spacer, double width, TitleSource* source) {
    header.points = 12;
    header.bold = true;
    header.lineHeight = 8;
    header.add(0, width, [source](const Scope&) { return source->title().Caption; });
    spacer.height = 2;
}

inline const QColor kGroupShade(225, 225, 225);
inline const QColor kFooterShade(240, 240, 240);

// Group headers are shaded and bold; detail rows are smaller; totals are bold.
inline void groupHeaderStyle(Band& b) {
    b.shade = kGroupShade;
    b.bold = true;
    b.points = 9;
}
inline void detailStyle(Band& b) {
    b.points = 8;
    b.lineHeight = 4;
}
inline void totalsStyle(Band& b) {
    b.bold = true;
    b.points = 8;
}
// The report footer: a framed, shaded box of totals.
inline void reportFooterStyle(Band& b) {
    b.bold = true;
    b.points = 9;
    b.shade = kFooterShade;
    b.frame = FrameBox;
}

}  // namespace korvet::report
