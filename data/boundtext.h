#pragma once

#include <QString>
#include <QVariantMap>

namespace korvet {

// The text of a statement with the values of its named markers (":name") written in as
// literals, as the server is to receive it.
//
// The driver sends a prepared statement with its values in four exchanges with the server (parse,
// describe, execute, and freeing the plan afterwards); the same statement with its values written
// in goes in one. The values are written as the driver would have sent them: every value as an
// untyped literal written by sql::quote (embedded quotes doubled, a text holding a backslash as an
// escape string, E'...', so that it reads the same whatever the server's
// standard_conforming_strings says), so that the server gives it the type its place in the
// statement asks for, exactly as it types a parameter the driver sends without a type; a null
// value as NULL. Numbers are written with every digit that tells them apart (17 significant
// digits for floating point), dates as YYYY-MM-DD, times as HH:MM:SS.
//
// Markers are found outside literals ('...', E'...', $tag$...$tag$), quoted names ("...") and
// comments; "::" is a cast, not a marker. A marker without a value, or a text value holding a NUL
// character (which no text column can store), throws DbError before anything is sent.
QString boundText(const QString& sql, const QVariantMap& values);

}  // namespace korvet
