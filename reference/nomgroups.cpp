/*
 * Builds the SQL that adds, renames and deletes nomenclature groups, saves a typed group through
 * rowsave::save, and reads a group's dependant counts. Deleting takes three calls in order:
 * dependants fills the counts, deleteRefusal turns them into a message, and remove runs only when
 * that message is empty, since remove itself checks nothing.
 */
#include "reference/nomgroups.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/sqltext.h"

namespace korvet::nomgroups {

namespace {
// The excluded flag as the number b_excluded holds: true gives 1, false gives 0.
QString flag(bool excluded) {
    return sql::num(qlonglong(excluded ? 1 : 0));
}
}  // namespace

QString insertSql(const QString& name, bool excluded) {
    return QStringLiteral("INSERT INTO cmn_classifier.item(s_caption, b_excluded) VALUES('") +
           sql::escape(name) + QStringLiteral("', ") + flag(excluded) + QStringLiteral(")");
}

QString updateSql(const QString& name, bool excluded, int id) {
    return QStringLiteral("UPDATE cmn_classifier.item SET s_caption='") + sql::escape(name) +
           QStringLiteral("', b_excluded=") + flag(excluded) + QStringLiteral(" where id=") +
           sql::num(qlonglong(id));
}

QString deleteSql(int id) {
    return QStringLiteral("DELETE FROM cmn_classifier.item WHERE id=") + sql::num(qlonglong(id));
}

rowsave::Outcome save(Database& db, EditMode mode, const QString& typedName, bool excluded,
                      int id) {
    // The name is trimmed before both the width check and the statement, so "  Ткани " is checked
    // and written as "Ткани". No .filled or duplicate check is passed, unlike the operation kinds.
    const QString name = typedName.trimmed();
    return rowsave::save(db, {.name = name,
                              .nameWidth = kNameWidth,
                              .writeSql = mode == EditMode::Add ? insertSql(name, excluded)
                                                                : updateSql(name, excluded, id)});
}

void remove(Database& db, int id) {
    db.exec(deleteSql(id));
}

Dependants dependants(Dataset& itemGds, int id) {
    // The id goes into all three parameters, one per subquery of kDependantsSql, while the dataset
    // is closed; reopening then yields the one row of counts for this group.
    itemGds.close();
    for (const char* p : {"id_nom3", "id_nom1", "id_nom2"})
        itemGds.setParam(QString::fromLatin1(p), qlonglong(id));
    itemGds.open();
    Dependants d;
    d.products = itemGds.asLongLong(QStringLiteral("cnt_gds"));
    d.fatigue = itemGds.asLongLong(QStringLiteral("cnt_f"));
    d.records = itemGds.asLongLong(QStringLiteral("cnt_s"));
    return d;
}

// Products are checked first, so a group with both products and records gets kHasProducts;
// products 0, fatigue 0, records 2 gives kHasRecords.
QString deleteRefusal(const Dependants& d) {
    if (d.products > 0)
        return kHasProducts;
    if (d.fatigue > 0 || d.records > 0)
        return kHasRecords;
    return {};
}

}  // namespace korvet::nomgroups
