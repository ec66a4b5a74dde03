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

int HoursUpkeep::rowCount(int w, int s, int month, int year) {
    dm_.Control.close();
    dm_.Control.setSql(rowCountSql(w, s, month, year));
    dm_.Control.open();
    const int cnt = dm_.Control.asInt(QStringLiteral("cnt"));
    dm_.Control.close();
    return cnt;
}

qlonglong HoursUpkeep::daySum(int w, int s, const QDate& d, bool* hasRecords) {
    dm_.Control.close();
    dm_.Control.setSql(daySumSql(w, s, d));
    dm_.Control.open();
    if (hasRecords)
        *hasRecords = !dm_.Control.isEmpty();
    const qlonglong tim = dm_.Control.asLongLong(QStringLiteral("tim"));
    dm_.Control.close();
    return tim;
}

void HoursUpkeep::recomputeOnSave(int w, int s, const QDate& d) {
    Transaction tx(dm_.ADO_DB);
    dm_.ADO_DB.scalar(lockSql(w, s, d.month(), d.year()));
    const int cnt = rowCount(w, s, d.month(), d.year());
    const qlonglong tim = daySum(w, s, d, nullptr);
    dm_.H_Tabel_ins.setSql(cnt != 0 ? updateSql(w, s, d, tim) : insertSql(w, s, d, tim));
    dm_.H_Tabel_ins.execute();
    tx.commit();
}

void HoursUpkeep::recomputeOnDelete(int w, int s, const QDate& d) {
    Transaction tx(dm_.ADO_DB);
    dm_.ADO_DB.scalar(lockSql(w, s, d.month(), d.year()));
    bool dayHasRecords = false;
    const qlonglong tim = daySum(w, s, d, &dayHasRecords);
    if (dayHasRecords) {
        dm_.H_Tabel_ins.setSql(updateSql(w, s, d, tim));
        dm_.H_Tabel_ins.execute();
    } else {
        const QDate first(d.year(), d.month(), 1);
        const QVariant left = dm_.ADO_DB.scalar(
            QStringLiteral("select count(id) from accounts_dep.smena where w_id=") + n(w) +
            QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and data>=to_date('") +
            sql::date(first) + QStringLiteral("', 'DD.MM.YYYY') and data<to_date('") +
            sql::date(first.addMonths(1)) + QStringLiteral("', 'DD.MM.YYYY')"));
        if (left.toLongLong() == 0) {
            dm_.DelSmena.setSql(deleteRowSql(w, s, d.month(), d.year()));
            dm_.DelSmena.execute();
        } else {
            dm_.H_Tabel_ins.setSql(QStringLiteral("update accounts_dep.h_tabel set d") +
                                   n(d.day()) + QStringLiteral("=null where w_id=") + n(w) +
                                   QStringLiteral(" and smena=") + n(s) +
                                   QStringLiteral(" and month=") + n(d.month()) +
                                   QStringLiteral(" and year=") + n(d.year()));
            dm_.H_Tabel_ins.execute();
        }
    }
    tx.commit();
}

}  // namespace korvet
