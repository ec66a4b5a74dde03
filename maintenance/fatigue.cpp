/*
 * Builds the SQL for hour records in accounts_dep.fatigue: the day's list, the two kinds of work
 * offered with their norm prices, insert, update and delete, and the month's average-price update.
 * save checks an entry, prices its hour, writes it and has MaintenanceHoursUpkeep recompute every
 * affected day. remove does the same after a delete. Both run inside inTransaction. They lock the
 * stored record with select … for update and recompute the days in one sorted order.
 */
#include "maintenance/fatigue.h"

#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "data/database.h"
#include "data/numbers.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::fatigue {

const QStringList kJournalSql = {
    QStringLiteral("select distinct vo.vid, p.fio, i.s_caption, (f.cnt*f.price) as summ,  f.*, "
                   "case when f.i_holiday=0 then '' else '+' end as s_holiday, case when "
                   "f.i_night=0 then '' else '+' end as s_night"),
    // The reserved operations are asked for once (the list shows nothing without them), not
    // joined to every record and thrown out again by "distinct".
    QStringLiteral("from accounts_dep.fatigue f, cmn_classifier.item i, accounts_dep.person "
                   "p,accounts_dep.vid_oper vo "),
    QStringLiteral("where f.id_nom =i.id and p.id=f.id_p and vo.id = f.id_o and exists (select 1 "
                   "from accounts_dep.oper o where o.i_id >=7777 and o.vid >=7777) and f.d_date "
                   "= :d_date"),
    QStringLiteral("order by p.fio, f.id"),
};

// :cnt is the number of hours, so summ is the norm price times those hours for each of the two
// kinds.
const QStringList kTypeWorkSql = {
    QStringLiteral("select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from "
                   "accounts_dep.vid_oper vo,accounts_dep.norm n, accounts_dep.oper o "),
    QStringLiteral("where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)"),
};

namespace {
QString n(qlonglong v) {
    return sql::num(v);
}
}  // namespace

// A day off doubles the norm price and night adds 20 percent on top. For example, 100 becomes 200
// on a day off, and 240 on a night of a day off.
double hourPrice(double normPrice, bool dayOff, bool night) {
    double p = normPrice;
    if (dayOff)
        p *= 2;
    if (night)
        p *= 1.2;
    return p;
}

// The shift column is always written as 1, and the month and year columns are taken from the
// entry's date.
QString insertSql(const Entry& e, int hours, double price) {
    return QStringLiteral(
               "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, "
               "i_smena, cnt, price, i_holiday, i_night)VALUES(") +
           n(e.group) + QStringLiteral(", ") + n(e.kind) + QStringLiteral(" ,") + n(e.worker) +
           QStringLiteral(", ") + sql::quote(sql::date(e.date)) + QStringLiteral(", ") +
           n(e.date.month()) + QStringLiteral(", ") + n(e.date.year()) + QStringLiteral(", ") +
           n(1) + QStringLiteral(", ") + n(hours) + QStringLiteral(", ") + sql::num(price) +
           QStringLiteral(", ") + n(e.dayOff ? 1 : 0) + QStringLiteral(", ") + n(e.night ? 1 : 0) +
           QStringLiteral(")");
}

QString updateSql(const Entry& e, int hours, double price) {
    return QStringLiteral("UPDATE accounts_dep.fatigue SET id_nom=") + n(e.group) +
           QStringLiteral(", id_o=") + n(e.kind) + QStringLiteral(", id_p=") + n(e.worker) +
           QStringLiteral(", cnt=") + n(hours) + QStringLiteral(", price=") + sql::num(price) +
           QStringLiteral(", i_holiday=") + n(e.dayOff ? 1 : 0) + QStringLiteral(", i_night=") +
           n(e.night ? 1 : 0) + QStringLiteral(" where id=") + n(e.recordId);
}

QString deleteSql(int recordId) {
    return QStringLiteral("delete from accounts_dep.fatigue where id=") + n(recordId);
}

QString averagePriceSql(const QDate& date) {
    // The first day of the next month bounds the range. For a December date this rolls over to
    // January of the following year.
    const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
    const QString month = n(date.month());
    const QString year = n(date.year());
    const QString records = QStringLiteral("i_mnth = ") + month + QStringLiteral(" and i_year = ") +
                            year + QStringLiteral(" and id_o =7778");
    // Each worker's production records of the month are summed once for every night and day-off
    // flag their average piece-rate records carry, each record's money as the record being
    // priced would count it. The prices stay 0 while there is no product at all, as when each
    // record was counted once per product.
    return QStringLiteral(
               "with k as (select distinct f.id_p, f.i_night, f.i_holiday from "
               "accounts_dep.fatigue f where f.") +
           records +
           QStringLiteral(
               "), a as (select k.id_p, k.i_night, k.i_holiday, case when "
               "coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else "
               "coalesce(sum((s.kol_vo-s.brak)*((s.cena+s.cena*k.i_night*0.2)*(case when "
               "k.i_holiday = 0 then 1 else 2 end)))/sum(s.time),0)::numeric(10,2) end as price "
               "from k join accounts_dep.person p on p.id=k.id_p join accounts_dep.smena s on "
               "s.w_id=p.id where s.data<'01.") +
           n(next.month()) + QStringLiteral(".") + n(next.year()) +
           QStringLiteral("' and s.data>='01.") + month + QStringLiteral(".") + year +
           QStringLiteral(
               "' and exists (select 1 from accounts_dep.izdel) group by k.id_p, k.i_night, "
               "k.i_holiday) UPDATE accounts_dep.fatigue f SET price=coalesce((select a.price "
               "from a where a.id_p=f.id_p and a.i_night=f.i_night and "
               "a.i_holiday=f.i_holiday),0) where f.") +
           records;
}

