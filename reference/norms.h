#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace korvet {

class Database;

// The norm rows of one operation: for each norm (pieces) a piece price and a premium percent.
// The lowest price is the operation's piece price.
namespace norms {

inline const QString kNotPrice = QStringLiteral("Цена должна быть числом.");
inline const QString kNegativePrice = QStringLiteral("Цена не может быть отрицательной.");
inline const QString kPriceTooLarge = QStringLiteral("Цена должна быть меньше 1000000.");
inline const QString kNotNorma = QStringLiteral("Норматив должен быть целым числом.");
inline const QString kNotPrize = QStringLiteral("Премия должна быть целым числом.");

// The largest piece price, exclusive: amounts of records (quantity times price, with the
// day-off and shift factors) must fit the money columns.
inline constexpr double kPriceLimit = 1e6;

// The rows of one operation :o_id, as the norms window shows them.
inline const QString kSelectSql = QStringLiteral(
    "select id, o_id, norma, price, prize from accounts_dep.norm where o_id=:o_id "
    "order by norma, id");
inline const QString kInsertSql = QStringLiteral(
    "insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, :norma, :price, "
    ":prize)");
inline const QString kLockOperationSql =
    QStringLiteral("select id from accounts_dep.oper where id=:o_id for update");
inline const QString kCountSql =
    QStringLiteral("select count(*) as cnt from accounts_dep.norm where o_id=:o_id");
inline const QString kDeleteSql = QStringLiteral("delete from accounts_dep.norm where id=:id");
// The update of the given fields (norma, price, prize) of the row :id.
QString updateSql(const QStringList& fields);

// The price as the norms window shows it: at least two, at most three decimals ("#0.00#"),
// with the given decimal mark: 2 -> "2,00", 1.5 -> "1,50", 1.125 -> "1,125".
QString formatPrice(double price, QChar decimalMark);

// Typed text read as a field's value; a refusal says why it is not one (empty when it is).
struct Parsed {
    QVariant value;
    QString refusal;
};
// A price: a number from 0 up to (not including) kPriceLimit. A number written out too long for
// a double is too large, not "not a number".
Parsed parsePrice(const QString& text);
// A norm or a premium: a whole number that fits the integer column.
Parsed parseNorma(const QString& text);
Parsed parsePrize(const QString& text);

// Writes a norm row of the operation: a new row (no id) with the operation's o_id, or the
// changed fields of an existing one. Returns the row's id.
int save(Database& db, int operationId, std::optional<int> id, const QVariantMap& values,
         const QStringList& changed);

// Deletes the norm row `id` unless it is the operation's only one. Counted and deleted in one
// transaction under a lock on the operation, so that two workstations cannot together take away
// its last norm row; the transaction runs again from its start after a deadlock. True when
// deleted.
bool removeRow(Database& db, int operationId, int id);

}  // namespace norms
}  // namespace korvet
