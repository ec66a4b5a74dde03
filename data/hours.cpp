/*
 * Keeps the hours timesheet accounts_dep.h_tabel in step with the records it sums: HoursUpkeep
 * with shift records in accounts_dep.smena, and MaintenanceHoursUpkeep with accounts_dep.fatigue
 * records keyed by worker, kind, night flag and group. Each recompute runs in one transaction. It
 * takes the shared month lock and then a lock on the timesheet row, sums the day's records, and
 * writes that sum into the day's column of the month row. The counts decide whether the row is
 * inserted, updated, has its day cleared or is deleted. Every number reaches the SQL text through
 * sql::num and every date through sql::date.
 */
#include "data/hours.h"

#include <limits>

#include "data/database.h"
#include "data/locks.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet {

namespace {
QString n(qlonglong v) {
    return sql::num(v);
}
}  // namespace

// The count decides whether the day's sum is written by update or by insert.
QString HoursUpkeep::rowCountSql(int w, int s, int month, int year) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=") +
           n(w) + QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and month=") + n(month) +
           QStringLiteral(" and year=") + n(year);
}

// Grouping by the key gives at most one row, the sum for that one day.
QString HoursUpkeep::daySumSql(int w, int s, const QDate& d) {
    return QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id=") + n(w) +
           QStringLiteral(" and smena=") + n(s) + QStringLiteral(" and data=to_date('") +
           sql::date(d) + QStringLiteral("', 'DD.MM.YYYY') group by w_id, smena, data");
}

