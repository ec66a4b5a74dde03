#include "journal/painting.h"

#include <QSqlQuery>
#include <QVariant>

#include "data/datamodule.h"
#include "data/hours.h"
#include "data/locks.h"
#include "data/numbers.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::painting {

double rate(double painterAmount, double painterHours) {
    return roundHalfEven(painterAmount * kFactor / painterHours, 2);
}

QString insertRowSql(const Group& g, int operatorId, double rate, double hours) {
    return QStringLiteral(
               "insert into accounts_dep.painting_temp(id_i, id_p, id_o, f_count, f_time, color) "
               "values(") +
           sql::num(g.productId) + QStringLiteral(",") + sql::num(operatorId) +
           QStringLiteral(", ") + sql::num(g.operationId) + QStringLiteral(", ") + sql::num(rate) +
           QStringLiteral(", ") + sql::num(hours) + QStringLiteral(", ") + sql::num(g.colour) +
           QStringLiteral(")");
}

QString deleteRowSql(int rowId) {
    return QStringLiteral("DELETE FROM accounts_dep.painting_temp WHERE id=") + sql::num(rowId);
}

QString discardSql(int operatorId) {
    return QStringLiteral("DELETE FROM accounts_dep.painting_temp WHERE id_p=") +
           sql::num(operatorId);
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

QString operatorLockSql(int operatorId) {
    return locks::sql(locks::Class::PaintingOperator, operatorId);
}

QString rowOperatorSql(int rowId) {
    return QStringLiteral("select id_p from accounts_dep.painting_temp where id=") +
           sql::num(rowId);
}

bool addRow(TDataModule6& dm, const Group& g, int operatorId, double rate, double hours) {
    try {
        inTransaction(dm.ADO_DB, [&] {
            dm.ADO_DB.scalar(operatorLockSql(operatorId));
            Command ins_person(&dm.ADO_DB, insertRowSql(g, operatorId, rate, hours));
            ins_person.execute();
        });
    } catch (const DbError&) {
        return false;
    }
    return true;
}

void removeRow(TDataModule6& dm, int rowId) {
    inTransaction(dm.ADO_DB, [&] {
        const QVariant operatorId = dm.ADO_DB.scalar(rowOperatorSql(rowId));
        if (!operatorId.isValid())
            return;  // gone already
        dm.ADO_DB.scalar(operatorLockSql(operatorId.toInt()));
        dm.ADO_DB.exec(deleteRowSql(rowId));
    });
}

void discard(TDataModule6& dm, int operatorId) {
    inTransaction(dm.ADO_DB, [&] {
        dm.ADO_DB.scalar(operatorLockSql(operatorId));
        dm.ADO_DB.exec(discardSql(operatorId));
    });
}

bool save(TDataModule6& dm, int operatorId, int shift, const QDate& date, const QDate& today) {
    Database& db = dm.ADO_DB;
    return inTransaction(db, [&] {
        db.scalar(operatorLockSql(operatorId));
        double amount = 0, hours = 0;
        {
            QSqlQuery q = db.query(kTotalsSql, {{QStringLiteral("p_id"), operatorId}});
            if (!q.next())
                return false;  // no working rows: nothing to write
            amount = q.value(QStringLiteral("f_count")).toDouble();
            hours = q.value(QStringLiteral("f_time")).toDouble();
        }
        Command SmenaIU(&db, recordInsertSql(operatorId, amount, hours, shift, date, today));
        SmenaIU.execute();
        SmenaIU.setSql(discardSql(operatorId));
        SmenaIU.execute();
        HoursUpkeep(dm.ADO_DB).recomputeOnSave(operatorId, shift, date);
        return true;
    });
}

}  // namespace korvet::painting
