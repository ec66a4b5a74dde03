/*
 * Builds the SQL that checks, adds, renames and deletes operation kinds. save passes a typed kind
 * to rowsave::save together with an empty-name check and a case-insensitive duplicate check.
 * remove deletes a kind only when kUsesSql finds no records using it.
 */
#include "reference/opkinds.h"

#include "data/database.h"
#include "data/sqltext.h"

namespace korvet::opkinds {

QString duplicateSql(const QString& name) {
    // Both sides are upper-cased, so "Пошив" and "ПОШИВ" count as the same name.
    return QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='") +
           sql::escape(name.toUpper()) + QStringLiteral("'");
}

QString duplicateSql(const QString& name, int exceptId) {
    // The kind's own row is left out, so renaming a kind to its own name in other letter case is
    // not a duplicate.
    return duplicateSql(name) + QStringLiteral(" and id<>") + sql::num(qlonglong(exceptId));
}

QString insertSql(const QString& name) {
    return QStringLiteral("insert into accounts_dep.vid_oper (vid) values (") + sql::quote(name) +
           QStringLiteral(")");
}

QString updateSql(const QString& name, int id) {
    return QStringLiteral("update accounts_dep.vid_oper set vid=") + sql::quote(name) +
           QStringLiteral(" where id=") + sql::num(qlonglong(id));
}

QString deleteSql(int id) {
    return QStringLiteral("delete from accounts_dep.vid_oper where id=") + sql::num(qlonglong(id));
}

rowsave::Outcome save(Database& db, EditMode mode, const QString& typed, int currentId) {
    const QString name = typed.trimmed();
    const bool add = mode == EditMode::Add;
    // filled is judged on the trimmed name, so a name of only spaces is refused as empty.
    return rowsave::save(db,
                         {.filled = !name.isEmpty(),
                          .unfilled = kEmpty,
                          .name = name,
                          .nameWidth = kNameWidth,
                          .duplicateSql = add ? duplicateSql(name) : duplicateSql(name, currentId),
                          .duplicate = kDuplicate,
                          .writeSql = add ? insertSql(name) : updateSql(name, currentId)});
}

bool isInUse(Database& db, int id) {
    // The same id is bound under two parameter names, one for each subquery of kUsesSql.
    return db.scalar(kUsesSql, {{QStringLiteral("kind1"), id}, {QStringLiteral("kind2"), id}})
               .toLongLong() > 0;
}

RemoveResult remove(Database& db, int id) {
    // A kind in use returns InUse before any delete statement is built.
    if (isInUse(db, id))
        return RemoveResult::InUse;
    db.exec(deleteSql(id));
    return RemoveResult::Removed;
}

}  // namespace korvet::opkinds
