#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include "data/editmode.h"
#include "reference/rowsave.h"

namespace korvet {

class Database;

// Products (cmn_gds_and_srv.gds_and_srv, read through accounts_dep.izdel): the statements and
// checks behind the products list and the product dialog.
namespace products {

inline const QString kEmpty = QStringLiteral("Все поля должны быть заполнены!");
inline const QString kDuplicate = QStringLiteral("Такая марка изделия уже заведена!");
inline const QString kNotNumber = QStringLiteral("В поле \"Расценка\" должно быть число!");
inline const QString kNegative = QStringLiteral("Расценка не может быть отрицательной!");
inline const QString kTooLarge =
    QStringLiteral("Расценка слишком велика: она должна быть меньше 1000000000000!");

// The characters a mark takes (gds_and_srv.s_caption).
inline constexpr int kMarkWidth = 254;

// The largest massa the column (numeric(18,6)) holds, exclusive.
inline constexpr double kMassaLimit = 1e12;
inline const QString kAskOperations =
    QStringLiteral("По изделию есть расценки они будут удалены!!!");
inline const QString kAskWithRecords = QStringLiteral(
    "По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. Удалить "
    "изделие? ");
inline const QString kAskProduct = QStringLiteral("Удалить изделие? ");

// The fixed products of maintenance works, average piece-rate work and the painting operator's
// records: never changed, picked or deleted through the list (without product 7780 the
// operators' records would drop out of the journal, which joins the product).
constexpr bool isReserved(int id) {
    return id == 7777 || id == 7778 || id == 7780;
}

// Izdel_Smena: cnt of the production records of :id_ii dated from :dt; two lines, the second
// empty.
inline const QStringList kRecordsSql = {
    QStringLiteral("select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and "
                   "s.\"data\">=:dt"),
    QString()};
// ii_oper: cnt of the operations of :id_ii; two lines, the second empty.
inline const QStringList kOperationsSql = {
    QStringLiteral("select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii"),
    QString()};
// The groups table of the product dialog.
inline const QString kGroupsSql =
    QStringLiteral("select * from cmn_classifier.item order by s_caption");
inline const QString kGroupsFilter = QStringLiteral("id_level=2 and b_excluded=0");

// Duplicate mark checks (letter case ignored): a new product, and a product being changed.
QString duplicateSql(const QString& mark);
QString duplicateSql(const QString& mark, int exceptId);
QString insertSql(const QString& mark, double massa, qlonglong group);
QString updateSql(const QString& mark, double massa, qlonglong group, int id);

// The key filter of the number field: digits pass, a point or a comma becomes a point, any
// other character is dropped (a null QChar).
QChar massaKey(QChar typed);

// The date from which a product's production records are counted before its deletion: the
// first day of the month before today's month, in the year 2000 (December for January).
QDate recordsBound(const QDate& today);

QString deleteOperationsSql(int id);
QString deleteRecordsSql(int id);
QString deleteProductSql(int id);

// What the user agreed to delete with a product.
struct Deletion {
    bool operations = false;  // the product's operations
    bool records = false;     // its production records
    bool product = false;     // the product itself
};
// Runs the agreed deletions of one product in one transaction, run again from its start when
// the server undoes it for another session (a deadlock): on any error nothing is deleted.
void remove(Database& db, int id, const Deletion& what);

// The product dialog's input.
struct Input {
    QString mark;         // as typed
    QString massa;        // as typed
    qlonglong group = 0;  // the chosen group's id, 0 when none
};
// Saves a product (a new one, or the product `id`): refuses missing fields, a mark longer than
// its column or with control characters, a text that is not a number, a negative number or one
// too large for the column, and a mark another product has, and writes nothing then; otherwise
// writes it.
rowsave::Outcome save(Database& db, EditMode mode, const Input& in, int id);

}  // namespace products
}  // namespace korvet
