#include "reference/products.h"

#include "data/datamodule.h"
#include "data/sqltext.h"

namespace korvet::products {

QString duplicateSql(const QString& mark) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='") +
           sql::escape(mark.toUpper()) + QStringLiteral("'");
}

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

QChar massaKey(QChar typed) {
    if (typed.isDigit() && typed.unicode() < 128)
        return typed;
    if (typed == QLatin1Char('.') || typed == QLatin1Char(','))
        return QLatin1Char('.');
    return {};
}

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

void remove(TDataModule6& dm, int id, const Deletion& what) {
    if (!what.operations && !what.records && !what.product)
        return;
    Transaction t(dm.ADO_DB);
    auto run = [&](const QString& text) { dm.ADO_DB.exec(text); };
    if (what.operations)
        run(deleteOperationsSql(id));
    if (what.records)
        run(deleteRecordsSql(id));
    if (what.product)
        run(deleteProductSql(id));
    t.commit();
}

SaveResult save(TDataModule6& dm, Mode mode, const Input& in, int id) {
    const QString mark = in.mark.trimmed();
    const QString massaText = in.massa.trimmed();
    if (mark.isEmpty() || massaText.isEmpty() || in.group == 0)
        return SaveResult::Empty;
    switch (sql::checkText(mark, kMarkWidth)) {
        case sql::TextCheck::TooLong:
            return SaveResult::MarkTooLong;
        case sql::TextCheck::Unprintable:
            return SaveResult::MarkUnprintable;
        case sql::TextCheck::Ok:
            break;
    }
    bool ok = false;
    const double massa = sql::parseNumber(massaText, &ok);
    if (!ok)
        return sql::isDecimalText(massaText) ? SaveResult::TooLarge : SaveResult::NotNumber;
    if (massa < 0)
        return SaveResult::Negative;
    if (!(massa < kMassaLimit))
        return SaveResult::TooLarge;
    const bool exists =
        mode == Mode::Add ? dm.rowExists(duplicateSql(mark)) : dm.rowExists(duplicateSql(mark, id));
    if (exists)
        return SaveResult::Duplicate;
    dm.ADO_DB.exec(mode == Mode::Add ? insertSql(mark, massa, in.group)
                                     : updateSql(mark, massa, in.group, id));
    return SaveResult::Saved;
}

QString refusalText(SaveResult r) {
    switch (r) {
        case SaveResult::Saved:
            return {};
        case SaveResult::Empty:
            return kEmpty;
        case SaveResult::MarkTooLong:
            return sql::textRefusal(sql::TextCheck::TooLong, kMarkWidth);
        case SaveResult::MarkUnprintable:
            return sql::textRefusal(sql::TextCheck::Unprintable, kMarkWidth);
        case SaveResult::NotNumber:
            return kNotNumber;
        case SaveResult::Negative:
            return kNegative;
        case SaveResult::TooLarge:
            return kTooLarge;
        case SaveResult::Duplicate:
            return kDuplicate;
    }
    return {};
}

}  // namespace korvet::products
