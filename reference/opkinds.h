#pragma once

#include <QString>

#include "data/editmode.h"
#include "reference/rowsave.h"

namespace korvet {

class Database;

// Operation kinds (accounts_dep.vid_oper): the checks and statements behind the kinds list and
// its edit dialog.
namespace opkinds {

inline const QString kEmpty = QStringLiteral("Все поля должны быть заполнены!");
inline const QString kDuplicate = QStringLiteral("Такая операция уже заведена!");
inline const QString kAskDelete = QStringLiteral("Удалить вид операции?");
inline const QString kInUse = QStringLiteral(
    "Вид операции нельзя удалить: его операции есть в записях выработки или хозяйственных "
    "работ.");

// The characters a kind's name takes (vid_oper.vid).
inline constexpr int kNameWidth = 128;

// The records that use a kind: production records of its operations, and maintenance and
// average piece-rate records booked to it.
inline const QString kUsesSql = QStringLiteral(
    "select (select count(*) from accounts_dep.smena s, accounts_dep.oper o where s.o_id = o.id "
    "and o.vid = :kind1) + (select count(*) from accounts_dep.fatigue f where f.id_o = :kind2) "
    "as cnt");

// The fixed kinds of maintenance works and average piece-rate work: never changed, deleted or
// handed over by the list.
constexpr bool isReserved(int id) {
    return id == 7777 || id == 7778;
}

// Duplicate checks (letter case ignored): a new kind, and a kind being renamed.
QString duplicateSql(const QString& name);
QString duplicateSql(const QString& name, int exceptId);

QString insertSql(const QString& name);
QString updateSql(const QString& name, int id);
QString deleteSql(int id);

// Saves a kind typed into the dialog (a new one, or the kind `currentId`): refuses an empty
// name, a name longer than the column or with control characters, and a name another kind has,
// and writes nothing then; otherwise writes the trimmed name.
rowsave::Outcome save(Database& db, EditMode mode, const QString& typed, int currentId);

// True when records use the kind (see kUsesSql).
bool isInUse(Database& db, int id);

enum class RemoveResult { Removed, InUse };
// Deletes a kind unless records use it (checked again right before the delete); nothing is
// deleted then.
RemoveResult remove(Database& db, int id);

}  // namespace opkinds
}  // namespace korvet
