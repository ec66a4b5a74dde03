#pragma once

#include <QString>

namespace korvet {

// Workers (accounts_dep.person): the statements and checks behind the workers list, the worker
// dialog and the hours dialog.
namespace workers {

inline const QString kEmptyName = QStringLiteral("ФИО нужно заполнить!");
inline const QString kAskDelete = QStringLiteral("Удалить работника?");
inline const QString kHoursNotPositive = QStringLiteral("Значение должно быть больше 0!");

// name and position are stored as given (the caller trims the name).
QString insertSql(const QString& name, const QString& position);
QString updateSql(const QString& name, const QString& position, int id);
QString deleteSql(int id);

// The hours typed into the hours dialog: a number above 0, else ok is false.
double parseHours(const QString& text, bool* ok);

}  // namespace workers
}  // namespace korvet
