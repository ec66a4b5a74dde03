#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

// Rounding and number text shared by the prices, sums and rates of the client.
namespace korvet {

// The district factor ("р/к") included in every paid amount: an amount "без р/к" is the
// amount divided by it.
inline constexpr double kRkFactor = 1.2;

// Rounds to the given number of decimal places; an exact half (as the number reads in decimal)
// goes to the even neighbour: 1.03125 -> 1.0312, 0.123456 -> 0.1235.
double roundHalfEven(double value, int places);

// The general format: up to 15 significant digits, no trailing zeros, the given decimal mark.
QString formatGeneral(double value, QChar decimalMark);

// The decimal mark of the user's regional settings (a comma for the Russian settings).
QChar systemDecimalMark();

// True for the integer and floating point types a value read from the database may have.
bool isNumberType(const QVariant& v);

// formatGeneral with the user's decimal mark.
QString formatNumber(double value);

}  // namespace korvet
