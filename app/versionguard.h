#pragma once

#include <QString>

#include "app/buildstamp.h"

namespace korvet {

class Database;
class Dataset;

// The version guard: the database remembers the newest build that connected to it
// (accounts_dep.ver); an older build must not run. The same check copies the decimal
// separator of the settings row into the data module.
namespace versionguard {

enum class Result { Current, Outdated };

// The message of a build older than the database's stamp.
inline const QString kOutdatedMessage =
    QStringLiteral("Версия программы не соответсвует БД! Запустите программу через 5 мин.");

// The settings row, read and written by the guard.
inline const QString kVerSql = QStringLiteral("select * from accounts_dep.ver");

// Raises the stored stamp to this build's when the stored one is older (it never moves back,
// also when another workstation writes at the same moment).
inline const QString kRaiseSql = QStringLiteral(
    "update accounts_dep.ver set d=:d, t=:t where coalesce(d,0)<:d or (coalesce(d,0)=:d and "
    "coalesce(t,0)<:t)");
// The settings row when the table has none; delim takes the table's default.
inline const QString kInsertSql =
    QStringLiteral("insert into accounts_dep.ver (d, t) values (:d, :t)");

// Runs the check on the settings row through ver (its query kVerSql): copies delim into
// decimalSeparator, raises the stored stamp when it is older than build, and tells whether a
// newer build has connected. Database errors are thrown (DbError); ver is left closed.
Result check(Database& db, Dataset& ver, const BuildStamp& build, QString& decimalSeparator);

}  // namespace versionguard
}  // namespace korvet
