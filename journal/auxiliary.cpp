/*
 * Carries out the auxiliary-worker section. number and rate give the hourly rate shown to the
 * user, and addRow stores a working row through kRows. save runs inside kRows.pay: it reads the
 * record's rows, writes one SMENA record per row, deletes each row, then recomputes the timesheet
 * once for each distinct worker.
 */
#include "journal/auxiliary.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "data/database.h"
#include "data/hours.h"
#include "data/numbers.h"
#include "data/sqltext.h"

namespace korvet::auxiliary {

double number(const QString& text) {
    bool ok = false;
    const double h = sql::parseNumber(text.trimmed(), &ok);
    // Any text that is not a number, the empty text included, counts as 0.
    return ok ? h : 0;
}

double rate(double finalPrice, double quantity, double rejects, double recordHours) {
    // Example: price 10, quantity 12, rejects 2, record hours 4 gives 0.7 × 10 × 10 / 4 = 17.5.
    return roundHalfEven(kShare * finalPrice * (quantity - rejects) / recordHours, 2);
}

const WorkingRows kRows(QStringLiteral("accounts_dep.person_temp"), QStringLiteral("id_smena"),
                        locks::Class::AuxiliaryRecord);

QString insertRowSql(int recordId, int workerId, double rate, double hours) {
    // Type is fixed at 1. Every value goes in through sql::num, so no text from the user reaches
    // the statement.
    return QStringLiteral(
               "insert into accounts_dep.person_temp(id_smena, id_person, f_count, f_time, type) "
               "values(") +
           sql::num(recordId) + QStringLiteral(",") + sql::num(workerId) + QStringLiteral(", ") +
           sql::num(rate) + QStringLiteral(", ") + sql::num(hours) + QStringLiteral(",1)");
}

QString recordInsertSql(const Target& t, int workerId, double amount, double hours) {
    // The operation is the literal 7779 (kOperation). Quantity 1 and rejects 0 make the amount,
    // given as the price, the record's whole earnings; vvod is the server's Now().
    return QStringLiteral(
               "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
               "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
               "id_cons_use) values(") +
           sql::num(workerId) + QStringLiteral(", ") + sql::num(t.productId) +
           QStringLiteral(", 7779, ") + sql::num(amount) + QStringLiteral(",1,0, to_date('") +
           sql::date(t.date) + QStringLiteral("', 'DD.MM.YYYY HH24:MI:SS'), ") + sql::num(t.shift) +
           QStringLiteral(", ") + sql::num(t.colour) + QStringLiteral(", ") + sql::num(hours) +
           QStringLiteral(", Now(), 'no', 0, 0, 0, 0, 0, 0)");
}

bool addRow(Database& db, int recordId, int workerId, double rate, double hours) {
    // The record id is the owner key of kRows, so the row falls under the record's lock.
    return kRows.add(db, recordId, insertRowSql(recordId, workerId, rate, hours));
}

int save(Database& db, const Target& t) {
    // pay runs the lambda, and its return value is save's result.
    return kRows.pay(db, t.recordId, [&] {
        // The rows as they stand in the database, in list order.
        struct Row {
            int rowId;
            int workerId;
            double amount;
            double hours;
        };
        std::vector<Row> rows;
        {
            // All rows are read, and the query released, before any insert runs on the same
            // connection.
            QSqlQuery q = db.query(kListSql, {{QStringLiteral("s_id"), t.recordId}});
            while (q.next())
                rows.push_back({q.value(QStringLiteral("pt_id")).toInt(),
                                q.value(QStringLiteral("id")).toInt(),
                                q.value(QStringLiteral("f_count")).toDouble(),
                                q.value(QStringLiteral("f_time")).toDouble()});
        }
        std::vector<int> workers;
        for (const Row& r : rows) {
            db.exec(recordInsertSql(t, r.workerId, r.amount, r.hours));
            // Each row is deleted right after its record, inside the same transaction, so a
            // failure undoes both.
            db.exec(kRows.deleteRowSql(r.rowId));
            workers.push_back(r.workerId);
        }
        // One recompute per worker, in the order of the timesheet rows' locks (the worker
        // first), so that two workstations never wait for each other in a circle.
        std::sort(workers.begin(), workers.end());
        // Sorting then unique gives one recompute per worker: workers 5, 3, 5 become 3, 5.
        workers.erase(std::unique(workers.begin(), workers.end()), workers.end());
        HoursUpkeep hours(db);
        for (const int w : workers)
            hours.recomputeOnSave(w, t.shift, t.date);
        // The count of rows, which can exceed the count of workers.
        return int(rows.size());
    });
}

}  // namespace korvet::auxiliary
