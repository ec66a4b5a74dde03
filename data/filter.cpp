#include "data/filter.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>
#include <vector>

#include "data/numbers.h"
#include "data/sqltext.h"

namespace korvet {

struct RowFilter::Node {
    enum Kind { And, Or, Compare } kind = Compare;
    std::vector<std::unique_ptr<Node>> children;
    QString field;  // lower case
    QString op;     // = <> != < > <= >= like
    QVariant literal;
};

namespace {

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    std::unique_ptr<RowFilter::Node> parseAll() {
        skipBlanks();
        if (pos_ >= s_.size())
            return nullptr;
        auto n = parseOr();
        skipBlanks();
        if (pos_ < s_.size())
            fail(QStringLiteral("лишний текст"));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) {
        throw std::invalid_argument(
            QStringLiteral("Ошибка в условии отбора \"%1\": %2").arg(s_, what).toStdString());
    }
    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool keyword(const char* word) {
        skipBlanks();
        const QString w = QString::fromLatin1(word);
        if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int after = pos_ + w.size();
        if (after < s_.size() && (s_[after].isLetterOrNumber() || s_[after] == QLatin1Char('_')))
            return false;
        pos_ = after;
        return true;
    }
    std::unique_ptr<RowFilter::Node> parseOr() {
        auto left = parseAnd();
        if (!keyword("or"))
            return left;
        auto n = std::make_unique<RowFilter::Node>();
        n->kind = RowFilter::Node::Or;
        n->children.push_back(std::move(left));
        do {
            n->children.push_back(parseAnd());
        } while (keyword("or"));
        return n;
    }
    std::unique_ptr<RowFilter::Node> parseAnd() {
        auto left = parsePrimary();
        if (!keyword("and"))
            return left;
        auto n = std::make_unique<RowFilter::Node>();
        n->kind = RowFilter::Node::And;
        n->children.push_back(std::move(left));
        do {
            n->children.push_back(parsePrimary());
        } while (keyword("and"));
        return n;
    }
    std::unique_ptr<RowFilter::Node> parsePrimary() {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('(')) {
            ++pos_;
            auto n = parseOr();
            skipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != QLatin1Char(')'))
                fail(QStringLiteral("нет )"));
            ++pos_;
            return n;
        }
        auto n = std::make_unique<RowFilter::Node>();
        n->field = identifier().toLower();
        n->op = op();
        n->literal = literal();
        return n;
    }
    QString identifier() {
        skipBlanks();
        const int start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == QLatin1Char('_') ||
                                    s_[pos_] == QLatin1Char('.')))
            ++pos_;
        if (pos_ == start)
            fail(QStringLiteral("ожидалось имя поля"));
        QString name = s_.mid(start, pos_ - start);
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        return dot >= 0 ? name.mid(dot + 1) : name;
    }
    QString op() {
        skipBlanks();
        if (keyword("like"))
            return QStringLiteral("like");
        static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* o : ops) {
            const QString w = QString::fromLatin1(o);
            if (s_.mid(pos_, w.size()) == w) {
                pos_ += w.size();
                return w == QStringLiteral("!=") ? QStringLiteral("<>") : w;
            }
        }
        fail(QStringLiteral("ожидалась операция сравнения"));
    }
    QVariant literal() {
        skipBlanks();
        if (pos_ >= s_.size())
            fail(QStringLiteral("ожидалось значение"));
        if (s_[pos_] == QLatin1Char('\'')) {
            ++pos_;
            QString out;
            for (;;) {
                if (pos_ >= s_.size())
                    fail(QStringLiteral("не закрыта кавычка"));
                if (s_[pos_] == QLatin1Char('\'')) {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                out += s_[pos_++];
            }
            return out;
        }
        if (keyword("null"))
            return QVariant();
        const int start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.') ||
                                    s_[pos_] == QLatin1Char('-') || s_[pos_] == QLatin1Char('+')))
            ++pos_;
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("ожидалось число или текст в кавычках"));
        return v;
    }

    QString s_;
    int pos_ = 0;
};

bool likeAt(const QString& t, int ti, const QString& p, int pi) {
    while (pi < p.size()) {
        const QChar c = p[pi];
        if (c == QLatin1Char('%')) {
            while (pi < p.size() && p[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            for (int k = ti; k <= t.size(); ++k)
                if (likeAt(t, k, p, pi))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        if (c != QLatin1Char('_') && c != t[ti])
            return false;
        ++ti;
        ++pi;
    }
    return ti == t.size();
}

QString textOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return sql::date(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return sql::date(v.toDateTime().date());
    return v.toString();
}

bool compare(const QVariant& value, const QString& op, const QVariant& lit) {
    if (op == QStringLiteral("like")) {
        if (value.isNull())
            return false;
        return likeMatch(textOf(value), lit.toString());
    }
    if (value.isNull() || lit.isNull())
        return false;
    int c;
    if (isNumberType(lit) || isNumberType(value)) {
        bool ok1 = false, ok2 = false;
        const double a = value.toDouble(&ok1);
        const double b = lit.toDouble(&ok2);
        if (!ok1 || !ok2)
            return false;
        c = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        c = QString::compare(textOf(value), lit.toString(), Qt::CaseInsensitive);
    }
    if (op == QStringLiteral("="))
        return c == 0;
    if (op == QStringLiteral("<>"))
        return c != 0;
    if (op == QStringLiteral("<"))
        return c < 0;
    if (op == QStringLiteral(">"))
        return c > 0;
    if (op == QStringLiteral("<="))
        return c <= 0;
    return c >= 0;
}

bool eval(const RowFilter::Node& n, const std::function<QVariant(const QString&)>& value) {
    switch (n.kind) {
        case RowFilter::Node::And:
            for (const auto& c : n.children)
                if (!eval(*c, value))
                    return false;
            return true;
        case RowFilter::Node::Or:
            for (const auto& c : n.children)
                if (eval(*c, value))
                    return true;
            return false;
        case RowFilter::Node::Compare:
            return compare(value(n.field), n.op, n.literal);
    }
    return false;
}

void collect(const RowFilter::Node& n, QStringList& out) {
    if (n.kind == RowFilter::Node::Compare) {
        if (!out.contains(n.field))
            out << n.field;
        return;
    }
    for (const auto& c : n.children)
        collect(*c, out);
}

}  // namespace

RowFilter::RowFilter() = default;
RowFilter::~RowFilter() = default;
RowFilter::RowFilter(RowFilter&&) noexcept = default;
RowFilter& RowFilter::operator=(RowFilter&&) noexcept = default;

RowFilter RowFilter::parse(const QString& expression) {
    RowFilter f;
    f.root_ = Parser(expression).parseAll();
    return f;
}

bool RowFilter::isEmpty() const {
    return !root_;
}

QStringList RowFilter::fields() const {
    QStringList out;
    if (root_)
        collect(*root_, out);
    return out;
}

bool RowFilter::matches(const std::function<QVariant(const QString&)>& value) const {
    return !root_ || eval(*root_, value);
}

bool likeMatch(const QString& text, const QString& pattern) {
    return likeAt(text.toCaseFolded(), 0, pattern.toCaseFolded(), 0);
}

QString likeFilter(const QString& field, const QString& pattern) {
    return field + QStringLiteral(" like ") + sql::quote(pattern);
}

}  // namespace korvet