QString currentKeySql(int recordId) {
    return QStringLiteral(
               "select id_p, id_o, i_night, id_nom, d_date from accounts_dep.fatigue where id=") +
           n(recordId) + QStringLiteral(" for update");
}

namespace {

// A day of a key's hours row to bring in line, and whether a record was saved on it (else one
// left it).
struct Day {
    MaintenanceKey key;
    QDate date;
    bool saved = false;
    // The order in which the rows' locks are taken, so that two workstations never wait for
    // each other in a circle; then the day.
    auto order() const {
        return std::make_tuple(key.worker, key.kind, key.night, key.group, date.year(),
                               date.month(), date.day());
    }
};

std::optional<Day> currentDay(Database& db, int recordId) {
    QSqlQuery q = db.query(currentKeySql(recordId));
    if (!q.next())
        return std::nullopt;
    // The night flag is reduced to 0 or 1 so that it compares equal with the keys built from
    // e.night.
    return Day{{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt() != 0 ? 1 : 0,
                q.value(3).toInt()},
               q.value(4).toDate(),
               false};
}

// Recomputes each day once (a day saved on in the save form), in lock order.
void recompute(Database& db, std::vector<Day> days) {
    std::sort(days.begin(), days.end(), [](const Day& a, const Day& b) {
        // Equal days are ordered saved-first, so the first copy of a day, the only one recomputed,
        // carries the saved flag whenever any copy has it.
        return a.order() < b.order() || (a.order() == b.order() && a.saved > b.saved);
    });
    MaintenanceHoursUpkeep upkeep(db);
    for (size_t i = 0; i < days.size(); ++i) {
        // Days with an invalid date are skipped, and consecutive duplicates in the sorted list are
        // recomputed only once.
        if (days[i].date.isValid() && (i == 0 || days[i - 1].order() != days[i].order()))
            upkeep.recompute(days[i].key, days[i].date, !days[i].saved);
    }
}

}  // namespace

SaveResult save(Database& db, const Entry& e) {
    if (e.group == 0 || e.worker == 0)
        return SaveResult::Incomplete;
    bool ok = false;
    // The checks run in order. Text that is not a number or exceeds kMaxHours gives
    // HoursNotANumber; "0" gives NoHours. An amount above kMaxAmount is refused after rounding
    // half to even to two decimals.
    const qlonglong hours = sql::parseInt(e.hours, &ok);
    if (ok && hours < 1)
        return SaveResult::NoHours;
    if (!ok || hours > kMaxHours)
        return SaveResult::HoursNotANumber;
    const double price = hourPrice(e.normPrice, e.dayOff, e.night);
    if (roundHalfEven(double(hours) * price, 2) > kMaxAmount)
        return SaveResult::AmountTooLarge;

    SaveResult result = SaveResult::Saved;
    inTransaction(db, [&] {
        // Reset at the start of each run of the transaction's body, so a run that ended in Gone
        // does not leave that result behind if the body is run again.
        result = SaveResult::Saved;
        const MaintenanceKey key{e.worker, e.kind, e.night ? 1 : 0, e.group};
        // The new day is always recomputed as saved. A change also adds the day now stored in the
        // database and the old day given by the entry, both marked as left.
        std::vector<Day> days{{key, e.date, true}};
        if (e.mode == EditMode::Change) {
            // A record another workstation has deleted meanwhile stays deleted.
            const std::optional<Day> current = currentDay(db, e.recordId);
            // Returning without writing leaves the result Gone, and the update is not run.
            if (!current) {
                result = SaveResult::Gone;
                return;
            }
            days.push_back(*current);
            days.push_back({e.oldKey, e.oldDate, false});
        }
        db.exec(e.mode == EditMode::Change ? updateSql(e, int(hours), price)
                                           : insertSql(e, int(hours), price));
        recompute(db, days);
    });
    return result;
}

void remove(Database& db, int recordId, const MaintenanceKey& k, const QDate& d) {
    inTransaction(db, [&] {
        // Both the day given by the caller and the day actually stored are recomputed as left,
        // because they can differ after another workstation's change.
        std::vector<Day> days{{k, d, false}};
        if (const std::optional<Day> current = currentDay(db, recordId))
            days.push_back(*current);
        db.exec(deleteSql(recordId));
        recompute(db, days);
    });
}

void computeAveragePrices(Database& db, const QDate& date) {
    // The whole month is repriced by one statement in its own transaction.
    inTransaction(db, [&] { db.exec(averagePriceSql(date)); });
}

}  // namespace korvet::fatigue
