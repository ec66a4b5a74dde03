#pragma once

#include <QString>

#include "data/editmode.h"
#include "reference/rowsave.h"

namespace korvet {

class Database;

// Workers (accounts_dep.person): the statements and checks behind the workers list, the worker
// dialog and the hours dialog.
namespace workers {

inline const QString kEmptyName = QStringLiteral("ФИО нужно заполнить!");
inline const QString kAskDelete = QStringLiteral("Удалить работника?");
inline const QString kHoursNotPositive = QStringLiteral("Значение должно быть больше 0!");

// The characters a name takes (person.fio).
inline constexpr int kNameWidth = 254;

inline const QString kStaffposSql =
    QStringLiteral("select * from hrms_staffpos.staffpos order by s_caption");
inline const QString kDepartmentSql =
    QStringLiteral("select * from cmn_department.department order by s_caption");
inline const QString kRolesSql = QStringLiteral("select * from adm_role.roles order by s_caption");

// name and position are stored as given (the caller trims the name).
QString insertSql(const QString& name, const QString& position);
QString updateSql(const QString& name, const QString& position, int id);
QString deleteSql(int id);

// Saves a worker from the worker dialog (a new one, or the worker `id`): the name trimmed, the
// position text as given. An empty name, a name longer than the column and one with control
// characters are refused and nothing is written.
rowsave::Outcome save(Database& db, EditMode mode, const QString& typedName,
                      const QString& position, int id);

// Deletes a worker; the worker's records stay as they are.
void remove(Database& db, int id);

// The hours typed into the hours dialog: a number above 0, else ok is false.
double parseHours(const QString& text, bool* ok);

}  // namespace workers
}  // namespace korvet
