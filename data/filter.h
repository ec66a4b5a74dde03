#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace korvet {

// A client-side row filter in the simple expression language of the lists:
//   fio like 'Ив%'     marka like '%x%'     naimen=0     o_id=5     b_excluded=0
// Conditions may be joined by "and" / "or" ("and" binds tighter). Text literals are in single
// quotes with embedded quotes doubled. LIKE takes % (any run) and _ (one character); text
// comparisons ignore letter case, as the lists' search does.
class RowFilter {
public:
    // Throws std::invalid_argument with a readable text when the expression cannot be parsed.
    static RowFilter parse(const QString& expression);
    RowFilter();
    ~RowFilter();
    RowFilter(RowFilter&&) noexcept;
    RowFilter& operator=(RowFilter&&) noexcept;

    bool isEmpty() const;
    // The field names the expression names (lower case).
    QStringList fields() const;
    // Evaluates the filter for one row; value(field) returns the row's value of a field.
    bool matches(const std::function<QVariant(const QString&)>& value) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

// True when text matches a LIKE pattern (% and _), ignoring letter case.
bool likeMatch(const QString& text, const QString& pattern);

// Builds "field like 'pattern'" with the pattern's quotes doubled.
QString likeFilter(const QString& field, const QString& pattern);

}  // namespace korvet
