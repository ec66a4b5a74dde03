/*
 * Parses filter expressions into a list of conditions and tests them against one row at a time.
 * Parser is a small scanner over the expression text; parse drives it condition by condition and
 * throws std::invalid_argument at the first error. likeMatch applies the % and _ wildcards
 * ignoring letter case, and likeFilter builds an expression that parse reads back.
 */
#include "data/filter.h"

#include <stdexcept>

namespace korvet {

namespace {

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // The message quotes the whole expression, then says what was expected.
    [[noreturn]] void fail(const QString& what) const {
        throw std::invalid_argument(
            QStringLiteral("Ошибка в условии отбора \"%1\": %2").arg(s_, what).toStdString());
    }
    bool atEnd() {
        skipBlanks();
        return pos_ >= s_.size();
    }
    bool keyword(QLatin1StringView word) {
        skipBlanks();
        if (QStringView(s_).mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const int after = pos_ + int(word.size());
        // Only a whole word counts as a keyword, so "andx" is not "and"; letter case is ignored.
        if (after < s_.size() && isNameChar(s_[after]))
            return false;
        pos_ = after;
        return true;
    }
    bool symbol(QChar c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    QString name() {
        skipBlanks();
        const int start = pos_;
        while (pos_ < s_.size() && isNameChar(s_[pos_]))
            ++pos_;
        if (pos_ == start)
            fail(QStringLiteral("ожидалось имя поля"));
        // Lower case matches the keys of Dataset's field index, so "FIO" and "fio" name the same
        // field.
        return s_.mid(start, pos_ - start).toLower();
    }
    // A quoted text (quotes doubled inside) or a number.
    QVariant literal() {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'')) {
            QString out;
            ++pos_;
            while (pos_ < s_.size()) {
                if (s_[pos_] == QLatin1Char('\'')) {
                    // A doubled quote inside the text gives one quote: 'O''Neil' reads as O'Neil.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return out;
                }
                out += s_[pos_++];
            }
            // The text ran out before a closing quote.
            fail(QStringLiteral("незакрытая кавычка"));
        }
        const int start = pos_;
        while (pos_ < s_.size() &&
               (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.') || s_[pos_] == QLatin1Char('-')))
            ++pos_;
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("ожидалось число или текст в кавычках"));
        // The number is kept as a double, which matches tests for to choose a numeric comparison.
        return v;
    }

private:
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    // A reference to the caller's text: a Parser is used only within parse, while that text is
    // alive.
    const QString& s_;
    int pos_ = 0;
};

}  // namespace

RowFilter RowFilter::parse(const QString& expression) {
    RowFilter f;
    Parser p(expression);
    if (p.atEnd())
        return f;
    do {
        Condition c;
        c.field = p.name();
        if (p.keyword(QLatin1StringView("like"))) {
            c.like = true;
            c.literal = p.literal();
            // like needs quoted text, so "x like 5" fails.
            if (c.literal.typeId() != QMetaType::QString)
                p.fail(QStringLiteral("like ожидает текст в кавычках"));
        } else if (p.symbol(QLatin1Char('='))) {
            c.literal = p.literal();
        } else {
            p.fail(QStringLiteral("ожидалось like или ="));
        }
        f.conditions_.push_back(std::move(c));
    } while (p.keyword(QLatin1StringView("and")));
    if (!p.atEnd())
        p.fail(QStringLiteral("лишний текст"));
    return f;
}

bool RowFilter::matches(const std::function<QVariant(const QString&)>& value) const {
    for (const Condition& c : conditions_) {
        const QVariant v = value(c.field);
        if (v.isNull())
            return false;
        if (c.like) {
            if (!likeMatch(v.toString(), c.literal.toString()))
                return false;
        } else if (c.literal.typeId() == QMetaType::Double) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok || d != c.literal.toDouble())
                return false;
        } else if (QString::compare(v.toString(), c.literal.toString(), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

bool likeMatch(const QString& text, const QString& pattern) {
    // Character by character as the database counts them (a surrogate pair is one character, so
    // that _ stands for an emoji too), iterative with backtracking to the last %.
    const QList<uint> tx = text.toUcs4();
    const QList<uint> pt = pattern.toUcs4();
    const qsizetype tn = tx.size(), pn = pt.size();
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    auto same = [](char32_t a, char32_t b) {
        return a == b || QChar::toUpper(a) == QChar::toUpper(b);
    };
    while (t < tn) {
        if (p < pn && pt[p] == U'%') {
            // Each % records where it is and the text position, so a later mismatch can go back
            // and let % take one more character.
            starP = p++;
            starT = t;
        } else if (p < pn && (pt[p] == U'_' || same(pt[p], tx[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Example with '%x%' against "abxc": the first % takes "a", then "ab"; x matches x,
            // and the last % takes the rest.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest of the text.
    while (p < pn && pt[p] == U'%')
        ++p;
    return p == pn;
}

QString likeFilter(const QString& field, const QString& pattern) {
    // The filter's own literal (quotes doubled), not an SQL one: the pattern stays as typed,
    // down to characters no statement could carry.
    QString literal = pattern;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return field + QStringLiteral(" like '") + literal + QLatin1Char('\'');
}

}  // namespace korvet
