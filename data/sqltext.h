#pragma once

#include <QDate>
#include <QString>

// Values written into SQL text. Every value that reaches a statement assembled at run time goes
// through one of these, so no input can break the statement or change its meaning.
namespace korvet::sql {

// A text literal: the text between single quotes, embedded quotes doubled. The one writer of
// text literals: escape and the named values of a statement (boundText) are written by it.
//
// A literal always ends where its closing quote stands, whatever the text and whatever the
// server's settings:
// - a text with a backslash is written as an escape string, E'a\\b', with the backslash
//   doubled: inside plain quotes a server with standard_conforming_strings off reads a backslash
//   as an escape (and \' as a quote that does not end the literal), one with it on as itself,
//   while an escape string reads the same on both;
// - a NUL character (which a text column cannot hold and which would end the statement early)
//   is left out;
// - a broken UTF-16 character (half of a surrogate pair on its own, which the driver would
//   join with the quote after it) becomes U+FFFD.
// Either way the literal is an untyped constant: the server gives it the type its place asks for.
// Texts the user types are checked before (see checkText), so the last two rules only ever
// touch data from elsewhere.
QString quote(const QString& text);
// The text with every half of a surrogate pair that stands on its own (which the driver would
// join with the character after it) replaced by U+FFFD.
QString wholeCharacters(const QString& text);
// The text as it goes between plain quotes that stand in the fixed text around it: the body of
// quote()'s literal; a text that needs an escape string is joined to those quotes instead,
// ''||E'a\\b'||''.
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

// Parses user text as a whole number (blanks around it allowed; digits of other scripts, such
// as the Arabic-Indic ١٢, read as the digits they are). Throws nothing; ok tells.
qlonglong parseInt(const QString& text, bool* ok);
// Parses user text as a decimal number, with a point or a comma as the decimal mark (blanks
// around it and other scripts' digits as parseInt takes them). Infinity, NaN and numbers beyond
// the range of a double are not numbers.
double parseNumber(const QString& text, bool* ok);
// True when the text is written as a plain decimal number (optional sign, digits, at most one
// point or comma): a text parseNumber refuses although it reads as a number is then too large.
bool isDecimalText(const QString& text);
// The text with other scripts' decimal digits as the digits 0-9 and the blanks around it
// removed.
QString plainDigits(const QString& text);

// What a text typed by the user needs before it is stored in a text column.
enum class TextCheck {
    Ok,
    TooLong,      // more characters than the column holds
    Unprintable,  // control characters (tab, line breaks, NUL, ...) or broken characters
};
// Checks a text for a column of `width` characters. Characters are counted as the database
// counts them: one per Unicode character (an emoji made of a surrogate pair is one).
TextCheck checkText(const QString& text, int width);
// The one message of each refusal (empty for Ok).
QString textRefusal(TextCheck check, int width);
inline const QString kTextTooLong = QStringLiteral("Слишком длинный текст! Наибольшая длина: %1.");
inline const QString kTextUnprintable = QStringLiteral(
    "В тексте есть управляющие символы (табуляция, перевод строки и т. п.): такой текст не "
    "сохранить!");
// True for the characters checkText refuses: control characters, line and paragraph
// separators, halves of surrogate pairs (judged alone).
bool isUnprintable(QChar c);

}  // namespace korvet::sql
