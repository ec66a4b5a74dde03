#include "reference/opkinds.h"

#include "data/datamodule.h"
#include "data/sqltext.h"
#include "ui/messages.h"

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

bool save(TDataModule6& dm, Mode mode, const QString& typed, int currentId) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        msg::error(kEmpty);
        return false;
    }
    if (mode == Mode::Add) {
        if (dm.rowExists(duplicateSql(name))) {
            msg::error(kDuplicate);
            return false;
        }
        dm.ADO_DB.exec(insertSql(name));
    } else {
        if (dm.rowExists(duplicateSql(name, currentId))) {
            msg::error(kDuplicate);
            return false;
        }
        dm.ADO_DB.exec(updateSql(name, currentId));
    }
    return true;
}

}  // namespace korvet::opkinds
