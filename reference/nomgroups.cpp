#include "reference/nomgroups.h"

#include "data/dataset.h"
#include "data/sqltext.h"

namespace korvet::nomgroups {

const QString kListSql = QStringLiteral(
    "select *, case when b_excluded=1  then 'V' else '' end as s_excl from cmn_classifier.item "
    "where id_level=2 order by s_caption");

const QStringList kDependantsSql = {
    QStringLiteral("select (select count(gds.*) cnt_gds from cmn_gds_and_srv.gds_and_srv gds where "
                   "gds.id_class_item = :id_nom3),"),
    QStringLiteral("(select count(f.*) cnt_f from accounts_dep.fatigue f where f.id_nom = :id_nom1),"),
    QStringLiteral("(select count(s.*) cnt_s from accounts_dep.smena s,cmn_gds_and_srv.gds_and_srv gds "
                   "where gds.id = s.i_id and gds.id_class_item = :id_nom2)"),
};

namespace {
QString flag(bool excluded) { return sql::num(qlonglong(excluded ? 1 : 0)); }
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

Dependants dependants(Dataset& itemGds, int id) {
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

QString deleteRefusal(const Dependants& d) {
    if (d.products > 0) return kHasProducts;
    if (d.fatigue > 0 || d.records > 0) return kHasRecords;
    return {};
}

}  // namespace korvet::nomgroups
