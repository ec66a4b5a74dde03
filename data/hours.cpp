#include "data/hours.h"

#include "data/datamodule.h"
#include "data/sqltext.h"

namespace korvet {

namespace {
QString n(qlonglong v) {
    return sql::num(v);
}
}  // namespace

QString HoursUpkeep::rowCountSql(int w, int s, int month, int year) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=") +
           n(w) + QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and month=") + n(month) +
           QStringLiteral(" and year=") + n(year);
}

QString HoursUpkeep::daySumSql(int w, int s, const QDate& d) {
    return QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id=") + n(w) +
           QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and data=to_date('") +
           sql::date(d) + QStringLiteral("', 'DD.MM.YYYY') group by w_id, smena, data");
}

QString HoursUpkeep::updateSql(int w, int s, const QDate& d, qlonglong tim) {
    return QStringLiteral("update accounts_dep.h_tabel set d") + n(d.day()) + QStringLiteral("=") +
           n(tim) + QStringLiteral(" where w_id=") + n(w) + QStringLiteral(" and smena=") + n(s) +
           QStringLiteral(" and month=") + n(d.month()) + QStringLiteral(" and year=") +
           n(d.year());
}

QString HoursUpkeep::insertSql(int w, int s, const QDate& d, qlonglong tim) {
    return QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, d") +
           n(d.day()) + QStringLiteral(") values(") + n(s) + QStringLiteral(", ") + n(w) +
           QStringLiteral(", ") + n(d.month()) + QStringLiteral(", ") + n(d.year()) +
           QStringLiteral(", ") + n(tim) + QStringLiteral(")");
}

QString HoursUpkeep::deleteRowSql(int w, int s, int month, int year) {
    return QStringLiteral("delete from accounts_dep.h_tabel where w_id=") + n(w) +
           QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and month=") + n(month) +
           QStringLiteral(" and year=") + n(year);
}

QString HoursUpkeep::lockSql(int w, int s, int month, int year) {
    // One lock per row key (worker, shift, month, year), held to the end of the transaction.
    const qlonglong key = ((qlonglong(w) * 10000 + year) * 100 + month) * 10 + s;
    return QStringLiteral("select pg_advisory_xact_lock(") + n(key) + QStringLiteral(")");
}

QString HoursUpkeep::monthRecordCountSql(int w, int s, const QDate& d) {
    const QDate first(d.year(), d.month(), 1);
    return QStringLiteral("select count(id) as cnt from accounts_dep.smena where w_id=") + n(w) +
           QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and data>=to_date('") +
           sql::date(first) + QStringLiteral("', 'DD.MM.YYYY') and data<to_date('") +
           sql::date(first.addMonths(1)) + QStringLiteral("', 'DD.MM.YYYY')");
}

QString HoursUpkeep::clearDaySql(int w, int s, const QDate& d) {
    return QStringLiteral("update accounts_dep.h_tabel set d") + n(d.day()) +
           QStringLiteral("=null where w_id=") + n(w) + QStringLiteral(" and smena=") + n(s) +
           QStringLiteral(" and month=") + n(d.month()) + QStringLiteral(" and year=") +
           n(d.year());
}

qlonglong HoursUpkeep::read(const QString& sql, const QString& field, bool* hasRow) {
    dm_.Control.close();
    dm_.Control.setSql(sql);
    dm_.Control.open();
    if (hasRow)
        *hasRow = !dm_.Control.isEmpty();
    const qlonglong v = field.isEmpty() ? 0 : dm_.Control.asLongLong(field);
    dm_.Control.close();
    return v;
}

void HoursUpkeep::lock(int w, int s, const QDate& d) {
    read(lockSql(w, s, d.month(), d.year()), QString());
}

void HoursUpkeep::recomputeOnSave(int w, int s, const QDate& d) {
    Transaction tx(dm_.ADO_DB);
    lock(w, s, d);
    const qlonglong cnt = read(rowCountSql(w, s, d.month(), d.year()), QStringLiteral("cnt"));
    const qlonglong tim = read(daySumSql(w, s, d), QStringLiteral("tim"));
    dm_.H_Tabel_ins.setSql(cnt != 0 ? updateSql(w, s, d, tim) : insertSql(w, s, d, tim));
    dm_.H_Tabel_ins.execute();
    tx.commit();
}

void HoursUpkeep::recomputeOnDelete(int w, int s, const QDate& d) {
    Transaction tx(dm_.ADO_DB);
    lock(w, s, d);
    bool dayHasRecords = false;
    const qlonglong tim = read(daySumSql(w, s, d), QStringLiteral("tim"), &dayHasRecords);
    if (dayHasRecords) {
        dm_.H_Tabel_ins.setSql(updateSql(w, s, d, tim));
        dm_.H_Tabel_ins.execute();
    } else if (read(monthRecordCountSql(w, s, d), QStringLiteral("cnt")) == 0) {
        dm_.DelSmena.setSql(deleteRowSql(w, s, d.month(), d.year()));
        dm_.DelSmena.execute();
    } else {
        dm_.H_Tabel_ins.setSql(clearDaySql(w, s, d));
        dm_.H_Tabel_ins.execute();
    }
    tx.commit();
}

}  // namespace korvet
