#pragma once

#include <QString>

namespace korvet {

class TDataModule6;

// Operation kinds (accounts_dep.vid_oper): the checks and statements behind the kinds list and
// its edit dialog.
namespace opkinds {

inline const QString kEmpty = QStringLiteral("Все поля должны быть заполнены!");
inline const QString kDuplicate = QStringLiteral("Такая операция уже заведена!");
inline const QString kAskDelete = QStringLiteral("Удалить вид операции?");

// The fixed kinds of maintenance works and average piece-rate work: never changed, deleted or
// handed over by the list.
constexpr bool isReserved(int id) { return id == 7777 || id == 7778; }

// Duplicate checks (letter case ignored): a new kind, and a kind being renamed.
QString duplicateSql(const QString& name);
QString duplicateSql(const QString& name, int exceptId);

QString insertSql(const QString& name);
QString updateSql(const QString& name, int id);
QString deleteSql(int id);

enum class Mode { Add = 1, Change = 2 };

// Saves a kind typed into the dialog: refuses an empty name and a name another kind has (with
// their messages) and returns false; otherwise writes the trimmed name and returns true.
bool save(TDataModule6& dm, Mode mode, const QString& typed, int currentId);

}  // namespace opkinds
}  // namespace korvet
