/*
 * Turns typed norm fields into values or refusals, formats prices for display, and writes the norm
 * rows of one operation. save inserts a new row or updates only the fields the caller lists as
 * changed. removeRow keeps at least one norm row per operation by locking the operation, counting
 * and deleting inside inTransaction.
 */
#include "reference/norms.h"

#include <cmath>
#include <limits>

#include "data/database.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::norms {

QString formatPrice(double price, QChar decimalMark) {
    // Formatted to three decimals, then one trailing zero is dropped: 1.5 gives "1.500", then
    // "1.50"; 1.125 stays "1.125"; 2 gives "2.000", then "2.00".
    QString text = QString::number(price, 'f', 3);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // A tiny negative such as -0.0004 rounds to "-0.000", is chopped to "-0.00", and is shown as
    // "0.00".
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    // The decimal mark is swapped in last, because the check above compares against text with a
    // point.
    if (decimalMark != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalMark);
    return text;
}

QString updateSql(const QStringList& fields) {
    QStringList sets;
    for (const QString& f : fields)
        sets << f + QStringLiteral("=:") + f;
    return QStringLiteral("update accounts_dep.norm set ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" where id=:id");
}

Parsed parsePrice(const QString& text) {
    bool ok = false;
    const double v = sql::parseNumber(text, &ok);
    // When parsing fails, text that is still a well-formed decimal is taken as too long for a
    // double.
    if (!ok)
        return {{}, sql::isDecimalText(text) ? kPriceTooLarge : kNotPrice};
    if (std::isnan(v))
        return {{}, kNotPrice};
    if (v < 0)
        return {{}, kNegativePrice};
    // Written as !(v < limit) so that both infinity and exactly 1e6 are refused.
    if (!(v < kPriceLimit))
        return {{}, kPriceTooLarge};
    return {v, {}};
}

namespace {
Parsed parseInt(const QString& text, const QString& refusal) {
    bool ok = false;
    const qlonglong v = sql::parseInt(text, &ok);
    // Parsed as 64-bit, then range-checked, so "3000000000" is refused rather than wrapped into an
    // int.
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return {{}, refusal};
    return {int(v), {}};
}
}  // namespace

Parsed parseNorma(const QString& text) {
    return parseInt(text, kNotNorma);
}

Parsed parsePrize(const QString& text) {
    return parseInt(text, kNotPrize);
}

int save(Database& db, int operationId, std::optional<int> id, const QVariantMap& values,
         const QStringList& changed) {
    if (!id) {
        // Every new row belongs to the operation whose norms are shown.
        db.exec(kInsertSql, {{QStringLiteral("o_id"), operationId},
                             {QStringLiteral("norma"), values.value(QStringLiteral("norma"))},
                             {QStringLiteral("price"), values.value(QStringLiteral("price"))},
                             {QStringLiteral("prize"), values.value(QStringLiteral("prize"))}});
        return int(db.lastInsertId(QStringLiteral("accounts_dep.norm")));
    }
    // When nothing changed, no statement runs and the id comes back as it is.
    if (changed.isEmpty())
        return *id;
    SqlParams params{{QStringLiteral("id"), *id}};
    for (const QString& f : changed)
        params.insert(f, values.value(f));
    db.exec(updateSql(changed), params);
    return *id;
}

bool removeRow(Database& db, int operationId, int id) {
    return inTransaction(db, [&] {
        // The row lock on the operation makes a second removal for the same operation wait until
        // this one commits, so it then counts the rows that are left.
        db.query(kLockOperationSql, {{QStringLiteral("o_id"), operationId}});
        const qlonglong n =
            db.scalar(kCountSql, {{QStringLiteral("o_id"), operationId}}).toLongLong();
        // A count of 1 means this row is the operation's last one: nothing is deleted and the call
        // returns false.
        if (n <= 1)
            return false;
        db.exec(kDeleteSql, {{QStringLiteral("id"), id}});
        return true;
    });
}

}  // namespace korvet::norms
