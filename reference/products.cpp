/*
 * Builds the SQL and checks behind the product list and dialog. Texts are passed through
 * sql::escape and numbers through sql::num. save parses the massa first, then hands rowsave::save
 * a row whose fixed order decides which refusal the user sees. remove runs the deletions the user
 * agreed to inside one inTransaction call.
 */
#include "reference/products.h"

#include "data/database.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::products {

// Both sides are uppercased, so a new mark "ab" counts an existing "AB" as a duplicate.
QString duplicateSql(const QString& mark) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='") +
           sql::escape(mark.toUpper()) + QStringLiteral("'");
}

// Leaves out the product being changed, so saving a product under its own mark does not refuse
// itself.
QString duplicateSql(const QString& mark, int exceptId) {
    return duplicateSql(mark) + QStringLiteral("and id<>") + sql::num(qlonglong(exceptId));
}

QString insertSql(const QString& mark, double massa, qlonglong group) {
    return QStringLiteral(
               "INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, "
               "massa, id_class_item)VALUES('") +
           sql::escape(mark) + QStringLiteral("', '', 6, ") + sql::num(massa) +
           QStringLiteral(",") + sql::num(group) + QStringLiteral(")");
}

QString updateSql(const QString& mark, double massa, qlonglong group, int id) {
    return QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption='") +
           sql::escape(mark) + QStringLiteral("', s_description='', id_msm_bs=6, massa=") +
           sql::num(massa) + QStringLiteral(", id_class_item=") + sql::num(group) +
           QStringLiteral(" where id=") + sql::num(qlonglong(id));
}

// Only ASCII digits pass; digits from other scripts are dropped, even though isDigit is true for
// them. Both ',' and '.' come out as '.'.
QChar massaKey(QChar typed) {
    if (typed.isDigit() && typed.unicode() < 128)
        return typed;
    if (typed == QLatin1Char('.') || typed == QLatin1Char(','))
        return QLatin1Char('.');
    return {};
}

// The year is always 2000. In month 3 the result is day 1 of month 2; in month 1, m becomes 13 and
// the result is day 1 of month 12.
QDate recordsBound(const QDate& today) {
    int m = today.month();
    if (m == 1)
        m = 13;
    return QDate(2000, m - 1, 1);
}

QString deleteOperationsSql(int id) {
    return QStringLiteral("delete from accounts_dep.oper o where o.i_id =") +
           sql::num(qlonglong(id));
}

QString deleteRecordsSql(int id) {
    return QStringLiteral("delete from accounts_dep.smena s where s.i_id =") +
           sql::num(qlonglong(id));
}

QString deleteProductSql(int id) {
    return QStringLiteral("delete from cmn_gds_and_srv.gds_and_srv  where id=") +
           sql::num(qlonglong(id));
}

// Returns before any transaction when nothing was chosen. Otherwise it deletes operations, then
// records, then the product, in that order.
void remove(Database& db, int id, const Deletion& what) {
    if (!what.operations && !what.records && !what.product)
        return;
    inTransaction(db, [&] {
        if (what.operations)
            db.exec(deleteOperationsSql(id));
        if (what.records)
            db.exec(deleteRecordsSql(id));
        if (what.product)
            db.exec(deleteProductSql(id));
    });
}

namespace {
// The refusal of the number typed (empty when it may be stored), and the number.
QString checkMassa(const QString& typed, double* massa) {
    bool ok = false;
    const double v = sql::parseNumber(typed, &ok);
    // Text that looks decimal but still fails to parse is reported as too large; any other failure
    // is reported as not a number.
    if (!ok)
        return sql::isDecimalText(typed) ? kTooLarge : kNotNumber;
    if (v < 0)
        return kNegative;
    // The negated comparison refuses the limit itself, and any value the comparison cannot order,
    // such as NaN.
    if (!(v < kMassaLimit))
        return kTooLarge;
    *massa = v;
    return {};
}
}  // namespace

// checkMassa runs before rowsave, but rowsave looks at `filled` first, so an empty massa reports
// kEmpty rather than kNotNumber. When the massa is refused, the write statement is still built
// with massa 0, but it never runs.
rowsave::Outcome save(Database& db, EditMode mode, const Input& in, int id) {
    const QString mark = in.mark.trimmed();
    const QString massaText = in.massa.trimmed();
    const bool add = mode == EditMode::Add;
    double massa = 0;
    const QString massaRefusal = checkMassa(massaText, &massa);
    return rowsave::save(db, {.filled = !mark.isEmpty() && !massaText.isEmpty() && in.group != 0,
                              .unfilled = kEmpty,
                              .name = mark,
                              .nameWidth = kMarkWidth,
                              .valuesRefusal = massaRefusal,
                              .duplicateSql = add ? duplicateSql(mark) : duplicateSql(mark, id),
                              .duplicate = kDuplicate,
                              .writeSql = add ? insertSql(mark, massa, in.group)
                                              : updateSql(mark, massa, in.group, id)});
}

}  // namespace korvet::products
