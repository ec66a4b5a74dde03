#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "ui/grid.h"

namespace korvet {

class Dataset;

// The shift journal: the grid's columns, the acceptance colours and the loading of the four
// journal queries (Smena1..Smena4 of the data module).
namespace journal {

// The acceptance value the journal leaves out (set as the queries' ok parameter at login).
inline const QString kExcludedOk = QStringLiteral("ta");

// Colours of the top panel: the chosen shift and a day off.
inline const QColor kShiftColor{0, 128, 0};
inline const QColor kDayOffColor{255, 0, 0};
// Colours of the "OK" cells.
inline const QColor kAcceptedColor{0, 128, 0};
inline const QColor kNotAcceptedColor{255, 0, 0};

// The columns of the journal grid, in order, each wide enough for its bold title and for a
// long value of its field in the grid's font.
std::vector<ColumnDef> columns(const QFont& font);

// Cell styler of the grid: the cells of the field "ok" bold, green when accepted, red otherwise.
std::optional<CellStyle> acceptanceStyle(const Dataset& ds, int row, const QString& field);

// Saturday and Sunday.
bool isWeekend(const QDate& d);

// Closes the four journal queries and opens them again in the order of the shifts, with the
// journal date as their parameter data (when given) and their other parameters unchanged. A
// query that fails to open stays closed and the others are still opened; the result holds the
// distinct error texts, empty when all four opened. A query that finds the connection lost is
// opened once more on the connection opened again.
QStringList reload(const std::array<Dataset*, 4>& queries, const std::optional<QDate>& date);

}  // namespace journal
}  // namespace korvet
