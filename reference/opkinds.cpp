#include "reference/opkinds.h"

#include "data/datamodule.h"
#include "data/sqltext.h"

namespace korvet::opkinds {

QString duplicateSql(const QString& name) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='") +
           sql::escape(name.toUpper()) + QStringLiteral("'");
}

QString duplicateSql(const QString& name, int exceptId) {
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

SaveResult save(TDataModule6& dm, Mode mode, const QString& typed, int currentId) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return SaveResult::Empty;
    switch (sql::checkText(name, kNameWidth)) {
        case sql::TextCheck::TooLong:
            return SaveResult::TooLong;
        case sql::TextCheck::Unprintable:
            return SaveResult::Unprintable;
        case sql::TextCheck::Ok:
            break;
    }
    if (mode == Mode::Add) {
        if (dm.rowExists(duplicateSql(name)))
            return SaveResult::Duplicate;
        dm.ADO_DB.exec(insertSql(name));
    } else {
        if (dm.rowExists(duplicateSql(name, currentId)))
            return SaveResult::Duplicate;
        dm.ADO_DB.exec(updateSql(name, currentId));
    }
    return SaveResult::Saved;
}

QString refusalText(SaveResult r) {
    switch (r) {
        case SaveResult::Saved:
            return {};
        case SaveResult::Empty:
            return kEmpty;
        case SaveResult::TooLong:
            return sql::textRefusal(sql::TextCheck::TooLong, kNameWidth);
        case SaveResult::Unprintable:
            return sql::textRefusal(sql::TextCheck::Unprintable, kNameWidth);
        case SaveResult::Duplicate:
            return kDuplicate;
    }
    return {};
}

bool isInUse(Database& db, int id) {
    return db.scalar(kUsesSql, {{QStringLiteral("kind1"), id}, {QStringLiteral("kind2"), id}})
               .toLongLong() > 0;
}

RemoveResult remove(Database& db, int id) {
    if (isInUse(db, id))
        return RemoveResult::InUse;
    db.exec(deleteSql(id));
    return RemoveResult::Removed;
}

}  // namespace korvet::opkinds
