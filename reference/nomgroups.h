#pragma once

#include <QString>
#include <QStringList>

#include "data/editmode.h"
#include "reference/rowsave.h"

namespace korvet {

class Database;
class Dataset;

// Nomenclature groups (the level-2 entries of cmn_classifier.item): the statements and checks
// behind the groups list and its edit dialog.
namespace nomgroups {

// The list query `item`.
inline const QString kListSql = QStringLiteral(
    "select *, case when b_excluded=1  then 'V' else '' end as s_excl from cmn_classifier.item "
    "where id_level=2 order by s_caption");
// `item_gds`: cnt_gds, cnt_f, cnt_s of one group, in three lines.
inline const QStringList kDependantsSql = {
    QStringLiteral("select (select count(gds.*) cnt_gds from cmn_gds_and_srv.gds_and_srv gds "
                   "where gds.id_class_item = :id_nom3),"),
    QStringLiteral(
        "(select count(f.*) cnt_f from accounts_dep.fatigue f where f.id_nom = :id_nom1),"),
    QStringLiteral("(select count(s.*) cnt_s from accounts_dep.smena s,cmn_gds_and_srv.gds_and_srv "
                   "gds where gds.id = s.i_id and gds.id_class_item = :id_nom2)"),
};
inline const QString kInUse = QStringLiteral("b_excluded=0");

inline const QString kHasProducts = QStringLiteral("В номенклатурной группе есть изделия.");
inline const QString kHasRecords = QStringLiteral("В номенклатурной группе есть операции.");
inline const QString kAskDelete = QStringLiteral("Удалить позицию из списка?");

// The characters a group's name takes (item.s_caption).
inline constexpr int kNameWidth = 254;

QString insertSql(const QString& name, bool excluded);
QString updateSql(const QString& name, bool excluded, int id);
QString deleteSql(int id);

// Saves a group from the group dialog (a new one, or the group `id`): the name trimmed; an empty
// name is saved as it is. A name longer than the column or with control characters is refused
// and nothing is written.
rowsave::Outcome save(Database& db, EditMode mode, const QString& typedName, bool excluded, int id);
// Deletes a group.
void remove(Database& db, int id);

// What depends on a group.
struct Dependants {
    qlonglong products = 0;  // products of the group
    qlonglong fatigue = 0;   // maintenance and average piece-rate records booked to it
    qlonglong records = 0;   // production records of its products
};
// Runs the dependants query (the dataset holds kDependantsSql) for one group.
Dependants dependants(Dataset& itemGds, int id);
// The refusal for deleting a group with these dependants (empty when it may go).
QString deleteRefusal(const Dependants& d);

}  // namespace nomgroups
}  // namespace korvet