QString HoursUpkeep::updateSql(int w, int s, const QDate& d, qlonglong tim) {
    // The column is named by the day of the month: a date on the 15th writes d15.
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

namespace {

// The day's hours as the row's integer column takes them; more undoes the caller's transaction
// with a clear message instead of the server's overflow error.
qlonglong dayHours(qlonglong tim) {
    if (tim > std::numeric_limits<int>::max() || tim < std::numeric_limits<int>::min())
        throw DbError(kDayHoursTooLarge);
    return tim;
}

}  // namespace

QString hoursMonthLockSql(int month, int year, bool exclusive) {
    // The key is the month as YYYYMM.
    return locks::sql(locks::Class::HoursMonth, year * 100 + month,
                      exclusive ? locks::Mode::Exclusive : locks::Mode::Shared);
}

QString HoursUpkeep::lockSql(int w, int s, int month, int year) {
    // One lock per row key (worker, shift, month, year), held to the end of the transaction.
    const qlonglong key = ((qlonglong(w) * 10000 + year) * 100 + month) * 10 + s;
    return locks::sql(key);
}

QString HoursUpkeep::monthRecordCountSql(int w, int s, const QDate& d) {
    // The month is taken as a half-open range from its first day up to the first day of the next
    // month; addMonths carries December into January of the next year.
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

void HoursUpkeep::lock(int w, int s, const QDate& d) {
    // The month lock is taken before the row lock; MaintenanceHoursUpkeep::recompute takes them in
    // the same order.
    locks::take(db_, hoursMonthLockSql(d.month(), d.year(), false));
    locks::take(db_, lockSql(w, s, d.month(), d.year()));
}

void HoursUpkeep::recomputeOnSave(int w, int s, const QDate& d) {
    inTransaction(db_, [&] {
        lock(w, s, d);
        const qlonglong cnt = db_.scalar(rowCountSql(w, s, d.month(), d.year())).toLongLong();
        // dayHours can throw here, which undoes the whole transaction before anything is written.
        const qlonglong tim = dayHours(db_.scalar(daySumSql(w, s, d)).toLongLong());
        db_.exec(cnt != 0 ? updateSql(w, s, d, tim) : insertSql(w, s, d, tim));
    });
}

void HoursUpkeep::recomputeOnDelete(int w, int s, const QDate& d) {
    inTransaction(db_, [&] {
        lock(w, s, d);
        // The day sum has no row when no record of the day is left; records without hours still
        // give one, with an empty sum (0 hours).
        const QVariant sum = db_.scalar(daySumSql(w, s, d));
        if (sum.isValid()) {
            // A day whose records have no hours gives a null sum, which toLongLong reads as 0, so
            // the day is written as 0.
            db_.exec(updateSql(w, s, d, sum.toLongLong()));
        } else if (db_.scalar(monthRecordCountSql(w, s, d)).toLongLong() == 0) {
            db_.exec(deleteRowSql(w, s, d.month(), d.year()));
        } else {
            db_.exec(clearDaySql(w, s, d));
        }
    });
}

namespace {

// " and i_type=K and month=M and year=Y and i_night=T and id_nom=G" in the order each statement
// names them.
QString monthOf(const QDate& d) {
    return QStringLiteral(" and month=") + n(d.month()) + QStringLiteral(" and year=") +
           n(d.year());
}

}  // namespace

QString MaintenanceHoursUpkeep::rowCountSql(const MaintenanceKey& k, const QDate& d) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=") +
           n(k.worker) + QStringLiteral(" and i_type=") + n(k.kind) + monthOf(d) +
           QStringLiteral(" and id_nom=") + n(k.group) + QStringLiteral(" and i_night=") +
           n(k.night);
}

QString MaintenanceHoursUpkeep::daySumSql(const MaintenanceKey& k, const QDate& d) {
    return QStringLiteral("select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =") +
           n(k.worker) + QStringLiteral("  and f.id_o=") + n(k.kind) +
           QStringLiteral(" and i_night=") + n(k.night) + QStringLiteral(" and id_nom=") +
           n(k.group) + QStringLiteral(" and f.d_date =to_date('") + sql::date(d) +
           QStringLiteral("', 'DD.MM.YYYY') group by f.id_p, f.d_date");
}

QString MaintenanceHoursUpkeep::insertSql(const MaintenanceKey& k, const QDate& d, qlonglong tim) {
    // The values follow the column list: kind, worker, month, year, the day's hours, then night
    // and group.
    return QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d") +
           n(d.day()) + QStringLiteral(", i_night, id_nom) ") + QStringLiteral("values(") +
           n(k.kind) + QStringLiteral(", ") + n(k.worker) + QStringLiteral(", ") + n(d.month()) +
           QStringLiteral(", ") + n(d.year()) + QStringLiteral(", ") + n(tim) +
           QStringLiteral(", ") + n(k.night) + QStringLiteral(", ") + n(k.group) +
           QStringLiteral(")");
}

QString MaintenanceHoursUpkeep::updateSql(const MaintenanceKey& k, const QDate& d, qlonglong tim) {
    return QStringLiteral("update accounts_dep.h_tabel set d") + n(d.day()) + QStringLiteral("=") +
           n(tim) + QStringLiteral(" where w_id=") + n(k.worker) + QStringLiteral(" and i_type=") +
           n(k.kind) + monthOf(d) + QStringLiteral(" and i_night=") + n(k.night) +
           QStringLiteral(" and id_nom=") + n(k.group);
}

// Writes the same row as updateSql; the two differ only in the order of their conditions.
QString MaintenanceHoursUpkeep::updateAfterDeleteSql(const MaintenanceKey& k, const QDate& d,
                                                     qlonglong tim) {
    return QStringLiteral("update accounts_dep.h_tabel set d") + n(d.day()) + QStringLiteral("=") +
           n(tim) + QStringLiteral(" where w_id=") + n(k.worker) + QStringLiteral(" and i_night=") +
           n(k.night) + QStringLiteral(" and i_type=") + n(k.kind) + monthOf(d) +
           QStringLiteral(" and id_nom=") + n(k.group);
}

QString MaintenanceHoursUpkeep::deleteRowSql(const MaintenanceKey& k, const QDate& d) {
    return QStringLiteral("delete from accounts_dep.h_tabel where w_id=") + n(k.worker) +
           QStringLiteral(" and i_night=") + n(k.night) + QStringLiteral(" and i_type=") +
           n(k.kind) + monthOf(d) + QStringLiteral(" and id_nom=") + n(k.group);
}

QString MaintenanceHoursUpkeep::clearDaySql(const MaintenanceKey& k, const QDate& d) {
    return QStringLiteral("update accounts_dep.h_tabel set d") + n(d.day()) +
           QStringLiteral("=null where w_id=") + n(k.worker) + QStringLiteral(" and i_night=") +
           n(k.night) + QStringLiteral(" and i_type=") + n(k.kind) + monthOf(d) +
           QStringLiteral(" and id_nom=") + n(k.group);
}

QString MaintenanceHoursUpkeep::monthRecordCountSql(const MaintenanceKey& k, const QDate& d) {
    return QStringLiteral("select count(id) as cnt from accounts_dep.fatigue where id_p=") +
           n(k.worker) + QStringLiteral(" and id_o=") + n(k.kind) +
           QStringLiteral(" and i_night=") + n(k.night) + QStringLiteral(" and id_nom=") +
           n(k.group) + QStringLiteral(" and i_mnth=") + n(d.month()) +
           QStringLiteral(" and i_year=") + n(d.year());
}

QString MaintenanceHoursUpkeep::lockSql(const MaintenanceKey& k, const QDate& d) {
    // All six parts go into one text key: worker 7, kind 2, night 0, group 3 in month 4 gives
    // "h_tabel/7/2/0/3/4/" followed by the year.
    const QString key = QStringLiteral("h_tabel/%1/%2/%3/%4/%5/%6")
                            .arg(k.worker)
                            .arg(k.kind)
                            .arg(k.night)
                            .arg(k.group)
                            .arg(d.month())
                            .arg(d.year());
    return locks::sql(locks::Class::MaintenanceRow, key);
}

void MaintenanceHoursUpkeep::recompute(const MaintenanceKey& k, const QDate& d, bool afterDelete) {
    inTransaction(db_, [&] {
        locks::take(db_, hoursMonthLockSql(d.month(), d.year(), false));
        locks::take(db_, lockSql(k, d));
        // The day sum has no row when no record of the day is left; records without hours still
        // give one, with an empty sum (0 hours).
        const QVariant sum = db_.scalar(daySumSql(k, d));
        // Taken before the branch; when the day has no records the invalid sum reads as 0, and
        // this value is then not used.
        const qlonglong tim = dayHours(sum.toLongLong());
        const qlonglong rows = db_.scalar(rowCountSql(k, d)).toLongLong();
        if (sum.isValid()) {
            // Without a timesheet row the sum is inserted; afterDelete only chooses which of the
            // two update texts is run.
            db_.exec(rows == 0     ? insertSql(k, d, tim)
                     : afterDelete ? updateAfterDeleteSql(k, d, tim)
                                   : updateSql(k, d, tim));
        } else if (rows != 0) {
            if (db_.scalar(monthRecordCountSql(k, d)).toLongLong() == 0) {
                db_.exec(deleteRowSql(k, d));
            } else {
                db_.exec(clearDaySql(k, d));
            }
        }
    });
}

}  // namespace korvet
