// Named values written into statements as literals: where a marker is and is not, how each kind
// of value is written, and that the server reads back exactly the value given, whatever it holds;
// and the one writer of text literals behind them, sql::quote, read back the same whatever the
// server's standard_conforming_strings says.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <cmath>

#include "data/boundtext.h"
#include "data/database.h"
#include "data/sqltext.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

namespace {

QVariantMap one(const char* name, const QVariant& v) {
    return {{QString::fromLatin1(name), v}};
}

}  // namespace

TEST(BoundText, MarkersAreFoundOnlyOutsideLiteralsNamesAndComments) {
    const QVariantMap v = one("a", 7);
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select :a", "select '7'"},
        {"select :a, :a+1", "select '7', '7'+1"},
        {"select x::integer, :a::text", "select x::integer, '7'::text"},
        {"select ':a', 'it''s :a', :a", "select ':a', 'it''s :a', '7'"},
        {"select E'\\' :a', :a", "select E'\\' :a', '7'"},
        {"select \"col:a\" from t where b=:a", "select \"col:a\" from t where b='7'"},
        {"select 1 -- :a\n, :a", "select 1 -- :a\n, '7'"},
        {"select /* :a */ :a", "select /* :a */ '7'"},
        {"select $$ :a $$, $q$ :a $q$, :a", "select $$ :a $$, $q$ :a $q$, '7'"},
        {"select s[1:2], :a", "select s[1:2], '7'"},
        {"select typE':a'", "select typE':a'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundText(QString::fromUtf8(c.sql), v), QString::fromUtf8(c.expected)) << c.sql;
}

TEST(BoundText, ValuesAreWrittenAsTheDriverSendsThem) {
    struct Case {
        QVariant value;
        const char* expected;
    } cases[] = {
        {42, "'42'"},
        {-5, "'-5'"},
        {qlonglong(9007199254740993LL), "'9007199254740993'"},
        {0.1 + 0.2, "'0.30000000000000004'"},
        {2.5, "'2.5'"},
        {true, "'1'"},
        {QDate(2026, 12, 13), "'2026-12-13'"},
        {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "'2026-01-02 03:04:05'"},
        {QStringLiteral("O'Brien"), "'O''Brien'"},
        {QStringLiteral("a\\b"), "E'a\\\\b'"},
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("'"), "'x\uFFFD'''"},
        {QString(), "NULL"},
        {QDate(), "NULL"},
        {QVariant(QMetaType::fromType<int>()), "NULL"},
        {QVariant(), "NULL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundText(QStringLiteral("x=:v"), one("v", c.value)),
                  QStringLiteral("x=") + QString::fromUtf8(c.expected))
            << qPrintable(c.value.toString());
}

TEST(BoundText, AMissingValueOrANulCharacterIsRefusedBeforeAnythingIsSent) {
    EXPECT_THROW(boundText(QStringLiteral("select :a, :b"), one("a", 1)), DbError);
    EXPECT_THROW(boundText(QStringLiteral("select :a"), one("a", QStringLiteral("x") + QChar(0))),
                 DbError);
}

class BoundTextOnServer : public DbTest {};

TEST_F(BoundTextOnServer, TheServerReadsBackExactlyTheValueGiven) {
    exec(
        QStringLiteral("create table public.t(id integer, txt text, f float8, n numeric(15,2), "
                       "d date)"));
    const QStringList texts = {
        QStringLiteral("x'); delete from public.t; --"),
        QStringLiteral("\\'; select 1; --"),
        QStringLiteral("100% _done_ \t\n\x01\x7f"),
        QStringLiteral("Иванов И.И. 漢字 🙂 שלום e\u0301"),
        QStringLiteral("$$ :id $q$ /* -- \""),
    };
    int id = 0;
    for (const QString& t : texts) {
        ++id;
        dm->ADO_DB.exec(QStringLiteral("insert into public.t(id, txt, f, n, d) "
                                       "values(:id, :txt, :f, :n, :d)"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("txt"), t},
                         {QStringLiteral("f"), 0.1 + 0.2},
                         {QStringLiteral("n"), -1234.56},
                         {QStringLiteral("d"), QDate(2026, 12, 13)}});
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.t")).toInt(), texts.size());
    // Stored exactly as given (compared on the server: the driver turns line feeds it reads
    // into CR LF).
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(dm->ADO_DB
                      .scalar(QStringLiteral("select count(*) from public.t where id=:id and "
                                             "txt=:txt and length(txt)=:len"),
                              {{QStringLiteral("id"), i + 1},
                               {QStringLiteral("txt"), texts[i]},
                               {QStringLiteral("len"), int(texts[i].toUcs4().size())}})
                      .toInt(),
                  1)
            << qPrintable(texts[i]);
    // The server types each value by its place, as it types a parameter without a type.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.t where f = 0.1::float8 + "
                                    "0.2::float8 and n = -1234.56 and d = '2026-12-13'"))
                  .toInt(),
              texts.size());
    // A negative number after a minus stays a number, not the start of a comment.
    EXPECT_EQ(dm->ADO_DB.scalar(QStringLiteral("select 1 -:n"), one("n", -5)).toInt(), 6);
    EXPECT_TRUE(
        dm->ADO_DB.scalar(QStringLiteral("select :x::date is null"), one("x", QDate())).toBool());
}

// A text written as a quoted literal (sql::quote), between the fixed quotes of a statement
// (sql::escape) and as a named value (boundText) reads back as itself, and the statement goes on
// after it, on a server that reads backslashes in plain literals as escapes and on one that
// does not.
TEST_F(BoundTextOnServer, EveryLiteralReadsBackAsItsTextWhateverTheServerDoesWithBackslashes) {
    const QStringList texts = {
        QStringLiteral("Иванов И.И."),
        QStringLiteral("О'Коннор"),
        QStringLiteral("a\\b"),
        QStringLiteral("\\"),
        QStringLiteral("x\\"),
        QStringLiteral("\\'; select 1; --"),
        QStringLiteral("E'\\\\'"),
        QStringLiteral("\\n\\t\\x41\\u0041"),
        QStringLiteral("''||chr(92)||''"),
    };
    for (const char* setting : {"on", "off"}) {
        exec(QStringLiteral("set standard_conforming_strings = %1").arg(QLatin1String(setting)));
        for (const QString& t : texts) {
            const QString md5 = QString::fromLatin1(
                QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Md5).toHex());
            const QString context = QStringLiteral("%1: %2").arg(QLatin1String(setting), t);
            // The server's own UTF-8 and length, so that nothing on the way back stands between
            // the literal and the comparison.
            const QString read = QStringLiteral(
                "select md5(convert_to(%1, 'UTF8')) || '/' || char_length(%1) || '/' || 'end'");
            const QString expected = md5 + QStringLiteral("/%1/end").arg(t.toUcs4().size());
            EXPECT_EQ(scalar(read.arg(sql::quote(t))).toString(), expected) << qPrintable(context);
            EXPECT_EQ(scalar(read.arg(QStringLiteral("'") + sql::escape(t) + QStringLiteral("'")))
                          .toString(),
                      expected)
                << qPrintable(context);
            EXPECT_EQ(
                dm->ADO_DB.scalar(read.arg(QStringLiteral(":v::text")), one("v", t)).toString(),
                expected)
                << qPrintable(context);
        }
    }
}
