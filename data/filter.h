#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace korvet {

// A client-side row filter over fetched rows, in the few shapes the lists use:
//   fio like 'Ив%'     marka like '%x%'     o_id=5     id_level=2 and b_excluded=0
// Conditions are joined by "and". A condition is "field like 'pattern'" (% any run, _ one
// character) or "field=value" with a number or a quoted text. Text literals are in single quotes
// with embedded quotes doubled; text comparisons ignore letter case, as the lists' search does.
class RowFilter {
public:
    // Throws std::invalid_argument with a readable text when the expression cannot be parsed.
    static RowFilter parse(const QString& expression);

    bool isEmpty() const { return conditions_.empty(); }
    // Evaluates the filter for one row; value(field) returns the row's value of a field (the
    // field name in lower case).
    bool matches(const std::function<QVariant(const QString&)>& value) const;

private:
    struct Condition {
        QString field;  // lower case
        bool like = false;
        QVariant literal;
    };
    std::vector<Condition> conditions_;
};

// True when text matches a LIKE pattern (% any run of characters, _ one character), ignoring
// letter case. Every other character of the pattern, a backslash too, stands for itself.
bool likeMatch(const QString& text, const QString& pattern);

// Builds "field like 'pattern'" with the pattern's quotes doubled; every other character of
// the pattern stays as it is.
QString likeFilter(const QString& field, const QString& pattern);

}  // namespace korvet
