#pragma once

#include <QString>
#include <QStringList>

namespace korvet {

class Dataset;

// Nomenclature groups (the level-2 entries of cmn_classifier.item): the statements and checks
// behind the groups list and its edit dialog.
namespace nomgroups {

extern const QString kListSql;             // the list query `item`
extern const QStringList kDependantsSql;   // `item_gds`: cnt_gds, cnt_f, cnt_s of one group
inline const QString kInUse = QStringLiteral("b_excluded=0");

inline const QString kHasProducts = QStringLiteral("В номенклатурной группе есть изделия.");
inline const QString kHasRecords = QStringLiteral("В номенклатурной группе есть операции.");
inline const QString kAskDelete = QStringLiteral("Удалить позицию из списка?");

QString insertSql(const QString& name, bool excluded);
QString updateSql(const QString& name, bool excluded, int id);
QString deleteSql(int id);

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
