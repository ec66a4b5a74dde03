#pragma once

// What the hostile input tests share: the texts and numbers a user may type or paste, the
// pasting itself, the tally behind the program's summary line, and the check that nothing but
// the intended rows changed in the database.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "data/database.h"
#include "tests/support/messagerecorder.h"

class QLineEdit;
class QWidget;

namespace korvet::test {

// The figures of the summary line: inputs tried, error boxes seen (any message that is not a
// refusal the input may get), and changes found outside the rows an input meant to write.
struct HostileTally {
    int tried = 0;
    int errors = 0;
    int injected = 0;
};
HostileTally& hostileTally();

// One hostile text and what a one-line field of the given width shows after it is pasted.
struct HostileText {
    const char* what;
    QString typed;
    // The field's text after the paste, for a field `width` characters wide.
    std::function<QString(int width)> shown;
};
// Quotes, backslashes, statements, wildcards, control characters, texts longer than their
// columns, other scripts, emoji, right-to-left text and combining marks.
const std::vector<HostileText>& hostileTexts();

// Texts a field never lets through, for the logic behind it: control characters, NUL, broken
// UTF-16 (halves of surrogate pairs, one of them crafted to eat the closing quote of a literal).
const std::vector<std::pair<const char*, QString>>& unprintableTexts();

// Pastes text into a line edit as Ctrl+V does: the field's own content is replaced (select all)
// and what the field lets in stays.
void paste(QLineEdit* edit, const QString& text);
// Pastes with the Ctrl+V key into a field (through the window's own key handling).
void pasteWithKeys(QWidget* field, const QString& text);
// Types text key by key into a widget, any script (a character outside the BMP as one key).
void typeKeys(QWidget* w, const QString& text);

// The messages shown since the last call: every one must be among `allowed` (the refusals the
// input may meet); any other is counted as an error and fails the test. Returns the texts.
std::vector<QString> takeMessages(MessageRecorder& messages, const QStringList& allowed,
                                  const QString& context);

// A digest of every table of the department's schema and of the enterprise tables the client
// reads or writes, and of the list of relations of those schemas. `except` leaves out, per
// table, the rows a step meant to write (an SQL condition over the table's columns).
using Digests = std::map<QString, QString>;
Digests tableDigests(Database& db, const std::map<QString, QString>& except = {});
// Compares two digests; a difference is counted as injected and fails the test.
void expectIntact(const Digests& before, const Digests& after, const QString& context);

// The rows of `column` in `table` whose id is above `aboveId`, in id order.
QStringList newValues(Database& db, const QString& table, const QString& column, qlonglong aboveId);
qlonglong maxId(Database& db, const QString& table);

// Counts one input tried.
inline void countTried(int n = 1) {
    hostileTally().tried += n;
}

// A readable form of a text for failure messages: control characters and surrogates as \uXXXX.
std::string visible(const QString& text);

}  // namespace korvet::test
