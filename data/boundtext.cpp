/*
 * Turns SQL with named :name values into the plain text sent for it. boundText() walks the
 * statement once. It copies literals, quoted names, comments, dollar-quoted bodies and :: casts
 * unchanged, and replaces each other :name with a literal made from the map's entry of that name.
 * literal() writes null as a bare NULL and other values in fixed text forms before passing them to
 * sql::quote. A missing name or a text holding NUL throws DbError carrying the statement.
 */
#include "data/boundtext.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdio>

#include "data/database.h"
#include "data/sqltext.h"

namespace korvet {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Null as the driver sees it: a null variant, a null text, an invalid date or time.
bool isNullValue(const QVariant& v) {
    if (v.isNull())
        return true;
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString().isNull();
        case QMetaType::QByteArray:
            return v.toByteArray().isNull();
        case QMetaType::QDate:
            return !v.toDate().isValid();
        case QMetaType::QTime:
            return !v.toTime().isValid();
        case QMetaType::QDateTime:
            return !v.toDateTime().isValid();
        default:
            return false;
    }
}

// %.17g keeps enough digits for the text to read back as the same double, so 0.1 is written
// 0.10000000000000001.
QString doubleText(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return QString::fromLatin1(buf);
}

QString literal(const QVariant& v, const QString& name, const QString& statement) {
    if (isNullValue(v))
        return QStringLiteral("NULL");
    QString text;
    switch (v.typeId()) {
        case QMetaType::Bool:
            text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            text = doubleText(v.toDouble());
            break;
        case QMetaType::QDate:
            text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case QMetaType::QTime:
            text = v.toTime().toString(QStringLiteral("HH:mm:ss"));
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // Milliseconds are written only when there are some, so a whole second gets no
            // trailing .000.
            text = dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        }
        default:
            text = v.toString();
            break;
    }
    // A NUL would be left out of the literal, which would then not hold the value given.
    if (text.contains(QChar(0)))
        throw DbError(
            QStringLiteral("Значение \"%1\" содержит недопустимый символ (NUL).").arg(name),
            statement);
    return sql::quote(text);
}

// Length of a dollar-quote tag ($$ or $tag$) starting at i, 0 when none starts there.
qsizetype dollarTag(const QString& s, qsizetype i) {
    // Gives 2 for $$ and 5 for $tag$. It gives 0 for $1, a positional parameter, because a digit
    // cannot start a tag, and 0 for a lone $ at the very end.
    qsizetype j = i + 1;
    if (j < s.size() && !(s[j] == QLatin1Char('$') || isNameStart(s[j])))
        return 0;
    while (j < s.size() && s[j] != QLatin1Char('$')) {
        if (!isNamePart(s[j]))
            return 0;
        ++j;
    }
    // A tag never closed by a second $ is no tag.
    return j < s.size() ? j - i + 1 : 0;
}

}  // namespace

QString boundText(const QString& sql, const QVariantMap& values) {
    QString out;
    // Room for the text plus about 16 characters per value; the string still grows past it when
    // needed.
    out.reserve(sql.size() + 16 * values.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Appends sql from i up to end and moves i there; apart from a replaced name, every branch
    // advances i only through this.
    auto copyUntil = [&](qsizetype end) {
        out += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'')) {
            // A literal; with an E before it, backslashes escape the next character.
            const bool escapes =
                i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                (i < 2 || !isNamePart(sql[i - 2]));
            qsizetype j = i + 1;
            while (j < n) {
                // A backslash skips the character after it, so E'it\'s' does not end at the
                // escaped quote. A doubled quote '' is skipped the same way in both kinds.
                if (escapes && sql[j] == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed literal runs to the end of the text.
            copyUntil(qMin(j + 1, n));
        } else if (c == QLatin1Char('"')) {
            const qsizetype j = sql.indexOf(QLatin1Char('"'), i + 1);
            copyUntil(j < 0 ? n : j + 1);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The newline itself is left for the next pass to copy.
            const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == QLatin1Char('$') && dollarTag(sql, i) > 0) {
            const qsizetype len = dollarTag(sql, i);
            // The body runs to the next occurrence of the same tag, so $a$ x $b$ y $a$ is copied
            // whole.
            const qsizetype j = sql.indexOf(QStringView(sql).mid(i, len), i + len);
            copyUntil(j < 0 ? n : j + len);
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // In x::date the type is thus not taken as a value name.
            copyUntil(i + 2);
        } else if (c == QLatin1Char(':') && isNameStart(next)) {
            qsizetype j = i + 1;
            // Names take letters, digits and _, Cyrillic letters among them.
            while (j < n && isNamePart(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const auto it = values.constFind(name);
            // Every name used must be in the map; entries the text never names are ignored.
            if (it == values.cend())
                throw DbError(QStringLiteral("Значение \"%1\" запроса не задано.").arg(name), sql);
            out += literal(*it, name, sql);
            i = j;
        } else {
            // Plain text runs up to the next character that may start one of the cases above.
            // Starting at i + 1 moves a lone -, / or $, or a : before a digit, on by one
            // character, so the loop always advances.
            qsizetype j = i + 1;
            while (j < n) {
                const QChar d = sql[j];
                if (d == QLatin1Char('\'') || d == QLatin1Char('"') || d == QLatin1Char('-') ||
                    d == QLatin1Char('/') || d == QLatin1Char('$') || d == QLatin1Char(':'))
                    break;
                ++j;
            }
            copyUntil(j);
        }
    }
    return out;
}

}  // namespace korvet
