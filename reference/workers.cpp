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

SaveResult save(Database& db, Mode mode, const QString& typedName, const QString& position,
                int id) {
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return SaveResult::EmptyName;
    switch (sql::checkText(name, kNameWidth)) {
        case sql::TextCheck::TooLong:
            return SaveResult::TooLong;
        case sql::TextCheck::Unprintable:
            return SaveResult::Unprintable;
        case sql::TextCheck::Ok:
            break;
    }
    db.exec(mode == Mode::Add ? insertSql(name, position) : updateSql(name, position, id));
    return SaveResult::Saved;
}

QString refusalText(SaveResult r) {
    switch (r) {
        case SaveResult::Saved:
            return {};
        case SaveResult::EmptyName:
            return kEmptyName;
        case SaveResult::TooLong:
            return sql::textRefusal(sql::TextCheck::TooLong, kNameWidth);
        case SaveResult::Unprintable:
            return sql::textRefusal(sql::TextCheck::Unprintable, kNameWidth);
    }
    return {};
}

void remove(Database& db, int id) {
    db.exec(deleteSql(id));
}

double parseHours(const QString& text, bool* ok) {
    bool good = false;
    const double v = sql::parseNumber(text, &good);
    good = good && v > 0;
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

}  // namespace korvet::workers
