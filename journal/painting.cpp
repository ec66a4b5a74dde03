/*
 * Computes and stores the painting operator's pay. rate and addRow build the working rows of the
 * chosen groups through kRows, keyed by the operator. save runs inside kRows.pay: it sums those
 * rows, writes one SMENA record from the totals, discards all the operator's rows, then recomputes
 * his timesheet. When there are no rows, save writes nothing.
 */
#include "journal/painting.h"

#include <QSqlQuery>
#include <QVariant>

#include "data/database.h"
#include "data/hours.h"
#include "data/numbers.h"
#include "data/sqltext.h"

namespace korvet::painting {

double rate(double painterAmount, double painterHours) {
    // Example: painters' amount 500 over 4 hours gives 500 × 1.2 / 4 = 150 per hour.
    return roundHalfEven(painterAmount * kFactor / painterHours, 2);
}

const WorkingRows kRows(QStringLiteral("accounts_dep.painting_temp"), QStringLiteral("id_p"),
                        locks::Class::PaintingOperator);

QString insertRowSql(const Group& g, int operatorId, double rate, double hours) {
    // f_count holds the rate; the list and totals queries multiply it by f_time to get the amount.
    return QStringLiteral(
               "insert into accounts_dep.painting_temp(id_i, id_p, id_o, f_count, f_time, color) "
               "values(") +
           sql::num(g.productId) + QStringLiteral(",") + sql::num(operatorId) +
           QStringLiteral(", ") + sql::num(g.operationId) + QStringLiteral(", ") + sql::num(rate) +
           QStringLiteral(", ") + sql::num(hours) + QStringLiteral(", ") + sql::num(g.colour) +
           QStringLiteral(")");
}

QString recordInsertSql(int operatorId, double amount, double hours, int shift, const QDate& date,
                        const QDate& today) {
    return QStringLiteral(
               "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
               "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
               "id_cons_use) values(") +
           sql::num(operatorId) + QStringLiteral(", 7780, 7780, ") + sql::num(amount) +
           QStringLiteral(",1,0, to_date('") + sql::date(date) +
           QStringLiteral("', 'DD.MM.YYYY HH24:MI:SS'), ") + sql::num(shift) +
           QStringLiteral(", 7780,") + sql::num(hours) + QStringLiteral(", '") + sql::date(today) +
           QStringLiteral("', 'no', 0, 0, 0, 0, 0, 0)");
}

bool addRow(Database& db, const Group& g, int operatorId, double rate, double hours) {
    // The owner key is the operator, so the rows of all his groups share one lock.
    return kRows.add(db, operatorId, insertRowSql(g, operatorId, rate, hours));
}

bool save(Database& db, int operatorId, int shift, const QDate& date, const QDate& today) {
    return kRows.pay(db, operatorId, [&] {
        double amount = 0, hours = 0;
        {
            QSqlQuery q = db.query(kTotalsSql, {{QStringLiteral("p_id"), operatorId}});
            // kTotalsSql groups by id_p, so when the operator has no rows it returns no row at
            // all.
            if (!q.next())
                return false;  // no working rows: nothing to write
            amount = q.value(QStringLiteral("f_count")).toDouble();
            hours = q.value(QStringLiteral("f_time")).toDouble();
        }
        db.exec(recordInsertSql(operatorId, amount, hours, shift, date, today));
        // Removes every row of the operator, in the same transaction as the record just inserted.
        db.exec(kRows.discardSql(operatorId));
        // One recompute is enough, since only the operator's record was written.
        HoursUpkeep(db).recomputeOnSave(operatorId, shift, date);
        return true;
    });
}

}  // namespace korvet::painting
