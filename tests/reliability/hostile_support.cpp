/*
 * Supplies the hostile input tests with shared material and checks. It holds fixed lists of
 * hostile and unprintable texts, and helpers that put a text into a widget by clipboard paste, by
 * Ctrl+V or key by key. Database checks rest on one-query digests of a fixed set of tables. A test
 * typically takes tableDigests before a step, drives the window, reads the shown messages with
 * takeMessages and compares a fresh digest with expectIntact. Those two bump the counters of the
 * single HostileTally, countTried bumps its tried figure, and a gtest global environment prints
 * all three once after the last test.
 */
#include "tests/reliability/hostile_support.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

#include "data/sqltext.h"

namespace korvet::test {

namespace {

// Prints the summary line once every test of the program has run.
class SummaryLine : public ::testing::Environment {
public:
    // gtest calls TearDown of a global environment after every test has run, so the figures are
    // final here; the flush pushes the line out at once instead of whenever the stdout buffer is
    // next emptied.
    void TearDown() override {
        const HostileTally& t = hostileTally();
        std::printf("reliability hostile: %d hostile inputs tried, errors %d, injected %d\n",
                    t.tried, t.errors, t.injected);
        std::fflush(stdout);
    }
};
// Registering during static initialization makes the summary part of any test program that links
// this file, with no call from main; gtest takes ownership of the environment, and the pointer
// exists only so the call has somewhere to run.
[[maybe_unused]] ::testing::Environment* const kSummary =
    ::testing::AddGlobalTestEnvironment(new SummaryLine);

// The first `width` UTF-16 units of a text, as a field of that maximum length keeps them; a
// character made of two units is never cut in half (it is left out whole).
QString cut(const QString& text, int width) {
    // QString::left cuts by UTF-16 units, so it can end on the first half of a pair: for "a" and
    // two emoji at width 4 the left part is "a", one whole emoji and a high surrogate, and the
    // chop leaves 3 units. A lone high surrogate that happens to end the cut text is dropped the
    // same way.
    QString out = text.left(width);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

// Concatenates `n` copies, giving an empty text for n of zero or less; this builds texts of exact
// unit lengths, e.g. 300 copies of a one-unit letter give 300 units.
QString repeated(const QString& piece, int n) {
    QString out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// A case whose field shows what was typed (cut at the width).
HostileText same(const char* what, const QString& typed) {
    // The lambda captures the typed text by value and cuts it only when asked, so one case serves
    // fields of any width, e.g. width 100 expects the first 100 units of the typed text.
    return {what, typed, [typed](int width) { return cut(typed, width); }};
}
// A case whose field shows `shown`.
HostileText shows(const char* what, const QString& typed, const QString& shown) {
    // The expected text ignores the width: the field is meant to replace or drop characters,
    // whatever its length.
    return {what, typed, [shown](int) { return shown; }};
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units

// The tables the client writes or reads whose rows a hostile input could reach.
const QStringList kTables = {
    QStringLiteral("accounts_dep.person"),         QStringLiteral("accounts_dep.vid_oper"),
    QStringLiteral("accounts_dep.oper"),           QStringLiteral("accounts_dep.norm"),
    QStringLiteral("accounts_dep.smena"),          QStringLiteral("accounts_dep.h_tabel"),
    QStringLiteral("accounts_dep.fatigue"),        QStringLiteral("accounts_dep.person_temp"),
    QStringLiteral("accounts_dep.painting_temp"),  QStringLiteral("accounts_dep.ver"),
    QStringLiteral("accounts_dep.workers"),        QStringLiteral("accounts_dep.nomenkl"),
    QStringLiteral("cmn_contractor.person"),       QStringLiteral("cmn_classifier.item"),
    QStringLiteral("cmn_gds_and_srv.gds_and_srv"), QStringLiteral("hrms_staffpos.staffpos"),
    QStringLiteral("cmn_department.department"),   QStringLiteral("adm_role.roles"),
};

}  // namespace

// A function-local static is built on first use, so the environment, the helpers and every test
// share one tally without depending on the order in which static objects of different files are
// initialized.
HostileTally& hostileTally() {
    static HostileTally t;
    return t;
}

// Built once, on the first call, and returned by reference for the rest of the run. `same` cases
// expect the text back, cut at the field's width. `shows` cases expect a tab, a line break (CR LF
// counting as one), next line and the separators to become one space each, and NUL and other
// control characters to vanish, so a text of control characters only leaves the field empty.
const std::vector<HostileText>& hostileTexts() {
    static const std::vector<HostileText> texts = {
        same("single quote", QStringLiteral("О'Брайен Шон")),
        same("double quotes", QStringLiteral("Ковш \"Большой\"")),
        same("a statement after a quote",
             QStringLiteral("x'); drop table accounts_dep.vid_oper; --")),
        same("an always true condition", QStringLiteral("' or '1'='1")),
        same("a quote ending the value early", QStringLiteral("z' --")),
        same("a backslash", QStringLiteral("Цех\\3")),
        same("a backslash before a quote", QStringLiteral("a\\'b")),
        same("an escape string", QStringLiteral("E'\\\\'")),
        same("a trailing backslash", QStringLiteral("конец\\")),
        same("percent and underscore", QStringLiteral("100% _марка_")),
        same("parameter markers and driver escapes",
             QStringLiteral("a ? :id $1 {fn now()} {d '2024-01-01'}")),
        same("comments", QStringLiteral("/* x */ -- y")),
        same("dollar quotes", QStringLiteral("$$; select 1; $$")),
        same("semicolons", QStringLiteral("а; б; в")),
        same("Cyrillic", QStringLiteral("Ёлкин-Щукин Ъ.Э.")),
        same("CJK", QString::fromUtf8("焊接工 中文名字")),
        same("emoji with skin tone and a joined family",
             QString::fromUtf8("Сварщик 😀👍🏽 👨‍👩‍👧")),
        same("right-to-left scripts", QString::fromUtf8("שלום עולם مرحبا")),
        same("direction overrides", QString::fromUtf8("\u202Eабв\u202C \u200Fг")),
        same("combining marks", QString::fromUtf8("e\u0301 И\u0306 a\u0308\u0301")),
        same("zero width, no-break and byte order marks",
             QString::fromUtf8("a\u200Bb\u00A0c\uFEFFd")),
        same("blanks around", QStringLiteral("   Пробелы вокруг   ")),
        shows("a tab", QStringLiteral("Иванов\tИван"), QStringLiteral("Иванов Иван")),
        shows("line breaks", QStringLiteral("Первая\r\nвторая\nтретья\rчетвёртая"),
              QStringLiteral("Первая вторая третья четвёртая")),
        shows("NUL", QStringLiteral("ну") + QChar(0) + QStringLiteral("ль"),
              QStringLiteral("нуль")),
        shows("control characters", QStringLiteral("у\x01п\x7fр\x1b!"), QStringLiteral("упр!")),
        shows("next line and separators", QString::fromUtf8("a\u0085b\u2028c\u2029d"),
              QStringLiteral("a b c d")),
        shows("only control characters", QStringLiteral("\x01\x02\x03"), QString()),
        same("longer than the column", repeated(QStringLiteral("Ж"), 300)),
        same("exactly the widest column", repeated(QStringLiteral("я"), 254)),
        same("emoji beyond the column after a letter", QStringLiteral("a") + repeated(kEmoji, 200)),
        same("emoji beyond the column", repeated(kEmoji, 200)),
        same("a quote where the column ends",
             repeated(QStringLiteral("q"), 127) + QStringLiteral("''''") +
                 repeated(QStringLiteral("q"), 122) + QStringLiteral("''''")),
        same("a backslash where the column ends",
             repeated(QStringLiteral("b"), 127) + QStringLiteral("\\\\") +
                 repeated(QStringLiteral("b"), 124) + QStringLiteral("\\\\")),
    };
    return texts;
}

// Built once on the first call; each entry pairs a label for failure messages with a text holding
// at least one character outside what a field accepts, among them lone surrogate halves, two of
// them placed before a quote and a statement tail.
const std::vector<std::pair<const char*, QString>>& unprintableTexts() {
    static const std::vector<std::pair<const char*, QString>> texts = {
        {"NUL", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")},
        {"a tab", QStringLiteral("a\tb")},
        {"a line feed", QStringLiteral("a\nb")},
        {"CR LF", QStringLiteral("a\r\nb")},
        {"DEL", QStringLiteral("a\x7f b")},
        {"escape", QStringLiteral("a\x1b[0m")},
        {"a C1 control", QString::fromUtf8("a\u0085b")},
        {"a line separator", QString::fromUtf8("a\u2028b")},
        {"a lone high surrogate eating the closing quote of an update",
         QString(QChar(0xD800)) + QStringLiteral("' --")},
        {"a lone high surrogate eating the closing quote of an insert",
         QString(QChar(0xD800)) +
             QStringLiteral("', null); delete from accounts_dep.vid_oper where id > 7780; --")},
        {"a lone low surrogate", QString(QChar(0xDC00)) + QStringLiteral("x")},
        {"a high surrogate at the end", QStringLiteral("z") + QChar(0xD800)},
    };
    return texts;
}

// The clipboard is set first because QLineEdit::paste inserts whatever the clipboard holds at that
// moment; selecting all makes the paste replace the old content instead of inserting at the
// cursor, and the line edit's own insert rules, such as maximum length and validator, decide what
// remains.
void paste(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
}

// Unlike paste, this sends a real Ctrl+V press and release to the widget, so the text arrives
// through whatever key handling the widget or its window installs.
void pasteWithKeys(QWidget* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Each event carries its character as text; a high surrogate followed by another unit is sent
// together with it as one event, so an emoji arrives as one key, while a high surrogate at the
// very end goes alone.
void typeKeys(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch += text.at(++i);
        const QChar first = ch.at(0);
        // ASCII characters get their upper-case code as the key, which matches Qt's key codes for
        // letters and digits ('a' gives 0x41, Qt::Key_A); anything else, Cyrillic or emoji alike,
        // has key 0 and reaches the widget only as text.
        const int key = first.unicode() < 0x80 ? first.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

// Drains the recorder, so each message is checked once. Every message is returned in the order
// shown, allowed or not. Each disallowed one adds to the error tally and records a non-fatal gtest
// failure that lets the test go on. Matching is by exact text against `allowed`; the caption
// appears only in the failure message.
std::vector<QString> takeMessages(MessageRecorder& messages, const QStringList& allowed,
                                  const QString& context) {
    std::vector<QString> out;
    for (const msg::Message& m : messages.take()) {
        if (!allowed.contains(m.text)) {
            ++hostileTally().errors;
            ADD_FAILURE() << context.toStdString() << ": unexpected message \""
                          << m.caption.toStdString() << "\": " << m.text.toStdString();
        }
        out.push_back(m.text);
    }
    return out;
}

// All digests come from a single select with one scalar subquery per table, so they describe one
// snapshot of the database rather than separate reads that could straddle another session's
// commit.
Digests tableDigests(Database& db, const std::map<QString, QString>& except) {
    QStringList parts;
    for (const QString& table : kTables) {
        const auto it = except.find(table);
        // An excluded table gets " where not (condition)" after its alias t, so rows matching the
        // condition are left out of its digest; rows for which the condition is null are left out
        // too, because not(null) is not true.
        const QString where =
            it == except.end() ? QString() : QStringLiteral(" where not (%1)").arg(it->second);
        // Each row is cast to its text form, the rows are sorted by that text and joined with
        // newlines, then hashed with md5: sorting makes the digest independent of physical row
        // order, and coalesce gives an empty table the digest of the empty string instead of null.
        parts << QStringLiteral(
                     "(select md5(coalesce(string_agg(t::text, E'\\n' order by "
                     "t::text), '')) from %1 t%2)")
                     .arg(table, where);
    }
    // The last column lists every relation of the named schemas (tables, indexes, sequences,
    // views) sorted by name, so a created, dropped or renamed relation shows even where no row
    // digest covers it.
    parts << QStringLiteral(
        "(select string_agg(n.nspname || '.' || c.relname, ',' order by 1) from pg_class c join "
        "pg_namespace n on n.oid = c.relnamespace where n.nspname in ('accounts_dep', "
        "'cmn_contractor', 'cmn_classifier', 'cmn_gds_and_srv', 'hrms_staffpos', "
        "'cmn_department', 'adm_role', 'public'))");
    Digests out;
    try {
        QSqlQuery q = db.query(QStringLiteral("select ") + parts.join(QStringLiteral(", ")));
        if (q.next()) {
            // Columns are read by position: column i belongs to kTables[i] and the one after the
            // last table holds the relation list. If the select returns no row the map stays
            // empty.
            for (int i = 0; i < kTables.size(); ++i)
                out[kTables[i]] = q.value(i).toString();
            out[QStringLiteral("relations")] = q.value(int(kTables.size())).toString();
        }
    } catch (const DbError& e) {
        // A table gone makes the digest fail: that is a change too.
        out[QStringLiteral("error")] = e.message();
    }
    return out;
}

// Walks the keys of `before`: a key missing from `after` or with another digest counts as one
// injected change and one non-fatal failure per table. When the later digest failed, its map holds
// only the error, so every table of `before` is reported missing and the error is counted once
// more.
void expectIntact(const Digests& before, const Digests& after, const QString& context) {
    for (const auto& [table, digest] : before) {
        const auto it = after.find(table);
        if (it == after.end() || it->second != digest) {
            ++hostileTally().injected;
            ADD_FAILURE() << context.toStdString() << ": " << table.toStdString()
                          << " changed beyond the rows written on purpose";
        }
    }
    if (after.count(QStringLiteral("error"))) {
        ++hostileTally().injected;
        ADD_FAILURE() << context.toStdString() << ": "
                      << after.at(QStringLiteral("error")).toStdString();
    }
}

// Values go through toString, so a null column comes back as an empty string; the id bound is
// formatted with sql::num while table and column are inserted as given. Paired with maxId: take
// maxId before a step, then newValues above it lists what the step inserted, lowest id first.
QStringList newValues(Database& db, const QString& table, const QString& column,
                      qlonglong aboveId) {
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("select %1 from %2 where id > %3 order by id")
                               .arg(column, table, sql::num(aboveId)));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// coalesce gives 0 for an empty table, so every row later added to it counts as new in newValues.
qlonglong maxId(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select coalesce(max(id), 0) from ") + table).toLongLong();
}

std::string visible(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate() ||
            (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    // The length test applies to the escaped text: past 80 units it keeps the first 60 and appends
    // the original unit count, e.g. 300 letters become 60 letters followed by "…(300 units)".
    if (out.size() > 80)
        out = out.left(60) + QStringLiteral("…(%1 units)").arg(text.size());
    return out.toStdString();
}

}  // namespace korvet::test
