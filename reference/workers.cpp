/*
 * Builds the SQL statements that add, change and delete rows of accounts_dep.person, and checks
 * what the worker and hours dialogs take in. Text values go into the statements through
 * sql::escape and the id through sql::num. save trims the typed name and builds an insert or an
 * update by mode. It then hands that statement, with the name checks, to rowsave::save. parseHours
 * accepts only positive numbers.
 */
#include "reference/workers.h"

#include "data/database.h"
#include "data/sqltext.h"

namespace korvet::workers {

QString insertSql(const QString& name, const QString& position) {
    return QStringLiteral("INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES('") +
           sql::escape(name) + QStringLiteral("', '") + sql::escape(position) +
           QStringLiteral("'") + QStringLiteral(")");
}

QString updateSql(const QString& name, const QString& position, int id) {
    return QStringLiteral("UPDATE accounts_dep.person SET fio='") + sql::escape(name) +
           QStringLiteral("', s_staffpos_hl='") + sql::escape(position) +
           QStringLiteral("' where accounts_dep.person.id=") + sql::num(qlonglong(id));
}

QString deleteSql(int id) {
    return QStringLiteral("delete from accounts_dep.person where id =") + sql::num(qlonglong(id));
}

rowsave::Outcome save(Database& db, EditMode mode, const QString& typedName,
                      const QString& position, int id) {
    // The name is trimmed before both the emptiness check and the statement, so a name of only
    // spaces, such as "   ", counts as unfilled.
    const QString name = typedName.trimmed();
    return rowsave::save(db, {.filled = !name.isEmpty(),
                              .unfilled = kEmptyName,
                              .name = name,
                              .nameWidth = kNameWidth,
                              .writeSql = mode == EditMode::Add ? insertSql(name, position)
                                                                : updateSql(name, position, id)});
}

void remove(Database& db, int id) {
    db.exec(deleteSql(id));
}

double parseHours(const QString& text, bool* ok) {
    bool good = false;
    const double v = sql::parseNumber(text, &good);
    // A text that parses, such as "0" or "-2", still fails here because only values above zero
    // count as hours.
    good = good && v > 0;
    if (ok)
        *ok = good;
    // On failure the result is 0.0, so a caller that passes a null ok still gets a harmless value.
    return good ? v : 0.0;
}

}  // namespace korvet::workers
