/*
 * Turns values into fragments of SQL text and reads numbers and texts typed by the user. quote is
 * the core writer: it passes the text through wholeCharacters, drops NULs, doubles quotes and
 * backslashes, and picks the E'' form only when a backslash was met; escape is derived from
 * quote's result. The parsers first bring the text to ASCII digits with plainDigits and then leave
 * the parsing itself to QString. checkText and textRefusal work as a pair: the verdict on a typed
 * text, then the one message for it.
 */
#include "data/sqltext.h"

#include <QRegularExpression>
#include <cmath>

#include "data/numbers.h"

namespace korvet::sql {

QString wholeCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

QString quote(const QString& text) {
    QString body;
    body.reserve(text.size() + 8);
    bool escapes = false;
    // Lone halves are already U+FFFD here, so only NUL, the quote and the backslash need care.
    // Examples: it's gives 'it''s'; a\b gives E'a\\b'.
    for (const QChar c : wholeCharacters(text)) {
        if (c.isNull()) {
            continue;
        } else if (c == QLatin1Char('\'')) {
            body += QStringLiteral("''");
        } else if (c == QLatin1Char('\\')) {
            body += QStringLiteral("\\\\");
            escapes = true;
        } else {
            body += c;
        }
    }
    // Doubled quotes read the same in both forms, so only a backslash decides on the E prefix.
    return (escapes ? QStringLiteral("E'") : QStringLiteral("'")) + body + QLatin1Char('\'');
}

QString escape(const QString& text) {
    const QString literal = quote(text);
    // An escape string cannot stand between the caller's plain quotes: it is joined to them.
    if (literal.startsWith(QLatin1Char('E')))
        return QStringLiteral("'||") + literal + QStringLiteral("||'");
    // A plain literal loses its two outer quotes. A backslash text comes back as '||E'a\\b'||',
    // which inside the caller's quotes makes ''||E'a\\b'||''.
    return literal.mid(1, literal.size() - 2);
}

QString num(qlonglong value) {
    return QString::number(value);
}

QString num(double value) {
    return formatGeneral(value, QLatin1Char('.'));
}

QString date(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString plainDigits(const QString& text) {
    QString out;
    const QString t = text.trimmed();
    out.reserve(t.size());
    // toUcs4 yields whole code points, so digits outside the BMP are seen as one character. ASCII
    // is never touched; Arabic-Indic ١٢ becomes 12.
    for (const uint u : t.toUcs4()) {
        const char32_t c = u;
        if (c >= 128 && QChar::category(c) == QChar::Number_DecimalDigit)
            out += QLatin1Char(char('0' + QChar::digitValue(c)));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

qlonglong parseInt(const QString& text, bool* ok) {
    bool good = false;
    qlonglong v = plainDigits(text).toLongLong(&good);
    if (ok)
        *ok = good;
    // On failure the result is 0 as well as ok being false, so a caller that passes null still
    // gets 0.
    return good ? v : 0;
}

double parseNumber(const QString& text, bool* ok) {
    QString t = plainDigits(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = t.toDouble(&good);
    // A result that parses but is infinite or NaN counts as no number.
    if (good && !std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

bool isDecimalText(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    // Matched against the normalized text: "-1,5", ".5" and "1." match; "1e5" and "1.2.3" do not.
    return decimal.match(plainDigits(text)).hasMatch();
}

bool isUnprintable(QChar c) {
    switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Surrogate:
            return true;
        default:
            return false;
    }
}

TextCheck checkText(const QString& text, int width) {
    qsizetype characters = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A pair counts as one character. A lone half reaches isUnprintable (Other_Surrogate) and
        // stops the scan at once, so Unprintable wins over TooLong. Example: "a" plus an emoji is
        // 2 characters.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (isUnprintable(c))
            return TextCheck::Unprintable;
        ++characters;
    }
    return characters > width ? TextCheck::TooLong : TextCheck::Ok;
}

QString textRefusal(TextCheck check, int width) {
    switch (check) {
        case TextCheck::Ok:
            return {};
        case TextCheck::TooLong:
            return kTextTooLong.arg(width);
        case TextCheck::Unprintable:
            return kTextUnprintable;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

}  // namespace korvet::sql
