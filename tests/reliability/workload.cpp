/*
 * Runs a random workload against the shop journal as one workstation would. `planFor` reads demo
 * data into a `Plan`: four days around the first of the latest journal month, two months, two
 * shifts, four workers, three operations and two nomenclature groups. `run` calls `Station::step`
 * until an operation count or a time limit is reached, and counts what each step did in `Counts`.
 * A failing step is counted and logged rather than stopping the loop. `Station` keeps its own
 * earlier reads of journals, which may be stale, so its changes and deletions can meet records
 * another workstation has already changed. `Counts` goes to one text line and back through the
 * shared `fields()` table.
 */
#include "tests/reliability/workload.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <exception>
#include <map>
#include <vector>

#include "data/datamodule.h"
#include "data/retry.h"
#include "data/sqltext.h"
#include "journal/auxiliary.h"
#include "journal/painting.h"
#include "journal/records.h"
#include "maintenance/fatigue.h"

namespace korvet::workload {

namespace {

// Collects the first column of every row as an int. A query with no rows gives an empty list.
QList<int> ids(Database& db, const QString& sql) {
    QList<int> out;
    QSqlQuery q = db.query(sql);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// The `where` text is appended after an `and`, so it must be a complete condition. Operations 7777
// to 7780 are always left out, and at most `count` of the rest are taken, in id order.
QList<Plan::Operation> operations(Database& db, const QString& where, int count) {
    QList<Plan::Operation> out;
    QSqlQuery q = db.query(
        QStringLiteral("select o.id, o.i_id, i.marka, vo.vid, o.naimen from accounts_dep.oper o "
                       "join accounts_dep.vid_oper vo on vo.id=o.vid join accounts_dep.izdel i on "
                       "i.id=o.i_id where (o.id<7777 or o.id>7780) and ") +
        where + QStringLiteral(" order by o.id limit ") + QString::number(count));
    while (q.next()) {
        Plan::Operation op;
        op.id = q.value(0).toInt();
        op.product = q.value(1).toInt();
        op.text = records::operationText(q.value(2).toString(), q.value(3).toString(),
                                         q.value(4).toInt());
        out << op;
    }
    // Prices are read in a second pass, once the first query has been read to its end, with `o`
    // bound to the operation id.
    for (Plan::Operation& op : out)
        op.price = db.scalar(records::kBasePriceSql, {{QStringLiteral("o"), op.id}}).toDouble();
    return out;
}

}  // namespace

Plan planFor(Database& db) {
    Plan p;
    const QVariant latest = db.scalar(QStringLiteral("select max(data) from accounts_dep.smena"));
    // An empty journal gives a null max, so the plan falls back to today.
    const QDate last = latest.toDate().isValid() ? latest.toDate() : QDate::currentDate();
    const QDate first(last.year(), last.month(), 1);
    // For any last date, `first` is the 1st of its month. The days are then the two days before
    // it, the 1st and the 2nd, so they span the two months in `months`.
    p.days = {first.addDays(-2), first.addDays(-1), first, first.addDays(1)};
    p.months = {first.addMonths(-1), first};
    p.shifts = {1, 2};
    p.today = QDate::currentDate();
    p.workers = ids(db, QStringLiteral("select id from accounts_dep.person order by id limit 4"));
    // Non-painting operations come first and the painting one comes last, which is the one
    // `paintingOperator` takes through `operations.last()`.
    p.operations = operations(db, QStringLiteral("vo.vid not like 'ПОКРАСКА%'"), 2) +
                   operations(db, QStringLiteral("vo.vid like 'ПОКРАСКА%'"), 1);
    p.groups = ids(db, QStringLiteral("select id from cmn_classifier.item where id in (select "
                                      "id_nom from accounts_dep.fatigue) order by id limit 2"));
    // Every list the stations pick from must be filled, because `any` indexes into the list
    // without checking.
    if (p.workers.size() < 4 || p.operations.size() < 3 || p.groups.size() < 2)
        throw DbError(QStringLiteral("the database has no demo data to work on"));
    return p;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Pairs each name in the summary line with its `Counts` member. `line`, `parse` and `+=` all walk
// this one table, so the order here is the order of the line.
const QList<std::pair<const char*, int Counts::*>>& fields() {
    static const QList<std::pair<const char*, int Counts::*>> f = {
        {"operations", &Counts::operations}, {"saved", &Counts::saved},
        {"duplicates", &Counts::duplicates}, {"gone", &Counts::gone},
        {"removed", &Counts::removed},       {"auxiliary", &Counts::auxiliary},
        {"painting", &Counts::painting},     {"time-paid", &Counts::timePaid},
        {"retries", &Counts::retries},       {"errors", &Counts::errors}};
    return f;
}

}  // namespace

// For example: "workstation: operations 5, saved 2, duplicates 0, …, errors 0".
QString Counts::line() const {
    QStringList parts;
    for (const auto& [name, member] : fields())
        parts << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(this->*member);
    return QStringLiteral("workstation: ") + parts.join(QStringLiteral(", "));
}

// Returns nothing unless the line starts with the prefix and the number of name matches equals the
// number of fields. Parts with unknown names are ignored, and a value that is not a number reads
// as 0.
std::optional<Counts> Counts::parse(const QString& line) {
    if (!line.startsWith(QStringLiteral("workstation: ")))
        return std::nullopt;
    Counts c;
    int found = 0;
    // 13 is the length of "workstation: ".
    for (const QString& part : line.mid(13).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList nv = part.split(QLatin1Char(' '));
        for (const auto& [name, member] : fields()) {
            if (nv.size() == 2 && nv[0] == QLatin1String(name)) {
                c.*member = nv[1].toInt();
                ++found;
            }
        }
    }
    if (found != int(fields().size()))
        return std::nullopt;
    return c;
}

// Adds field by field, so the summaries of several workstations can be combined.
Counts& Counts::operator+=(const Counts& o) {
    for (const auto& [name, member] : fields())
        this->*member += o.*member;
    return *this;
}

// Gives each station its own range of hour values: station 0 with n=5 gives 1005, and station 2
// with n=5 gives 3005. These values are logged and are also used to find a row again by `f_time`.
int rowHours(int station, int n) {
    return 1000 * (station + 1) + n;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A time-paid record as the maintenance journal lists it.
struct PaidRecord {
    int id = 0;
    MaintenanceKey key;
    QDate date;
};

// One workstation's random actions. Its choices follow from the seed and from what the database
// returns.
class Station {
public:
    Station(TDataModule6& dm, const Plan& plan, int station, quint32 seed, const Log& log)
        : dm_(dm), db_(dm.ADO_DB), plan_(plan), station_(station), rng_(seed), log_(log) {}

    void step(Counts& c);

private:
    // Uniform in [0, n), so n must be positive.
    int pick(int n) { return int(rng_.bounded(quint32(n))); }
    // True for `percent` of the 100 possible picks: chance(25) holds for picks 0 to 24.
    bool chance(int percent) { return pick(100) < percent; }
    template <class T>
    const T& any(const QList<T>& list) {
        return list[pick(int(list.size()))];
    }

    records::Entry entry(EditMode mode);
    // The journal of a day and shift as this workstation last read it: half of the time it is
    // read again, otherwise it shows what it showed before (another workstation may have changed
    // or deleted its records since).
    std::optional<records::Record> journalRecord();
    std::optional<PaidRecord> paidRecord();

    void saveRecord(Counts& c, records::Entry e);
    void auxiliaryWorkers(Counts& c, int recordId, const records::Entry& e);
    void paintingOperator(Counts& c);
    void timePaid(Counts& c, int what);

    TDataModule6& dm_;
    Database& db_;
    const Plan& plan_;
    int station_;
    QRandomGenerator rng_;
    const Log& log_;
    // Counts the rows added across both auxiliary and painting rows, so no two rows of this
    // station get the same hour value.
    int rows_ = 0;
    // Keyed by date and shift, as `journalRecord` reads them.
    std::map<std::pair<QDate, int>, std::vector<records::Record>> journals_;
    std::map<QDate, std::vector<PaidRecord>> paidJournals_;
};

// Quantity is 1 to 20. Rejects are 0 to quantity/4: for quantity 9, pick(3) gives 0 to 2. Hours
// are 0 to 8, and a colour of 1 or 2 is set only for painting operations.
records::Entry Station::entry(EditMode mode) {
    const Plan::Operation& op = any(plan_.operations);
    records::Entry e;
    e.mode = mode;
    e.workerId = any(plan_.workers);
    e.operationId = op.id;
    e.productId = op.product;
    e.finalPrice = op.price;
    e.worker = QStringLiteral("Рабочий %1").arg(e.workerId);
    e.operation = op.text;
    const int quantity = 1 + pick(20);
    e.quantity = QString::number(quantity);
    e.rejects = QString::number(pick(quantity / 4 + 1));
    e.hours = QString::number(pick(9));
    if (records::isPainting(op.text))
        e.colour = QString::number(1 + pick(2));
    e.date = any(plan_.days);
    e.shift = any(plan_.shifts);
    e.today = plan_.today;
    return e;
}

std::optional<records::Record> Station::journalRecord() {
    const auto key = std::make_pair(any(plan_.days), any(plan_.shifts));
    auto it = journals_.find(key);
    // A journal never read before is always read. A journal read before is read again half of the
    // time, and otherwise its old rows are reused.
    if (it == journals_.end() || chance(50)) {
        std::vector<records::Record> rows;
        QSqlQuery q = db_.query(
            QStringLiteral("select s.id, s.w_id, s.i_id, s.o_id, s.cena, s.kol_vo, s.brak, "
                           "s.time, s.color, s.smena, s.data from accounts_dep.smena s where "
                           "s.data=to_date('%1', 'DD.MM.YYYY') and s.smena=%2 and s.o_id<>7779 "
                           "and s.o_id<>7780 order by s.id")
                .arg(sql::date(key.first))
                .arg(key.second));
        while (q.next()) {
            records::Record r;
            r.id = q.value(0).toInt();
            r.workerId = q.value(1).toInt();
            r.productId = q.value(2).toInt();
            r.operationId = q.value(3).toInt();
            r.price = q.value(4).toDouble();
            r.quantity = q.value(5).toDouble();
            r.rejects = q.value(6).toInt();
            r.hours = q.value(7).toInt();
            r.colour = q.value(8).toInt();
            r.shift = q.value(9).toInt();
            r.date = q.value(10).toDate();
            rows.push_back(r);
        }
        it = journals_.insert_or_assign(key, std::move(rows)).first;
    }
    // An empty journal yields no record, and callers fall back or skip.
    if (it->second.empty())
        return std::nullopt;
    return it->second[size_t(pick(int(it->second.size())))];
}

std::optional<PaidRecord> Station::paidRecord() {
    const QDate d = any(plan_.days);
    auto it = paidJournals_.find(d);
    // Same caching rule as `journalRecord`, keyed by date alone.
    if (it == paidJournals_.end() || chance(50)) {
        std::vector<PaidRecord> rows;
        QSqlQuery q = db_.query(
            QStringLiteral("select id, id_p, id_o, i_night, id_nom, d_date from "
                           "accounts_dep.fatigue where d_date=to_date('%1', 'DD.MM.YYYY') order "
                           "by id")
                .arg(sql::date(d)));
        while (q.next())
            rows.push_back({q.value(0).toInt(),
                            {q.value(1).toInt(), q.value(2).toInt(),
                             q.value(3).toInt() != 0 ? 1 : 0, q.value(4).toInt()},
                            q.value(5).toDate()});
        it = paidJournals_.insert_or_assign(d, std::move(rows)).first;
    }
    if (it->second.empty())
        return std::nullopt;
    return it->second[size_t(pick(int(it->second.size())))];
}

// Duplicate and Gone are expected outcomes under concurrent stations and are only counted. Any
// other result than Saved throws, and `run` counts it as an error.
void Station::saveRecord(Counts& c, records::Entry e) {
    int id = 0;
    switch (records::save(db_, e, &id)) {
        case records::SaveResult::Saved:
            ++c.saved;
            break;
        case records::SaveResult::Duplicate:
            ++c.duplicates;
            return;
        case records::SaveResult::Gone:
            ++c.gone;
            return;
        default:
            throw std::runtime_error("an entry of the workload was refused");
    }
    // Now and then the user goes on to the auxiliary workers of the record just saved.
    if (chance(25) && e.hours.toInt() > 0)
        auxiliaryWorkers(c, id, e);
}

// Adds one or two rows. A fifth of the time it removes the last one added, found by record id and
// hour value. 85% of the time it saves; otherwise the dialog is left unsaved. Either way the
// leftover rows are discarded last, as the dialog does when it closes.
void Station::auxiliaryWorkers(Counts& c, int recordId, const records::Entry& e) {
    const double rate = auxiliary::rate(e.finalPrice, auxiliary::number(e.quantity),
                                        auxiliary::number(e.rejects), auxiliary::number(e.hours));
    QList<int> added;
    for (int k = 1 + pick(2); k > 0; --k) {
        const int hours = rowHours(station_, rows_++);
        if (!auxiliary::addRow(db_, recordId, any(plan_.workers), rate, hours))
            throw std::runtime_error("an auxiliary worker could not be added");
        log_(QStringLiteral("aux-row %1").arg(hours));
        added << hours;
    }
    if (chance(20)) {
        const QVariant row = db_.scalar(
            QStringLiteral("select id from accounts_dep.person_temp where id_smena=%1 and "
                           "f_time=%2")
                .arg(recordId)
                .arg(added.last()));
        if (row.isValid())
            auxiliary::kRows.remove(db_, row.toInt());
    }
    if (chance(85)) {
        auxiliary::save(db_, {recordId, e.productId, e.colour.isEmpty() ? 0 : e.colour.toInt(),
                              e.date, e.shift});
        ++c.auxiliary;
    }
    // The dialog closes.
    auxiliary::kRows.discard(db_, recordId);
}

// Same pattern as the auxiliary workers: discard leftovers, add one to three rows of the plan's
// painting operation, sometimes remove the first one added, usually save, then discard.
// `c.painting` grows only when `save` reports success.
void Station::paintingOperator(Counts& c) {
    const int op = any(plan_.workers);
    const QDate d = any(plan_.days);
    const int shift = any(plan_.shifts);
    const Plan::Operation& paint = plan_.operations.last();
    // The operator is chosen: rows left over are discarded.
    painting::kRows.discard(db_, op);
    QList<int> added;
    for (int k = 1 + pick(3); k > 0; --k) {
        const painting::Group g{paint.product, paint.id, 1 + pick(2), 120, 10};
        const int hours = rowHours(station_, rows_++);
        if (!painting::addRow(db_, g, op, painting::rate(g.amount, g.hours), hours))
            throw std::runtime_error("a painting row could not be added");
        log_(QStringLiteral("paint-row %1 %2").arg(op).arg(hours));
        added << hours;
    }
    if (chance(20)) {
        const QVariant row = db_.scalar(
            QStringLiteral("select id from accounts_dep.painting_temp where id_p=%1 and f_time=%2")
                .arg(op)
                .arg(added.first()));
        if (row.isValid())
            painting::kRows.remove(db_, row.toInt());
    }
    if (chance(85) && painting::save(db_, op, shift, d, plan_.today))
        ++c.painting;
    // The window closes.
    painting::kRows.discard(db_, op);
}

// what 0 adds a new entry. what 1 changes a record listed for a random day. what 2 removes such a
// record. A change or removal does nothing when that day's list is empty.
void Station::timePaid(Counts& c, int what) {
    fatigue::Entry e;
    e.group = any(plan_.groups);
    e.kind = chance(50) ? fatigue::kMaintenance : fatigue::kAveragePiece;
    e.worker = any(plan_.workers);
    e.hours = QString::number(1 + pick(8));
    e.normPrice = 100;
    e.dayOff = chance(20);
    e.night = chance(30);
    e.date = any(plan_.days);
    if (what == 0) {
        if (fatigue::save(db_, e) != fatigue::SaveResult::Saved)
            throw std::runtime_error("a time-paid entry of the workload was refused");
        ++c.timePaid;
        return;
    }
    const std::optional<PaidRecord> r = paidRecord();
    if (!r)
        return;
    if (what == 1) {
        e.mode = EditMode::Change;
        e.recordId = r->id;
        e.night = r->key.night != 0;  // the dialog keeps a record's night flag
        e.date = r->date;
        e.oldKey = r->key;
        e.oldDate = r->date;
        const fatigue::SaveResult result = fatigue::save(db_, e);
        // The record was deleted since it was listed.
        if (result == fatigue::SaveResult::Gone) {
            ++c.gone;
            return;
        }
        if (result != fatigue::SaveResult::Saved)
            throw std::runtime_error("a time-paid change of the workload was refused");
    } else {
        // A removal is counted in `timePaid` without checking its result.
        fatigue::remove(db_, r->id, r->key, r->date);
    }
    ++c.timePaid;
}

// Out of 100 picks: 0–21 add (22%), 22–31 copy (10%), 32–51 change (20%), 52–63 remove (12%),
// 64–67 toggle acceptance (4%), 68–75 painting (8%), 76–85 time-paid add (10%), 86–92 time-paid
// change (7%), 93–99 time-paid remove (7%).
void Station::step(Counts& c) {
    const int what = pick(100);
    if (what < 22) {
        saveRecord(c, entry(EditMode::Add));
    } else if (what < 52) {
        const std::optional<records::Record> r = journalRecord();
        // With nothing listed to copy or change, the step becomes an add.
        if (!r)
            return saveRecord(c, entry(EditMode::Add));
        records::Entry e = entry(what < 32 ? EditMode::Copy : EditMode::Change);
        // The journal's shift; the rest as the dialog shows the record, some of it changed.
        e.shift = r->shift;
        if (chance(50)) {
            e.workerId = r->workerId;
            e.worker = QStringLiteral("Рабочий %1").arg(e.workerId);
        }
        if (chance(50))
            e.date = r->date;
        // A change carries the worker, shift and date as they were read, so the save can find the
        // record as the station saw it.
        if (e.mode == EditMode::Change) {
            e.recordId = r->id;
            e.oldWorkerId = r->workerId;
            e.oldShift = r->shift;
            e.oldDate = r->date;
        }
        saveRecord(c, e);
    } else if (what < 64) {
        if (const std::optional<records::Record> r = journalRecord()) {
            records::remove(db_, r->id, r->workerId, r->shift, r->date);
            ++c.removed;
        }
    } else if (what < 68) {
        if (const std::optional<records::Record> r = journalRecord())
            records::setAcceptance(db_, r->id, records::toggledAcceptance(QStringLiteral("no")));
    } else if (what < 76) {
        paintingOperator(c);
    } else {
        timePaid(c, what < 86 ? 0 : what < 93 ? 1 : 2);
    }
}

}  // namespace

// Stops at `maxOperations` steps or after `seconds`, whichever comes first. A step is counted
// before it runs, so failed steps count too.
Counts run(TDataModule6& dm, const Plan& plan, int station, quint32 seed, int maxOperations,
           int seconds, const Log& log, const Log& error) {
    Counts c;
    Station s(dm, plan, station, seed, log);
    QElapsedTimer clock;
    clock.start();
    const int retriesBefore = conflictRetries();
    while (c.operations < maxOperations && clock.elapsed() < qint64(seconds) * 1000) {
        ++c.operations;
        try {
            s.step(c);
        } catch (const DbError& e) {
            ++c.errors;
            // A database error is logged with the statement that failed.
            error(e.message() + QStringLiteral(" [") + e.sql() + QStringLiteral("]"));
        } catch (const std::exception& e) {
            ++c.errors;
            error(QString::fromUtf8(e.what()));
        }
    }
    // Only the growth of the conflict-retry counter during this run is reported.
    c.retries = conflictRetries() - retriesBefore;
    return c;
}

}  // namespace korvet::workload
