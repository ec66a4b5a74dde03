#pragma once

#include <QDate>
#include <QString>

// Values written into SQL text. Every value that reaches a statement assembled at run time goes
// through one of these, so no input can break the statement or change its meaning.
namespace korvet::sql {

// A text literal: the text between single quotes, embedded quotes doubled.
QString quote(const QString& text);
// The body of a literal without the surrounding quotes (quotes doubled), for statements whose
// quotes stand in the fixed text around the value.
QString escape(const QString& text);
// Integers as decimal digits.
QString num(qlonglong value);
inline QString num(int value) {
    return num(qlonglong(value));
}
// A floating point number in the general format with a point as the decimal separator.
QString num(double value);
// A date as DD.MM.YYYY.
QString date(const QDate& d);

// Parses user text as a whole number (blanks around it allowed). Throws nothing; ok tells.
qlonglong parseInt(const QString& text, bool* ok);
// Parses user text as a decimal number, with a point or a comma as the decimal mark.
double parseNumber(const QString& text, bool* ok);

}  // namespace korvet::sql
